#pragma once

#include <QWidget>
#include <string>

#include "session/Session.h"
#include "session/status/MessageLog.h"

class QListWidget;

namespace tormix {

// The message window ("Messages"): one line per finished operation, the verify differences
// and the other error lines, kept until the user clears them from the list's context menu
// ("Clear Messages"). It shows the session's message log, to which it attaches itself.
// Created hidden at start-up; its bounds come from the settings store's "MessageWindow"
// value when it is created and go back there when it is destroyed at exit.
class TMessageForm : public QWidget, public MessageDisplay {
  Q_OBJECT

 public:
  // The designed size, kept when the settings store has no bounds for the window.
  static constexpr int kDesignWidth = 560;
  static constexpr int kDesignHeight = 200;

  explicit TMessageForm(Session& session, QWidget* parent = nullptr);
  ~TMessageForm() override;

  void LineAdded(const std::string& line) override;
  void Cleared() override;
  void ShowWindow() override;
  void SelectLastLine() override;

  void SaveBounds();

 private:
  void ClearMessagesClick();

  Session& session_;
  QListWidget* messageList_;
};

}  // namespace tormix
