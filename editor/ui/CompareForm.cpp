/*
 * Builds the compare window and turns clicks and focus reports into calls on a CompareSides, which
 * holds the whole choice; ShowSides copies that state to the name fields and the button. A left
 * click on a field comes through eventFilter, a document's focus through DocumentFocused, and
 * CompareBtnClick fills the list. An activation ends the waiting of both sides, so it has to be
 * handled before the click that starts a new wait.
 */
#include "editor/ui/CompareForm.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QStringList>
#include <QVBoxLayout>

#include "shell/GeneralError.h"
#include "shell/QtText.h"

namespace tormix {

TCompareForm::TCompareForm(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), session_(session) {
  setObjectName("CompareForm");
  setWindowTitle(kCaption);
  resize(360, 420);
  auto* layout = new QVBoxLayout(this);
  auto* names = new QGridLayout;
  for (int side = 0; side < CompareSides::kSides; ++side) {
    const QString number = QString::number(side + 1);
    auto* label = new QLabel("File" + number, this);
    label->setObjectName("Label" + number);
    auto* field = new QLabel(this);
    field->setObjectName("FileName" + number);
    field->setFrameShape(QFrame::StyledPanel);
    field->setFrameShadow(QFrame::Sunken);
    field->setAutoFillBackground(true);
    field->setBackgroundRole(QPalette::Base);
    field->setCursor(Qt::PointingHandCursor);
    field->setMinimumWidth(220);
    // A QLabel has no clicked signal, so its mouse presses are caught in eventFilter.
    field->installEventFilter(this);
    fields_[static_cast<std::size_t>(side)] = field;
    names->addWidget(label, side, 0);
    names->addWidget(field, side, 1);
  }
  compareButton_ = new QPushButton("Compare", this);
  compareButton_->setObjectName("CompareBtn");
  compareButton_->setEnabled(false);
  names->addWidget(compareButton_, 0, 2, 2, 1);
  names->setColumnStretch(1, 1);
  layout->addLayout(names);
  list_ = new QListWidget(this);
  list_->setObjectName("ListBox1");
  // With up to 31999 lines, the view can measure one row and use its height for all of them.
  list_->setUniformItemSizes(true);
  QFont fixed("Courier New");
  fixed.setStyleHint(QFont::Monospace);
  list_->setFont(fixed);
  layout->addWidget(list_, 1);
  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName("StatusBar1");
  statusBar_->setSizeGripEnabled(false);
  layout->addWidget(statusBar_);
  connect(compareButton_, &QPushButton::clicked, this, Guarded(session_, [this] { CompareBtnClick(); }));
}

bool TCompareForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (int side = 0; side < CompareSides::kSides; ++side) {
      if (watched != fields_[static_cast<std::size_t>(side)]) continue;
      // The click may reach the window before the system says it is active; the activation
      // comes first, or it would end the wait the click begins.
      Activated();
      FieldClicked(side);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool TCompareForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) Activated();
  if (event->type() == QEvent::WindowDeactivate) active_ = false;
  return QWidget::event(event);
}

// A click into the inactive window calls this first and sets active_; the WindowActivate event
// that follows then returns at once and the new wait survives. WindowDeactivate clears active_ for
// the next round.
void TCompareForm::Activated() {
  if (active_) return;
  active_ = true;
  sides_.Activated();
}

void TCompareForm::FieldClicked(int side) {
  sides_.FieldClicked(side);
  ShowSides();
}

void TCompareForm::DocumentFocused(TXHexEdit& edit) {
  if (sides_.FocusGained(edit.Document())) ShowSides();
}

void TCompareForm::DocumentClosing(TXHexEdit& edit) {
  if (sides_.DocumentClosing(edit.Document())) ShowSides();
}

void TCompareForm::ShowSides() {
  for (int side = 0; side < CompareSides::kSides; ++side) {
    fields_[static_cast<std::size_t>(side)]->setText(ToQString(sides_.FieldText(side)));
  }
  compareButton_->setEnabled(sides_.CanCompare());
}

void TCompareForm::CompareBtnClick() {
  // The method is public, so it can be called while the button is disabled.
  if (!sides_.CanCompare()) return;
  list_->clear();
  list_->setEnabled(false);
  statusBar_->showMessage(kComparingText);
  // showMessage only schedules a paint, and the comparison below keeps the event loop from
  // running; repaint draws the text at once.
  statusBar_->repaint();
  const CompareResult result = sides_.Compare();
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(result.lines.size()));
  for (const std::string& line : result.lines) lines << QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
  list_->addItems(lines);
  statusBar_->showMessage(ToQString(DifferencesText(result.count)));
  list_->setEnabled(true);
}

}  // namespace tormix
