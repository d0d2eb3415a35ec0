/*
 * Edits the program's options in a three-page dialog on top of a model that holds the values as
 * fields. exec fills the model and then the widgets; TakeFields carries the widgets' values back
 * before a test, a calibration or OK, while fonts and colours go into the model as soon as they
 * are chosen. On OK the model either names a bad field, and the dialog stays open, or lets it
 * close. Two timers poll: one updates the buttons while the dialog is open, the other retries a
 * pending programmer change.
 */
#include "shell/options.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QValidator>
#include <QVBoxLayout>

#include "shell/GeneralError.h"
#include "shell/HexEditorLook.h"
#include "shell/QtText.h"

namespace tormix {

namespace {

// How often the dialog looks whether another activity took or freed the adapter.
constexpr int kBusyPollMilliseconds = 50;

// An address field takes only an edit that leaves a readable address, so a keystroke or a
// paste that would not is refused as a whole, and the field keeps its text.
class AddressValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Answers Invalid and not Intermediate, because a line edit lets Intermediate text stand while
  // the user types and refuses only Invalid. Each step of the typing must therefore be readable by
  // itself.
  State validate(QString& input, int&) const override {
    return OptionsForm::ReadAddress(ToStdString(input)) ? Acceptable : Invalid;
  }
};

QLineEdit* MakeEdit(const char* name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

QPushButton* MakeButton(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(name);
  // Push buttons in a dialog are auto-default: with the focus on one, Enter would press it. With
  // that turned off, Enter stays with the default button, OK.
  button->setAutoDefault(false);
  return button;
}

void FillList(QComboBox& box, const std::vector<std::string>& names) {
  for (const std::string& name : names) box.addItem(ToQString(name));
}

}  // namespace

TColorSwatch::TColorSwatch(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setAutoFillBackground(true);
  setFixedSize(64, 20);
  setCursor(Qt::PointingHandCursor);
}

// The palette's Window role is the swatch's whole storage: auto-fill paints the background with
// it, and Color reads it back.
void TColorSwatch::SetColor(const QColor& color) {
  QPalette colored = palette();
  colored.setColor(QPalette::Window, color);
  setPalette(colored);
  update();
}

QColor TColorSwatch::Color() const { return palette().color(QPalette::Window); }

void TColorSwatch::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit clicked();
}

TOptionsForm::TOptionsForm(Session& session, std::unique_ptr<OptionsTargets> targets, QWidget* parent)
    : QDialog(parent), session_(session), targets_(std::move(targets)), model_(session) {
  setObjectName("OptionsForm");
  setWindowTitle("Options");
  setModal(true);
  // The pickers are held as functions that give no value when the user cancels, so ChooseFont and
  // ChooseColor can tell that from a choice and leave the setting alone.
  fontDialog_ = [this](const QFont& initial) -> std::optional<QFont> {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, this);
    if (!ok) return std::nullopt;
    return chosen;
  };
  colorDialog_ = [this](const QColor& initial) -> std::optional<QColor> {
    const QColor chosen = QColorDialog::getColor(initial, this);
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
  };
  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl1");
  pages_->addTab(BuildHexEditorTab(), "Hex Editor");
  pages_->addTab(BuildAnalyserTab(), "Analyser");
  programmerTab_ = BuildProgrammerTab();
  pages_->addTab(programmerTab_, "Programmer");
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  ok->setObjectName("OKBtn");
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  cancel->setObjectName("CancelBtn");
  connect(buttons, &QDialogButtonBox::accepted, this, &TOptionsForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TOptionsForm::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addWidget(buttons);

  busyTimer_.setInterval(kBusyPollMilliseconds);
  connect(&busyTimer_, &QTimer::timeout, this, Guarded(session_, [this] { UpdateButtons(); }));
  // Started by a successful OK and not stopped by exec, so it goes on after the dialog has closed.
  // Every 50 ms it calls ApplyPendingProgrammer, until that returns false.
  pendingTimer_.setInterval(kBusyPollMilliseconds);
  connect(&pendingTimer_, &QTimer::timeout, this, Guarded(session_, [this] {
            if (!model_.ApplyPendingProgrammer()) pendingTimer_.stop();
          }));
}

