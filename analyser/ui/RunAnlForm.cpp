#include "analyser/ui/RunAnlForm.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/GeneralError.h"
#include "shell/QtText.h"

namespace tormix {

TRunAnlForm::TRunAnlForm(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  setObjectName(QStringLiteral("RunAnlForm"));
  setWindowTitle(QString::fromLatin1(RunAnalyserForm::kCaption));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* boxes = new QHBoxLayout;
  RunAnalyserForm& form = session_.runAnalyserForm;
  for (std::size_t k = 0; k < inputs_.size(); ++k) {
    auto* box = new QCheckBox(QString::fromLatin1(RunAnalyserForm::kInputNames[k]), this);
    box->setObjectName(QStringLiteral("Input%1Box").arg(k + 1));
    box->setChecked(form.InputTicked(k));
    connect(box, &QCheckBox::toggled, this, [this, k](bool ticked) { session_.runAnalyserForm.SetInputTicked(k, ticked); });
    boxes->addWidget(box);
    inputs_[k] = box;
  }
  layout->addLayout(boxes);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("StatusLabel"));
  status_->setFrameShape(QFrame::Panel);
  status_->setFrameShadow(QFrame::Sunken);
  layout->addWidget(status_);
  button_ = new QPushButton(QString::fromLatin1(RunAnalyserForm::kRunCaption), this);
  button_->setObjectName(QStringLiteral("RunBtn"));
  button_->setMinimumWidth(button_->fontMetrics().horizontalAdvance(QString::fromLatin1(RunAnalyserForm::kStopCaption)) + 24);
  layout->addWidget(button_);
  connect(button_, &QPushButton::clicked, this, Guarded(session_, [this] { ButtonClicked(); }));
  // A capture on a worker changes the model on this thread too (it posts its changes).
  form.SetListener([this](const RunAnalyserForm& changed) { Show(changed); });
}

TRunAnlForm::~TRunAnlForm() { session_.runAnalyserForm.SetListener(nullptr); }

void TRunAnlForm::Execute() {
  session_.runAnalyserForm.Show();
  exec();
}

void TRunAnlForm::Show(const RunAnalyserForm& form) {
  for (std::size_t k = 0; k < inputs_.size(); ++k) {
    const QSignalBlocker quiet(inputs_[k]);
    inputs_[k]->setChecked(form.InputTicked(k));
  }
  status_->setText(ToQString(form.StatusText()));
  button_->setText(ToQString(form.ButtonCaption()));
  const bool running = form.ButtonCaption() == RunAnalyserForm::kStopCaption;
  for (QCheckBox* box : inputs_) box->setEnabled(!running);
  // The button presses the Stop Button only where the program can.
  button_->setEnabled(!running || session_.Platform().PressableStopButton() != nullptr);
  if (!form.Visible() && isVisible()) accept();
}

void TRunAnlForm::reject() {
  if (session_.runAnalyserForm.ButtonCaption() == RunAnalyserForm::kStopCaption && session_.runAnalyserForm.Visible()) return;
  session_.runAnalyserForm.Close();
}

void TRunAnlForm::ButtonClicked() {
  if (session_.runAnalyserForm.ButtonCaption() == RunAnalyserForm::kStopCaption) {
    if (StopButtonControl* stop = session_.Platform().PressableStopButton()) stop->PressStopButton();
    return;
  }
  if (run_) run_->trigger();
}

}  // namespace tormix
