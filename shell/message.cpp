/*
 * Mirrors the session's message log in a list, one row per line. The constructor copies the lines
 * already logged and then attaches to the log; after that LineAdded and Cleared keep the list in
 * step. The destructor detaches before it saves the window's bounds.
 */
#include "shell/message.h"

#include <QAction>
#include <QListWidget>
#include <QVBoxLayout>

#include "session/SettingsKeys.h"
#include "shell/GeneralError.h"
#include "shell/QtText.h"
#include "shell/WindowPlacement.h"

namespace tormix {

TMessageForm::TMessageForm(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session) {
  setObjectName(QStringLiteral("MessageForm"));
  setWindowTitle(QStringLiteral("Messages"));

  messageList_ = new QListWidget(this);
  messageList_->setObjectName(QStringLiteral("MessageList"));
  // A verify of a large part can add tens of thousands of lines; equal rows keep that cheap.
  messageList_->setUniformItemSizes(true);
  messageList_->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* clear = new QAction(QStringLiteral("Clear Messages"), messageList_);
  clear->setObjectName(QStringLiteral("ClearMessages"));
  messageList_->addAction(clear);
  connect(clear, &QAction::triggered, this, Guarded(session_, [this] { ClearMessagesClick(); }));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(messageList_);

  resize(kDesignWidth, kDesignHeight);
  RestoreWindowBounds(*this, session_.Settings(), kMessageWindowValue);

  // Lines logged before the window was made are shown too.
  for (const std::string& line : session_.Messages().Lines()) LineAdded(line);
  session_.Messages().SetDisplay(this);
}

TMessageForm::~TMessageForm() {
  session_.Messages().SetDisplay(nullptr);
  // Guarded because an exception that left a destructor would end the program.
  RunGuarded(session_, [this] { SaveBounds(); });
}

void TMessageForm::LineAdded(const std::string& line) { messageList_->addItem(ToQString(line)); }

void TMessageForm::Cleared() { messageList_->clear(); }

void TMessageForm::ShowWindow() {
  // show() alone would leave a minimized window minimized.
  if (isMinimized()) {
    showNormal();
  } else {
    show();
  }
  raise();
}

void TMessageForm::SelectLastLine() {
  // An empty list has no last row; count - 1 would be -1.
  const int count = messageList_->count();
  if (count == 0) return;
  messageList_->setCurrentRow(count - 1);
  messageList_->scrollToBottom();
}

void TMessageForm::SaveBounds() { SaveWindowBounds(*this, session_.Settings(), kMessageWindowValue); }

// Clears the log, not the list; emptying the rows is left to Cleared.
void TMessageForm::ClearMessagesClick() { session_.Messages().Clear(); }

}  // namespace tormix