TOptionsForm::~TOptionsForm() = default;

QWidget* TOptionsForm::BuildProgrammerTab() {
  auto* tab = new QWidget;
  tab->setObjectName("ProgrammerTab");
  auto* grid = new QGridLayout(tab);

  auto* serial = new QGroupBox("Serial Port", tab);
  auto* serialRow = new QHBoxLayout(serial);
  comBox_ = new QComboBox(serial);
  comBox_->setObjectName("ComComboBox");
  FillList(*comBox_, model_.ComPorts());
  comAddress_ = MakeEdit("COMAdrEdit", serial);
  comAddress_->setValidator(new AddressValidator(comAddress_));
  comDevice_ = new QLabel(serial);
  comDevice_->setObjectName("ComDeviceText");
  comDevice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  serialRow->addWidget(comBox_);
  serialRow->addWidget(comAddress_);
  serialRow->addWidget(comDevice_, 1);

  auto* parallel = new QGroupBox("Parallel Port", tab);
  auto* parallelRow = new QHBoxLayout(parallel);
  lptBox_ = new QComboBox(parallel);
  lptBox_->setObjectName("LPTComboBox");
  FillList(*lptBox_, model_.LptPorts());
  lptAddress_ = MakeEdit("LPTAdrEdit", parallel);
  lptAddress_->setValidator(new AddressValidator(lptAddress_));
  lptDevice_ = new QLabel(parallel);
  lptDevice_->setObjectName("LptDeviceText");
  lptDevice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  parallelRow->addWidget(lptBox_);
  parallelRow->addWidget(lptAddress_);
  parallelRow->addWidget(lptDevice_, 1);

  auto* sampling = new QGroupBox("Sampling Rate", tab);
  auto* samplingRow = new QHBoxLayout(sampling);
  samplingRate_ = MakeEdit("SamplingRateEdit", sampling);
  autoCalibration_ = MakeButton("AutoCalibrationBtn", "Auto Calibration", sampling);
  samplingRow->addWidget(samplingRate_);
  samplingRow->addWidget(autoCalibration_);

  auto* delay = new QGroupBox("Delay Value", tab);
  auto* delayRow = new QHBoxLayout(delay);
  delayValue_ = MakeEdit("DelayValueEdit", delay);
  delayTest_ = MakeButton("DelayTestBtn", "Test", delay);
  delayRow->addWidget(delayValue_);
  delayRow->addWidget(delayTest_);

  auto* serProgRow = new QHBoxLayout;
  serProg_ = new QCheckBox("Tormix Serial Programmer", tab);
  serProg_->setObjectName("SerProgEnableCheck");
  serProgTest_ = MakeButton("SerProgTestBtn", "Test", tab);
  serProgRow->addWidget(serProg_);
  serProgRow->addStretch(1);
  serProgRow->addWidget(serProgTest_);

  grid->addWidget(serial, 0, 0);
  grid->addWidget(parallel, 0, 1);
  grid->addWidget(sampling, 1, 0);
  grid->addWidget(delay, 1, 1);
  grid->addLayout(serProgRow, 2, 0, 1, 2);
  grid->setRowStretch(3, 1);

  // activated comes only from a choice by the user, unlike currentIndexChanged. Fill can therefore
  // set the index without ChooseComPort replacing the address that was loaded.
  connect(comBox_, &QComboBox::activated, this, Guarded(session_, [this](int index) {
            model_.ChooseComPort(index);
            comAddress_->setText(ToQString(model_.fields.comAddress));
            ShowDevicePaths();
          }));
  connect(lptBox_, &QComboBox::activated, this, Guarded(session_, [this](int index) {
            model_.ChooseLptPort(index);
            lptAddress_->setText(ToQString(model_.fields.lptAddress));
            ShowDevicePaths();
          }));
  // textEdited is not sent for setText or clear, so neither Fill, the calibration results nor the
  // clearing in TimingEdited come back through this check.
  connect(samplingRate_, &QLineEdit::textEdited, this,
          Guarded(session_, [this](const QString& text) { TimingEdited(*samplingRate_, text); }));
  connect(delayValue_, &QLineEdit::textEdited, this,
          Guarded(session_, [this](const QString& text) { TimingEdited(*delayValue_, text); }));
  connect(autoCalibration_, &QPushButton::clicked, this, Guarded(session_, [this] { AutoCalibrationBtnClick(); }));
  connect(delayTest_, &QPushButton::clicked, this, Guarded(session_, [this] { DelayTestBtnClick(); }));
  connect(serProgTest_, &QPushButton::clicked, this, Guarded(session_, [this] { SerProgTestBtnClick(); }));
  return tab;
}

