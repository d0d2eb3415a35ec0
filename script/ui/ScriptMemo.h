#pragma once

#include <QPlainTextEdit>

namespace tormix {

// The script editor's text ("EditMemo"): plain text with both scroll bars. Redo is not one
// of the editor's commands, so the widget's own redo key and menu item are off too and the
// keyboard means what the menu says.
class TScriptMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TScriptMemo(QWidget* parent = nullptr);

  // The text as typed, line ends as LF (the widget's own form turns no-break spaces into
  // spaces, which would change a script's bytes).
  QString Text() const;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace tormix
