#pragma once

#include <QWidget>

#include "session/Session.h"

class QLabel;

namespace tormix {

// The "please wait" panel while the program measures or tests its timing: borderless, in
// the middle of the screen, showing the session's calibrating-form model, to which it
// attaches itself for its lifetime. The model is shown right before a busy loop, so the
// panel is put on the screen and painted before the model's call returns.
//
// Controls: CalibratingLabel.
class TCalibratingForm : public QWidget {
  Q_OBJECT

 public:
  explicit TCalibratingForm(Session& session, QWidget* parent = nullptr);
  ~TCalibratingForm() override;

 private:
  void Follow(const CalibratingForm& model);
  void ShowPainted();

  Session& session_;
  QLabel* label_;
};

}  // namespace tormix