QWidget* TOptionsForm::BuildHexEditorTab() {
  auto* tab = new QWidget;
  tab->setObjectName("HexEditorTab");
  auto* columns = new QHBoxLayout(tab);
  auto* numbers = new QFormLayout;
  numbers->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  undoLimit_ = MakeEdit("UndoLimitEdit", tab);
  hexGroup_ = MakeEdit("HexGroupEdit", tab);
  bytesPerLine_ = MakeEdit("BytesPerLineEdit", tab);
  numbers->addRow("Undo Limit", undoLimit_);
  numbers->addRow("Hex Group", hexGroup_);
  numbers->addRow("Bytes per Line", bytesPerLine_);
  allChars_ = new QCheckBox(" All Characters", tab);
  allChars_->setObjectName("AllCharsCheck");
  numbers->addRow(allChars_);

  auto* looks = new QFormLayout;
  const auto fontButton = [&](const char* name) {
    QPushButton* button = MakeButton(name, "", tab);
    button->setFlat(true);
    button->setStyleSheet("text-align: left");
    button->setCursor(Qt::PointingHandCursor);
    return button;
  };
  offsetFont_ = fontButton("OffsetFontText");
  hexFont_ = fontButton("HexFontText");
  textFont_ = fontButton("TextFontText");
  looks->addRow("Offset Font", offsetFont_);
  looks->addRow("Hex Font", hexFont_);
  looks->addRow("Text Font", textFont_);
  const auto swatch = [&](const char* name) {
    auto* made = new TColorSwatch(tab);
    made->setObjectName(name);
    return made;
  };
  highLight_ = swatch("HighLightColorSwatch");
  highLightText_ = swatch("HighLightTextColorSwatch");
  background_ = swatch("BGColorSwatch");
  looks->addRow("HighLight Color", highLight_);
  looks->addRow("HighLightText Color", highLightText_);
  looks->addRow("BackGround Color", background_);
  columns->addLayout(numbers);
  columns->addSpacing(16);
  columns->addLayout(looks, 1);

  // hex refers into model_, a member of this form, so what the handlers capture outlives this
  // function. A pick made through it changes the model's field directly.
  HexDisplaySettings& hex = model_.fields.hex;
  connect(offsetFont_, &QPushButton::clicked, this, Guarded(session_, [this, &hex] { ChooseFont(hex.OffsetFont, *offsetFont_); }));
  connect(hexFont_, &QPushButton::clicked, this, Guarded(session_, [this, &hex] { ChooseFont(hex.HexFont, *hexFont_); }));
  connect(textFont_, &QPushButton::clicked, this, Guarded(session_, [this, &hex] { ChooseFont(hex.TextFont, *textFont_); }));
  connect(highLight_, &TColorSwatch::clicked, this, Guarded(session_, [this, &hex] { ChooseColor(hex.HighLightColor); }));
  connect(highLightText_, &TColorSwatch::clicked, this,
          Guarded(session_, [this, &hex] { ChooseColor(hex.HighLightTextColor); }));
  connect(background_, &TColorSwatch::clicked, this, Guarded(session_, [this, &hex] { ChooseColor(hex.BGColor); }));
  return tab;
}

QWidget* TOptionsForm::BuildAnalyserTab() {
  auto* tab = new QWidget;
  tab->setObjectName("AnalyserTab");
  auto* form = new QFormLayout(tab);
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  bufferSize_ = MakeEdit("BufferSizeEdit", tab);
  form->addRow("Buffer Size", bufferSize_);
  return tab;
}

