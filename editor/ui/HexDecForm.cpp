/*
 * Shows a HexDec model as two edit boxes and a type button. Typing reaches the model through
 * textEdited, and Follow, set as the model's listener, writes the model's texts back to both
 * boxes. QLineEdit does not emit textEdited for setText, so writing back starts no second round.
 */
#include "editor/ui/HexDecForm.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "shell/GeneralError.h"
#include "shell/QtText.h"

namespace tormix {

namespace {

// Shows `text` unless the box holds it already, keeping the user's place in the box.
void ShowText(QLineEdit& box, const std::string& text) {
  // setText moves the cursor to the end and drops the undo history, so an equal text is left alone
  // and the cursor is put back after a change.
  const QString shown = ToQString(text);
  if (box.text() == shown) return;
  const int cursor = box.cursorPosition();
  box.setText(shown);
  box.setCursorPosition(cursor);
}

}  // namespace

THexDecForm::THexDecForm(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint),
      session_(session),
      model_([&session] { session.Ui().Beep(); }),
      hexEdit_(new QLineEdit(this)),
      decEdit_(new QLineEdit(this)),
      typeBtn_(new QPushButton(this)) {
  setObjectName("HexDecForm");
  setWindowTitle(HexDec::kCaption);
  setModal(false);
  hexEdit_->setObjectName("HexEdit");
  decEdit_->setObjectName("DecEdit");
  auto* hexBtn = new QPushButton("Hex", this);
  hexBtn->setObjectName("HexBtn");
  typeBtn_->setObjectName("TypeBtn");
  for (QPushButton* button : {hexBtn, typeBtn_}) {
    button->setFocusPolicy(Qt::NoFocus);
    // In a QDialog an auto-default button is pressed by Enter; without this, Enter in a box would
    // switch the type.
    button->setAutoDefault(false);
  }
  // Wide enough for the longest caption and for 20 decimal digits with a sign.
  const int captionWidth = typeBtn_->fontMetrics().horizontalAdvance("16 bits Signed") + 24;
  hexBtn->setMinimumWidth(captionWidth);
  typeBtn_->setMinimumWidth(captionWidth);
  for (QLineEdit* box : {hexEdit_, decEdit_}) {
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance("-9223372036854775808.00") + 16);
    box->installEventFilter(this);
  }

  auto* layout = new QGridLayout(this);
  layout->addWidget(hexBtn, 0, 0);
  layout->addWidget(hexEdit_, 0, 1);
  layout->addWidget(typeBtn_, 1, 0);
  layout->addWidget(decEdit_, 1, 1);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  model_.SetListener([this] { Follow(); });
  connect(hexEdit_, &QLineEdit::textEdited, this,
          Guarded(session_, [this](const QString& text) { model_.HexEdited(ToStdString(text)); }));
  connect(decEdit_, &QLineEdit::textEdited, this,
          Guarded(session_, [this](const QString& text) { model_.DecEdited(ToStdString(text)); }));
  connect(typeBtn_, &QPushButton::clicked, this, Guarded(session_, [this] { model_.TypeBtnClick(); }));
  // Fills the boxes and the type button's caption for the first time, from the model's starting
  // state.
  Follow();
}

// The filter sits on the two boxes only, so a watched object other than hexEdit_ is decEdit_.
bool THexDecForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    const HexDec::Box box = watched == hexEdit_ ? HexDec::Box::Hex : HexDec::Box::Decimal;
    // Focus coming back with the window, or from a popup, is no entering of the box.
    if (model_.Focused() != box) RunGuarded(session_, [this, box] { model_.EnterBox(box); });
  }
  return QDialog::eventFilter(watched, event);
}

void THexDecForm::showEvent(QShowEvent* event) {
  CentreOnScreen();
  QDialog::showEvent(event);
}

void THexDecForm::Follow() {
  ShowText(*hexEdit_, model_.HexText());
  ShowText(*decEdit_, model_.DecText());
  typeBtn_->setText(model_.TypeCaption());
}

void THexDecForm::CentreOnScreen() {
  // On the screen the user works on: that of the active window, else the primary one.
  QWidget* active = QApplication::activeWindow();
  // The form itself may be the active window; it then says nothing about where the user works, and
  // the primary screen is taken.
  QScreen* screen = active && active != this ? active->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // The size must be settled before the frame is measured, or the centre would be worked out for
  // another size.
  adjustSize();
  QRect frame = frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  move(frame.topLeft());
}

}  // namespace tormix
