/*
 * Reads the document out as LF text and stops redo on its three ways into the widget: the shortcut
 * override, the key press and the context menu.
 */
#include "script/ui/ScriptMemo.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <memory>

namespace tormix {

TScriptMemo::TScriptMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName("EditMemo");
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

QString TScriptMemo::Text() const {
  // Raw text has U+2029 between blocks and U+2028 for a line break within one; each becomes a
  // single LF, so character positions stay those of the document.
  QString text = document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

bool TScriptMemo::event(QEvent* event) {
  // The redo key is not taken as a shortcut override either, so it reaches no one.
  if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Redo)) {
    event->accept();
    return true;
  }
  return QPlainTextEdit::event(event);
}

void TScriptMemo::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Redo)) {
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void TScriptMemo::contextMenuEvent(QContextMenuEvent* event) {
  const std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
  for (QAction* item : menu->actions()) {
    // actions() returned its own list, so removing an item from the menu does not disturb the
    // loop.
    if (item->objectName() == QLatin1String("edit-redo")) menu->removeAction(item);
  }
  menu->exec(event->globalPos());
}

}  // namespace tormix