// If filling fails, RunGuarded returns false and the dialog is not shown; the caller gets the same
// answer as for a Cancel. The busy timer runs just while the dialog is up.
int TOptionsForm::exec() {
  if (!RunGuarded(session_, [this] { Fill(); })) return Rejected;
  busyTimer_.start();
  const int result = QDialog::exec();
  busyTimer_.stop();
  return result;
}

void TOptionsForm::Fill() {
  model_.Fill(*targets_);
  const OptionsFields& fields = model_.fields;
  undoLimit_->setText(ToQString(fields.undoLimit));
  hexGroup_->setText(ToQString(fields.hexGroup));
  bytesPerLine_->setText(ToQString(fields.bytesPerLine));
  allChars_->setChecked(fields.hex.TextAllChars);
  ShowFonts();
  ShowColors();
  comBox_->setCurrentIndex(fields.comIndex);
  lptBox_->setCurrentIndex(fields.lptIndex);
  comAddress_->setText(ToQString(fields.comAddress));
  lptAddress_->setText(ToQString(fields.lptAddress));
  samplingRate_->setText(ToQString(fields.samplingRate));
  delayValue_->setText(ToQString(fields.delayValue));
  serProg_->setChecked(fields.serialProgrammer);
  // Reads the current texts of both boxes, so it has to follow the setCurrentIndex calls.
  ShowDevicePaths();
  bufferSize_->setText(ToQString(fields.bufferSize));
  UpdateButtons();
  // The dialog opens on the Programmer page, whichever page was on show when it last closed.
  pages_->setCurrentWidget(programmerTab_);
}

void TOptionsForm::ShowFonts() {
  const HexDisplaySettings& hex = model_.fields.hex;
  offsetFont_->setText(ToQString(" " + hex.OffsetFont.Name));
  hexFont_->setText(ToQString(" " + hex.HexFont.Name));
  textFont_->setText(ToQString(" " + hex.TextFont.Name));
}

void TOptionsForm::ShowColors() {
  const HexDisplaySettings& hex = model_.fields.hex;
  const QPalette& shades = palette();
  highLight_->SetColor(ToQColor(hex.HighLightColor, shades));
  highLightText_->SetColor(ToQColor(hex.HighLightTextColor, shades));
  background_->SetColor(ToQColor(hex.BGColor, shades));
}

void TOptionsForm::ShowDevicePaths() {
  const auto show = [this](QLabel& label, const QComboBox& box) {
    // An index of -1 means that no port is selected; it gets an empty path, and an empty path
    // hides the label.
    const std::string path = box.currentIndex() < 0 ? std::string() : model_.DevicePathOf(ToStdString(box.currentText()));
    label.setText(ToQString(path));
    label.setVisible(!path.empty());
  };
  show(*comDevice_, *comBox_);
  show(*lptDevice_, *lptBox_);
}

// The reverse of Fill for the typed, ticked and listed values. Fonts and colours are left out,
// since ChooseFont and ChooseColor have already written them to the model. Texts are passed on
// unparsed.
void TOptionsForm::TakeFields() {
  OptionsFields& fields = model_.fields;
  fields.comIndex = comBox_->currentIndex();
  fields.comAddress = ToStdString(comAddress_->text());
  fields.lptIndex = lptBox_->currentIndex();
  fields.lptAddress = ToStdString(lptAddress_->text());
  fields.samplingRate = ToStdString(samplingRate_->text());
  fields.delayValue = ToStdString(delayValue_->text());
  fields.serialProgrammer = serProg_->isChecked();
  fields.undoLimit = ToStdString(undoLimit_->text());
  fields.hexGroup = ToStdString(hexGroup_->text());
  fields.bytesPerLine = ToStdString(bytesPerLine_->text());
  fields.hex.TextAllChars = allChars_->isChecked();
  fields.bufferSize = ToStdString(bufferSize_->text());
}

// A refused text empties the whole field, not just the last keystroke: if 12x is refused, the 12
// is gone too. The address fields differ, as their validator keeps the old text.
void TOptionsForm::TimingEdited(QLineEdit& edit, const QString& text) {
  if (OptionsForm::TimingTextAccepted(ToStdString(text))) return;
  session_.Ui().Beep();
  edit.clear();
}

