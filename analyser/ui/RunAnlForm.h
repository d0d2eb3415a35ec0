#pragma once

#include <QDialog>
#include <array>

#include "session/Session.h"

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;

namespace tormix {

// "Run Analyser", the run dialog: the four input boxes, the status line and the button,
// shown from the session's form model (which keeps the boxes between runs). The button
// starts the capture (the analyser window's RunAnalyserBtnAction); while the capture runs
// it reads "Push STOP Button to Exit" and, where the backend lets the program press the
// adapter's Stop Button (the bench), presses it, so the capture ends as on hardware.
class TRunAnlForm : public QDialog {
  Q_OBJECT

 public:
  explicit TRunAnlForm(Session& session, QWidget* parent = nullptr);
  ~TRunAnlForm() override;

  // The action the button triggers to start a capture.
  void SetRunAction(QAction* action) { run_ = action; }
  // Opens the dialog modally for a run; returns when the model closed it.
  void Execute();

 protected:
  // Esc and the window's close button: not while a capture runs (its button ends it).
  void reject() override;

 private:
  void Show(const RunAnalyserForm& form);
  void ButtonClicked();

  Session& session_;
  QAction* run_ = nullptr;
  std::array<QCheckBox*, 4> inputs_{};
  QLabel* status_ = nullptr;
  QPushButton* button_ = nullptr;
};

}  // namespace tormix