void TOptionsForm::ChooseFont(FontSetting& font, QPushButton& shown) {
  const auto chosen = fontDialog_(ToQFont(font));
  if (!chosen) return;
  font = WithFont(font, *chosen);
  shown.setText(ToQString("  " + font.Name));
}

void TOptionsForm::ChooseColor(ColorValue& color) {
  const auto chosen = colorDialog_(ToQColor(color, palette()));
  if (!chosen) return;
  color = FromQColor(*chosen);
  // All three swatches are set again from the model, so no handler has to know which swatch
  // belongs to its colour.
  ShowColors();
}

// Called by the busy timer as well as by Fill, so a button greyed during a run comes back at a
// later poll without the run having to enable it.
void TOptionsForm::UpdateButtons() {
  // Held by another activity, or by one of these buttons' own runs.
  const bool enabled = model_.ButtonsEnabled();
  for (QPushButton* button : {autoCalibration_, delayTest_, serProgTest_}) button->setEnabled(enabled);
}

// TakeFields comes first, so the model works on what the dialog shows now and not on what Fill
// loaded. When the calibration returns false, both fields keep their text.
void TOptionsForm::AutoCalibrationBtnClick() {
  TakeFields();
  if (!model_.AutoCalibration()) return;
  samplingRate_->setText(ToQString(model_.fields.samplingRate));
  delayValue_->setText(ToQString(model_.fields.delayValue));
}

void TOptionsForm::DelayTestBtnClick() {
  TakeFields();
  // While this is set, accept does nothing and reject sets the break flag instead of closing. Both
  // can be reached during the test if it lets events through, for the dialog stays on the screen.
  testRunning_ = true;
  // The destructor clears the flag on every way out, an exception included; left set, the flag
  // would keep OK and Cancel from closing the dialog.
  struct Running {
    bool& flag;
    ~Running() { flag = false; }
  } running{testRunning_};
  model_.TestDelay();
}

void TOptionsForm::SerProgTestBtnClick() {
  TakeFields();
  model_.TestSerialProgrammer();
}

// Maps the field that Ok complained about to its edit. The last return is reached only by a value
// outside the listed cases; the function returns a reference, so it has to name some widget.
QWidget& TOptionsForm::FieldWidget(OptionsField field) {
  switch (field) {
    case OptionsField::SerialAddress: return *comAddress_;
    case OptionsField::ParallelAddress: return *lptAddress_;
    case OptionsField::SamplingRate: return *samplingRate_;
    case OptionsField::DelayValue: return *delayValue_;
    case OptionsField::UndoLimit: return *undoLimit_;
    case OptionsField::HexGroup: return *hexGroup_;
    case OptionsField::BytesPerLine: return *bytesPerLine_;
    case OptionsField::BufferSize: return *bufferSize_;
  }
  return *bufferSize_;
}

// The base class's accept is called only when done was set. A bad field returns early and an error
// caught by RunGuarded skips the rest, so both leave the dialog open with the user's entries in
// place.
void TOptionsForm::accept() {
  if (testRunning_) return;
  bool done = false;
  RunGuarded(session_, [&] {
    TakeFields();
    if (auto bad = model_.Ok(*targets_)) {
      session_.Ui().Beep();
      QWidget& field = FieldWidget(*bad);
      // Climbs from the field to the page that holds it, as setFocus does not bring up a hidden
      // page by itself. For the serial address the first parent is the group box, for which
      // indexOf gives -1; the next is the Programmer page with index 2, which is selected. The
      // undo limit sits directly on its page, index 0.
      for (QWidget* page = field.parentWidget(); page; page = page->parentWidget()) {
        if (pages_->indexOf(page) >= 0) pages_->setCurrentWidget(page);
      }
      field.setFocus();
      if (auto* edit = qobject_cast<QLineEdit*>(&field)) edit->selectAll();
      return;
    }
    if (model_.ProgrammerPending()) pendingTimer_.start();
    done = true;
  });
  if (done) QDialog::accept();
}

// Cancel, Esc and the window's close button all come here. During a delay test they only set the
// break flag; the dialog stays open, and another Cancel is needed to close it once the test has
// ended.
void TOptionsForm::reject() {
  if (testRunning_) {
    session_.BreakFlag.Set();
    return;
  }
  QDialog::reject();
}

}  // namespace tormix
