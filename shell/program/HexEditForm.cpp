/*
 * Runs the hex editor window: a tabbed set of open images with an edit menu, status bar, find bar
 * and data monitor. Commands are QAction children found by object name, and they act on whichever
 * page is current when triggered. Changes come back through the callbacks that Connect puts on a
 * page's control, and these refresh the actions, boxes and title from the active page.
 * DocumentsChanged resets that shared state whenever the current page or the set of pages changes.
 * Display settings, find bytes, monitor format and size base belong to the window, while offset
 * and data bases belong to the page's control.
 */
#include "shell/program/HexEditForm.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTimer>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "editor/ui/CompareForm.h"
#include "shell/GeneralError.h"
#include "shell/HexEditorLook.h"
#include "shell/QtEventPump.h"
#include "shell/QtText.h"
#include "shell/WindowPlacement.h"
#include "shell/e2Main.h"

namespace tormix {
namespace {

// The destructor saves the window bounds under this name and the constructor restores them from
// it, so both must use the same one.
constexpr const char* kWindowValue = "HexWindow";
constexpr const char* kEmptyText = "Click File/Open or File/New to open a file";

// The settings record on a new document's control: fonts with their colours, the colours
// (system colours in this desktop's shades), the layout numbers, the undo depth.
void ApplyDisplay(TXHexEdit& edit, const HexDisplaySettings& display) {
  const QPalette& palette = edit.palette();
  edit.SetOffsetFont(ToQFont(display.OffsetFont));
  edit.SetOffsetColor(ToQColor(display.OffsetFont.Color, palette));
  edit.SetHexFont(ToQFont(display.HexFont));
  edit.SetHexColor(ToQColor(display.HexFont.Color, palette));
  edit.SetTextFont(ToQFont(display.TextFont));
  edit.SetTextColor(ToQColor(display.TextFont.Color, palette));
  edit.SetBGColor(ToQColor(display.BGColor, palette));
  edit.SetBytesPerLine(display.BytesPerLine);
  edit.SetHighLightColor(ToQColor(display.HighLightColor, palette));
  edit.SetHighLightTextColor(ToQColor(display.HighLightTextColor, palette));
  edit.SetHexGroup(display.HexGroup);
  edit.SetMaxUndo(static_cast<std::int32_t>(display.MaxUndo));
  edit.SetTextAllChars(display.TextAllChars);
}

// The page caption: the file's base name, up to its first ".".
QString BaseName(const std::string& path) {
  // Both separators count, so a path in either style is cut at its last one: "C:\roms\bios.v2.bin"
  // gives "bios". A name without a dot stays whole, and one that starts with a dot gives an empty
  // caption.
  const std::size_t slash = path.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return ToQString(name.substr(0, name.find('.')));
}

// The text of a value in the offset box's or data box's base.
std::string InBase(std::uint32_t value, int base, int digits) {
  std::string text;
  // Binary is written by hand, highest bit first: 5 in 8 digits gives "00000101". Bits above the
  // digit count are dropped here, unlike in the other bases.
  if (base == 2) {
    for (int bit = digits - 1; bit >= 0; --bit) text += (value >> bit) & 1u ? '1' : '0';
    return text;
  }
  char buffer[40];
  // The digit count is a minimum width, not a limit: 0x1A in six digits gives "00001A", while a
  // value that needs seven digits shows all seven.
  std::snprintf(buffer, sizeof buffer, base == 16 ? "%0*X" : base == 8 ? "%0*o" : "%0*u", digits, value);
  return buffer;
}

// Reads the whole text in `base`; nullopt when it is empty or holds another character.
std::optional<std::int64_t> ReadInBase(const QString& text, int base) {
  bool ok = false;
  // toLongLong fails unless the whole trimmed text is a number, so "12G" is refused rather than
  // read as 12. The 64-bit result holds what the validators let through, and callers check the
  // range before narrowing.
  const qlonglong value = text.trimmed().toLongLong(&ok, base);
  if (!ok || value < 0) return std::nullopt;
  return value;
}

// A mode that is none of those tested counts as hexadecimal, here and in DataBase. The boxes'
// text, their validators and the reading of typed values go through these two functions, which
// keeps the three in the same base.
int OffsetBase(TOffsetMode mode) { return mode == omDec ? 10 : mode == omOctal ? 8 : 16; }
int DataBase(THexMode mode) { return mode == hmDec ? 10 : mode == hmOctal ? 8 : mode == hmBin ? 2 : 16; }

// The digits a box takes in a base, as many as the largest value needs: every offset of the
// largest image, a byte.
QString DigitsPattern(int base, int count) {
  // Base 16 with a count of 2 gives "[0-9A-Fa-f]{0,2}". The lower bound of 0 lets the user empty
  // the box before typing a new value; an empty box is refused later, when it is read.
  const char* digits = base == 16 ? "[0-9A-Fa-f]" : base == 10 ? "[0-9]" : base == 8 ? "[0-7]" : "[01]";
  return QString("%1{0,%2}").arg(QLatin1String(digits)).arg(count);
}
int OffsetDigitCount(int base) { return base == 16 ? 8 : base == 10 ? 9 : 10; }
// Three digits cover 255 in decimal and 377 in octal, but also let 999 through, so DataEntered
// still has to check the range.
int DataDigitCount(int base) { return base == 16 ? 2 : base == 2 ? 8 : 3; }

}  // namespace

// The order of the steps matters. BuildActions comes first because the menu and bars look its
// actions up by name, and the bars must exist before DocumentsChanged shows, hides and updates
// them. The page signal is connected once the widgets it touches have been made.
THexEditForm::THexEditForm(Session& session, TMainForm& main, TCompareForm& compare)
    : QWidget(nullptr, Qt::Window), session_(session), main_(main), compare_(compare) {
  setObjectName("HexEditForm");
  setWindowTitle(kCaption);
  resize(760, 420);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* area = new QWidget(this);
  auto* stack = new QGridLayout(area);
  stack->setContentsMargins(0, 0, 0, 0);
  emptyLabel_ = new QLabel(kEmptyText, area);
  emptyLabel_->setAlignment(Qt::AlignCenter);
  pages_ = new QTabWidget(area);
  pages_->setObjectName("PageControl1");
  pages_->setDocumentMode(true);
  // The label and the tabs share one grid cell; DocumentsChanged shows one and hides the other.
  stack->addWidget(emptyLabel_, 0, 0);
  stack->addWidget(pages_, 0, 0);
  layout->addWidget(area, 1);
  BuildActions();
  BuildMenu();
  BuildStatusBar();
  BuildFindBar();
  BuildMonitorBar();
  layout->addWidget(findBar_);
  layout->addWidget(monitorBar_);
  layout->addWidget(statusBar_);
  connect(pages_, &QTabWidget::currentChanged, this, [this] { DocumentsChanged(); });
  RunGuarded(session_, [this] {
    ReadSettings();
    RestoreWindowBounds(*this, session_.Settings(), kWindowValue);
  });
  DocumentsChanged();
  // A document's image must not go away under a running device operation.
  QtEventPump::HoldCloseWhileBusy(*this);
}

THexEditForm::~THexEditForm() {
  // This still needs the child widgets, because WriteSettings asks the active page for its width.
  // Qt deletes the children in the base class destructor, after this body has run.
  RunGuarded(session_, [this] {
    WriteSettings();
    SaveWindowBounds(*this, session_.Settings(), kWindowValue);
  });
}

// The object name is the key by which the rest of the form finds the action, so it must be unique
// among the form's direct children and match the names in the lists below. The enabled argument is
// just the starting state; DocumentsChanged and the callbacks adjust most actions later.
QAction* THexEditForm::MakeAction(const char* name, const char* caption, bool enabled, const char* shortcut) {
  auto* action = new QAction(QString::fromLatin1(caption), this);
  action->setObjectName(QString::fromLatin1(name));
  action->setEnabled(enabled);
  if (shortcut) {
    action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    action->setShortcutContext(Qt::WindowShortcut);
  }
  // Adding the action to the form makes its shortcut work even when no menu or button shows it.
  addAction(action);
  return action;
}

void THexEditForm::OnActive(const std::function<void(TXHexEdit&)>& command) {
  // With no page open the command is dropped, so actions that stay enabled without a document,
  // such as Insert and Begin, then do nothing.
  if (THexForm* form = ActiveHexForm()) command(form->XHexEdit1());
}

void THexEditForm::BuildActions() {
  const auto on = [this](QAction* action, std::function<void(TXHexEdit&)> command) {
    // The active page is looked up when the action is triggered, not when it is connected, so one
    // action serves whichever page is in front.
    connect(action, &QAction::triggered, this, Guarded(session_, [this, command] { OnActive(command); }));
  };
  // Undo and Redo go straight to the document's history, past the control, so the control is told
  // to redraw afterwards.
  on(MakeAction("Undo", "Undo", false), [](TXHexEdit& edit) {
    edit.Document().History().Undo();
    edit.RedrawData();
  });
  on(MakeAction("Redo", "Redo", false), [](TXHexEdit& edit) {
    edit.Document().History().Redo();
    edit.RedrawData();
  });
  on(MakeAction("Cut", "Cut", false, "Ctrl+X"), [](TXHexEdit& edit) { edit.Cut(); });
  on(MakeAction("Copy", "Copy", false, "Ctrl+C"), [](TXHexEdit& edit) { edit.Copy(); });
  on(MakeAction("CopyAsText", "Copy As Text", false), [](TXHexEdit& edit) { edit.CopyTextDump(); });
  on(MakeAction("Paste", "Paste", false, "Ctrl+V"), [](TXHexEdit& edit) { edit.Paste(); });
  on(MakeAction("PasteHex", "Paste Hex", false), [](TXHexEdit& edit) { edit.PasteHex(""); });
  on(MakeAction("Delete", "Delete", false, "Ctrl+Del"), [](TXHexEdit& edit) { edit.Delete(); });
  on(MakeAction("SelectAll", "Select All", false), [](TXHexEdit& edit) { edit.SelectAll(); });
  on(MakeAction("BytesPerLine", "Bytes per Line", false), [](TXHexEdit& edit) { edit.CycleBytesPerLine(); });
  on(MakeAction("Insert", "Over", true), [](TXHexEdit& edit) { edit.ToggleInsertMode(); });
  on(MakeAction("FFh", "FFh", false), [](TXHexEdit& edit) { edit.FillValue(0xFF); });
  on(MakeAction("00h", "00h", false), [](TXHexEdit& edit) { edit.FillValue(0x00); });
  on(MakeAction("Counter", "Counter", true), [](TXHexEdit& edit) { edit.FillCounter(); });
  on(MakeAction("Random", "Random", true), [](TXHexEdit& edit) { edit.FillRandom(); });
  on(MakeAction("SwapBytes", "Swap Bytes", false), [](TXHexEdit& edit) { edit.SwapBytes(); });
  on(MakeAction("Print", "Print", false), [](TXHexEdit& edit) { edit.Print(); });
  // Begin runs the same forward search as Next, but from offset 0 instead of the current place.
  on(MakeAction("Begin", "Begin", true, "Ctrl+F"), [this](TXHexEdit& edit) {
    edit.GoToOffset(0);
    edit.Find(findBytes_, MatchCase(), true, true);
  });
  on(MakeAction("Next", "Next", false, "F3"), [this](TXHexEdit& edit) { edit.Find(findBytes_, MatchCase(), true, true); });
  on(MakeAction("Prev", "Prev", false), [this](TXHexEdit& edit) { edit.Find(findBytes_, MatchCase(), true, false); });
  on(MakeAction("Replace", "Replace", false),
     [this](TXHexEdit& edit) { edit.Replace(findBytes_, MatchCase(), replaceBytes_, true); });
  on(MakeAction("All", "All", false), [this](TXHexEdit& edit) { edit.ReplaceAll(findBytes_, MatchCase(), replaceBytes_); });
  QAction* hex = MakeAction("Hex", "Hex", true);
  connect(hex, &QAction::triggered, this, [this, hex] {
    // The found and replacement bytes stay as they are and only their display changes: the bytes
    // 41 42 show as "41 42 " in hexadecimal mode and as "AB" in text mode.
    findHexMode_ = !findHexMode_;
    hex->setText(findHexMode_ ? "Hex" : "Text");
    // MatchCase ignores the check box in hexadecimal mode, so the box is disabled there.
    matchCase_->setEnabled(!findHexMode_);
    ShowFindBytes();
  });
  // ActiveHexForm cannot be null in these two, since OnActive runs a command only when a page is
  // open.
  on(MakeAction("Save", "Save", false), [this](TXHexEdit&) { Save(*ActiveHexForm(), false); });
  on(MakeAction("SaveAs", "SaveAs", false), [this](TXHexEdit&) { Save(*ActiveHexForm(), true); });
  // Close, New and Open do not go through OnActive: New and Open must work with no page open, and
  // CloseActive does its own test.
  connect(MakeAction("Close", "Close", false), &QAction::triggered, this, Guarded(session_, [this] { CloseActive(); }));
  connect(MakeAction("New", "New", true), &QAction::triggered, this, Guarded(session_, [this] { Open(""); }));
  connect(MakeAction("Open", "Open", true), &QAction::triggered, this, Guarded(session_, [this] { OpenBtnClick(); }));
  connect(MakeAction("CompareFiles", "Compare Files", false), &QAction::triggered, this, [this] {
    compare_.show();
    compare_.raise();
  });
}

void THexEditForm::OpenBtnClick() {
  const FileDialogAnswer answer = session_.Ui().AskOpenFileName({"Open", TMainForm::kOpenFilter, "", true});
  // An empty name means no file was chosen. Once Open has succeeded the new page is the current
  // one, so ActiveHexForm below is the file just opened.
  if (answer.fileName.empty() || !Open(answer.fileName)) return;
  ActiveHexForm()->XHexEdit1().SetReadOnly(answer.readOnly);
  UpdateStatus();
}

// Most entries are the form's own actions, so their enabled state and caption follow by
// themselves. An action given a caption here would show that caption on its buttons too, which is
// why the find commands get separate entries.
void THexEditForm::BuildMenu() {
  editMenu_ = new QMenu("&Edit", this);
  editMenu_->setObjectName("EditMenu");
  const auto add = [this](const char* name, const char* caption = nullptr) {
    // Searching direct children only keeps an action of the same name inside a page from being
    // found instead. The result is used unchecked, so the name must be one made in BuildActions.
    QAction* action = findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (caption) action->setText(QString::fromLatin1(caption));
    editMenu_->addAction(action);
  };
  for (const char* name : {"Undo", "Redo"}) add(name);
  editMenu_->addSeparator();
  for (const char* name : {"Cut", "Copy", "CopyAsText", "Paste", "PasteHex", "Delete", "SelectAll"}) add(name);
  editMenu_->addSeparator();
  // The find commands go by longer names in the menu than on the find bar's buttons.
  const auto alias = [this](const char* name, const char* caption) {
    QAction* target = findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    QAction* item = editMenu_->addAction(QString::fromLatin1(caption));
    // enabledChanged reports later changes only, so the present state is copied once and the
    // connection below keeps the two in step.
    item->setEnabled(target->isEnabled());
    connect(item, &QAction::triggered, target, &QAction::trigger);
    connect(target, &QAction::enabledChanged, item, &QAction::setEnabled);
  };
  alias("Prev", "Find Previous ");
  alias("Next", "Find Next");
  alias("Replace", "Replace");
  alias("All", "Replace All");
  editMenu_->addSeparator();
  QMenu* fill = editMenu_->addMenu("Fill In");
  for (const char* name : {"FFh", "00h", "Counter", "Random"}) {
    fill->addAction(findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly));
  }
  add("SwapBytes");
  editMenu_->addSeparator();
  add("CompareFiles");
}

void THexEditForm::BuildStatusBar() {
  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName("StatusBar1");
  statusBar_->setSizeGripEnabled(false);
  const auto button = [this](const char* name, const char* caption, const char* hint) {
    auto* made = new QToolButton(statusBar_);
    made->setObjectName(QString::fromLatin1(name));
    made->setText(QString::fromLatin1(caption));
    made->setToolTip(QString::fromLatin1(hint));
    statusBar_->addWidget(made);
    return made;
  };
  const auto box = [this](const char* name, const char* hint, int characters) {
    auto* made = new QLineEdit(statusBar_);
    made->setObjectName(QString::fromLatin1(name));
    made->setToolTip(QString::fromLatin1(hint));
    // The width is measured in zeros with two to spare: a box for 8 characters is as wide as ten
    // zeros.
    made->setFixedWidth(made->fontMetrics().horizontalAdvance(QString(characters + 2, QLatin1Char('0'))));
    statusBar_->addWidget(made);
    return made;
  };
  offsetButton_ = button("OffsetBtn", "Offset", "Hex/Dec/Octal Offset");
  offsetBox_ = box("OffsetEdit", "Go to Offset", 8);
  dataButton_ = button("DataBtn", "Data", "Hex/Dec/Octal/Bin Data");
  dataBox_ = box("DataEdit", "Current Data", 8);
  sizeButton_ = button("SizeBtn", "Size", "Hex/Dec/Octal File Size");
  sizeBox_ = box("SizeEdit", "File Size", 9);
  sizeBox_->setReadOnly(true);
  insertButton_ = button("InsertBtn", "Over", "Toggle Input Mode");
  // The default action gives the button its text and click, so the caption follows the Insert/Over
  // changes made in Connect. It also brings its own tooltip, which is why the hint is set again
  // after it.
  insertButton_->setDefaultAction(findChild<QAction*>("Insert", Qt::FindDirectChildrenOnly));
  insertButton_->setToolTip("Toggle Input Mode");
  QToolButton* findButton = button("FindBtn", "Find/Replace", "Show/Hide Find Bar");
  // isHidden tests the bar's own flag. isVisible would also be false whenever the window itself is
  // not on screen, and the toggle would then go the wrong way.
  connect(findButton, &QToolButton::clicked, this, [this] { findBar_->setVisible(findBar_->isHidden()); });
  QToolButton* monitorButton = button("MonitorBtn", "Monitor", "Show/Hide Data Monitor Bar");
  connect(monitorButton, &QToolButton::clicked, this, [this] { monitorBar_->setVisible(monitorBar_->isHidden()); });

  // The offset and data bases are kept by the active page's control, so UpdateStatus must follow
  // to rewrite the boxes and their validators in the new base.
  connect(offsetButton_, &QToolButton::clicked, this, Guarded(session_, [this] {
            OnActive([](TXHexEdit& edit) { edit.CycleOffsetMode(); });
            UpdateStatus();
          }));
  connect(dataButton_, &QToolButton::clicked, this, Guarded(session_, [this] {
            OnActive([](TXHexEdit& edit) { edit.CycleHexMode(); });
            UpdateStatus();
          }));
  connect(sizeButton_, &QToolButton::clicked, this, Guarded(session_, [this] {
            // 0 is hexadecimal, 1 decimal and 2 octal, as UpdateStatus reads it. The base belongs
            // to the window and so holds across pages.
            SizeBase = (SizeBase + 1) % 3;
            UpdateStatus();
          }));
  connect(offsetBox_, &QLineEdit::returnPressed, this, Guarded(session_, [this] { OffsetEntered(); }));
  connect(dataBox_, &QLineEdit::returnPressed, this, Guarded(session_, [this] { DataEntered(); }));
  // The validators start without a pattern and get one in UpdateValidators, because the digits
  // they allow depend on the active page's modes.
  offsetDigits_ = new QRegularExpressionValidator(offsetBox_);
  offsetBox_->setValidator(offsetDigits_);
  dataDigits_ = new QRegularExpressionValidator(dataBox_);
  dataBox_->setValidator(dataDigits_);
  WatchFocus(*offsetBox_);
  WatchFocus(*dataBox_);
}

void THexEditForm::UpdateValidators(TXHexEdit& edit) {
  const auto set = [](QRegularExpressionValidator& validator, const QString& pattern) {
    // UpdateStatus comes through here on each caret move, so the expression is rebuilt only when
    // the base has really changed.
    if (validator.regularExpression().pattern() != pattern) validator.setRegularExpression(QRegularExpression(pattern));
  };
  const int offsetBase = OffsetBase(edit.OffsetMode());
  set(*offsetDigits_, DigitsPattern(offsetBase, OffsetDigitCount(offsetBase)));
  const int dataBase = DataBase(edit.HexMode());
  set(*dataDigits_, DigitsPattern(dataBase, DataDigitCount(dataBase)));
}

void THexEditForm::WatchFocus(QLineEdit& box) {
  box.installEventFilter(this);
  // Sets the unfocused look at once, since no focus event has arrived yet.
  BoxFocused(box, false);
}

void THexEditForm::BoxFocused(QLineEdit& box, bool focused) {
  // White marks the box that takes the keys; otherwise it blends in with the bar in the button
  // shade. The timer below has the box as its context, so it is dropped if the box is deleted
  // first.
  QPalette colours = box.palette();
  colours.setColor(QPalette::Base, focused ? QColor(Qt::white) : palette().color(QPalette::Button));
  box.setPalette(colours);
  if (!focused) return;
  // After the click that brought the focus has placed the cursor.
  QTimer::singleShot(0, &box, [&box] { box.selectAll(); });
}

// The filter only watches: each path ends in the base class, so the box still gets its focus
// event.
bool THexEditForm::eventFilter(QObject* watched, QEvent* event) {
  const bool in = event->type() == QEvent::FocusIn;
  if (!in && event->type() != QEvent::FocusOut) return QWidget::eventFilter(watched, event);
  for (QLineEdit* box : {offsetBox_, dataBox_, findBox_, replaceBox_}) {
    if (watched != box) continue;
    BoxFocused(*box, in);
    if (box == dataBox_) {
      // The byte the box shows is the one it writes: it is selected while the box has the focus.
      RunGuarded(session_, [this, in] {
        OnActive([in](TXHexEdit& edit) {
          HexDocument& image = edit.Document();
          // Leaving the data box drops the selection that entering it made. On entry a caret
          // behind the last byte has nothing under it, so nothing is selected.
          if (!in) {
            image.ClearSelection();
          } else if (image.Caret() < image.DataSize()) {
            image.Select(image.Caret(), image.Caret());
          }
          edit.RedrawData();
        });
      });
    }
    if (box == findBox_ || box == replaceBox_) UpdateFindActions();
  }
  return QWidget::eventFilter(watched, event);
}

namespace {

// The bytes of a find bar box. In hexadecimal mode blanks between groups are skipped, a
// group is two digits or one followed by a blank, and a last single digit waits for its
// second; nullopt when a group is no hexadecimal number.
std::optional<std::vector<std::uint8_t>> FindBytesOf(const std::string& text, bool hexMode) {
  // Traced in hexadecimal mode, "4 A5 7" gives 04 and A5: the 4 is followed by a blank and stands
  // alone, A5 is a pair, and the 7 still waits. Typing "4" alone therefore gives no bytes yet, and
  // the find actions stay disabled.
  std::vector<std::uint8_t> bytes;
  if (!hexMode) {
    for (char c : text) bytes.push_back(static_cast<std::uint8_t>(c));
  } else {
    std::size_t at = 0;
    while (at < text.size()) {
      if (text[at] == ' ') {
        ++at;
        continue;
      }
      if (at + 1 >= text.size()) break;  // the single last digit waits
      const std::size_t length = text[at + 1] == ' ' ? 1 : 2;
      const std::string group = text.substr(at, length);
      char* end = nullptr;
      const unsigned long value = std::strtoul(group.c_str(), &end, 16);
      // strtoul stops at the first character it cannot use, so "4G" ends early and is refused. It
      // also accepts a sign, which would let "+5" pass as 5, so signs are tested for separately.
      if (end != group.c_str() + group.size() || group.find_first_of("+-") != std::string::npos) return std::nullopt;
      bytes.push_back(static_cast<std::uint8_t>(value));
      at += length;
    }
  }
  // Longer input is cut without a message, and the box goes on showing the full text.
  if (bytes.size() > THexEditForm::kMaxFindBytes) bytes.resize(THexEditForm::kMaxFindBytes);
  return bytes;
}

// Indexed by MonitorLength, 0 to 3. MonitorText uses the same number as a power of two for the
// byte count, so the order here must not change.
constexpr const char* kLengthCaptions[] = {"8 bits", "16 bits", "32 bits", "64 bits"};

// The data monitor's text of the bytes at the caret: unsigned, signed and, for 32 and 64
// bits, the same bits as a floating-point number.
std::string MonitorText(const std::array<std::uint8_t, 8>& bytes, int length, bool motorola) {
  // Lengths 0 to 3 give 1, 2, 4 and 8 bytes.
  const int count = 1 << length;
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) {
    // The loop puts the most significant byte in first. Motorola order takes the bytes as they lie
    // and Intel order takes them from the last one back: 34 12 at 16 bits reads as 0x3412 = 13330
    // in Motorola order and 0x1234 = 4660 in Intel order.
    const std::uint64_t byte = bytes[static_cast<std::size_t>(motorola ? i : count - 1 - i)];
    value = value << 8 | byte;
  }
  char text[96];
  switch (length) {
    case 0:
      // Narrowing to the signed type of the same width gives the signed reading: the byte FF shows
      // as "255  -1".
      std::snprintf(text, sizeof text, "%u  %d", static_cast<unsigned>(value), static_cast<int>(static_cast<std::int8_t>(value)));
      break;
    case 1:
      std::snprintf(text, sizeof text, "%u  %d", static_cast<unsigned>(value), static_cast<int>(static_cast<std::int16_t>(value)));
      break;
    case 2:
      // The same 32 bits are read a third time as a float: 0x3F800000 shows as "1065353216
      // 1065353216  1.00".
      std::snprintf(text, sizeof text, "%u  %d  %.2f", static_cast<unsigned>(value), static_cast<std::int32_t>(value),
                    static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(value))));
      break;
    default: {
      const double real = std::bit_cast<double>(value);
      std::snprintf(text, sizeof text, "%llu  %lld  ", static_cast<unsigned long long>(value),
                    static_cast<long long>(static_cast<std::int64_t>(value)));
      // The integers are copied out first because the buffer is used again for the floating-point
      // part.
      std::string shown = text;
      // Infinities show as NAN too, since isfinite is false for both.
      if (!std::isfinite(real)) return shown + "NAN";
      std::snprintf(text, sizeof text, "%e", real);
      return shown + text;
    }
  }
  return text;
}

}  // namespace

void THexEditForm::BuildMonitorBar() {
  monitorBar_ = new QWidget(this);
  monitorBar_->setObjectName("MonitorBar");
  auto* row = new QHBoxLayout(monitorBar_);
  row->setContentsMargins(2, 2, 2, 2);
  lengthButton_ = new QToolButton(monitorBar_);
  lengthButton_->setObjectName("LengthBtn");
  lengthButton_->setToolTip("Data Length");
  orderButton_ = new QToolButton(monitorBar_);
  orderButton_->setObjectName("OrderBtn");
  orderButton_->setToolTip("Data Order");
  monitorBox_ = new QLineEdit(monitorBar_);
  monitorBox_->setObjectName("MonitorEdit");
  monitorBox_->setToolTip("Unsigned/Signed/Float ");
  monitorBox_->setReadOnly(true);
  row->addWidget(lengthButton_);
  row->addWidget(orderButton_);
  row->addWidget(monitorBox_, 1);
  monitorBar_->hide();
  // Shared by both buttons and the first display, so the captions cannot drift from MonitorLength
  // and MonitorOrder.
  const auto captions = [this] {
    lengthButton_->setText(kLengthCaptions[MonitorLength]);
    orderButton_->setText(MonitorOrder == 0 ? "Intel" : "Motorola");
  };
  captions();
  connect(lengthButton_, &QToolButton::clicked, this, Guarded(session_, [this, captions] {
            MonitorLength = (MonitorLength + 1) % 4;
            captions();
            UpdateStatus();
          }));
  connect(orderButton_, &QToolButton::clicked, this, Guarded(session_, [this, captions] {
            // Switches between 0, Intel, and 1, Motorola; UpdateStatus then reads the bytes at the
            // caret again in the new order.
            MonitorOrder = 1 - MonitorOrder;
            captions();
            UpdateStatus();
          }));
}

void THexEditForm::BuildFindBar() {
  findBar_ = new QWidget(this);
  findBar_->setObjectName("FindBar");
  auto* row = new QHBoxLayout(findBar_);
  row->setContentsMargins(2, 2, 2, 2);
  const auto button = [this, row](const char* action) {
    auto* made = new QToolButton(findBar_);
    // The button shows the action itself, so its caption and enabled state need no code here. This
    // is also how the Hex button comes to read "Text".
    made->setDefaultAction(findChild<QAction*>(QString::fromLatin1(action), Qt::FindDirectChildrenOnly));
    row->addWidget(made);
  };
  const auto box = [this, row](const char* name, const char* hint) {
    auto* made = new QLineEdit(findBar_);
    made->setObjectName(QString::fromLatin1(name));
    made->setToolTip(QString::fromLatin1(hint));
    row->addWidget(made, 1);
    return made;
  };
  button("Hex");
  findBox_ = box("FindEdit", "Find Data");
  button("Prev");
  button("Next");
  replaceBox_ = box("ReplaceEdit", "Replace Data");
  button("Replace");
  button("All");
  // Text searches ignore letter case unless asked; hexadecimal ones always compare exactly.
  matchCase_ = new QCheckBox("Match Case", findBar_);
  matchCase_->setObjectName("MatchCase");
  matchCase_->setEnabled(!findHexMode_);
  row->addWidget(matchCase_);
  WatchFocus(*findBox_);
  WatchFocus(*replaceBox_);
  findBar_->hide();
  // textEdited fires for the user's typing but not for setText or clear. ShowFindBytes and the
  // clearing in ReadFindBox can therefore change the boxes without the text being read back.
  connect(findBox_, &QLineEdit::textEdited, this, [this] { ReadFindBox(*findBox_, findBytes_); });
  connect(replaceBox_, &QLineEdit::textEdited, this, [this] { ReadFindBox(*replaceBox_, replaceBytes_); });
}

void THexEditForm::ReadFindBox(QLineEdit& box, std::vector<std::uint8_t>& bytes) {
  const std::optional<std::vector<std::uint8_t>> read = FindBytesOf(ToStdString(box.text()), findHexMode_);
  // A bad group empties both the box and its bytes, so the two stay in agreement. A wrong last
  // digit is noticed only when the next character arrives: "12 G" is still waiting, "12 G1" is
  // refused.
  if (read) {
    bytes = *read;
  } else {
    box.clear();
    bytes.clear();
    session_.Ui().Beep();
  }
  UpdateFindActions();
}

void THexEditForm::UpdateFindActions() {
  // Searching needs a page and something to find; replacing also needs replacement bytes, so an
  // empty replacement cannot be used to delete matches.
  const bool open = ActiveHexForm() != nullptr;
  for (const char* name : {"Next", "Prev"}) {
    findChild<QAction*>(name, Qt::FindDirectChildrenOnly)->setEnabled(open && !findBytes_.empty());
  }
  for (const char* name : {"Replace", "All"}) {
    findChild<QAction*>(name, Qt::FindDirectChildrenOnly)->setEnabled(open && !findBytes_.empty() && !replaceBytes_.empty());
  }
}

void THexEditForm::ShowFindBytes() {
  const auto text = [this](const std::vector<std::uint8_t>& bytes) {
    std::string shown;
    for (std::uint8_t byte : bytes) {
      if (findHexMode_) {
        char cell[4];
        // A cell is two digits and a blank, which with the closing zero fills the four characters.
        // FindBytesOf skips the blanks, so the text reads back as the same bytes.
        std::snprintf(cell, sizeof cell, "%2.2X ", byte);
        shown += cell;
      } else {
        shown += static_cast<char>(byte);
      }
    }
    return ToQString(shown);
  };
  findBox_->setText(text(findBytes_));
  replaceBox_->setText(text(replaceBytes_));
}

void THexEditForm::ReadSettings() { settings_ = ReadHexEditorSettings(session_.Settings()); }

void THexEditForm::WriteSettings() {
  // With no page open the width read earlier stays in settings_ and is written back unchanged.
  if (THexForm* form = ActiveHexForm()) settings_.ProgrammerWidth = form->ProgrammerWidth();
  WriteHexEditorSettings(session_.Settings(), settings_);
}

// An empty name makes a new untitled image of size 0. False comes back when the file could not be
// read; the window has been shown by then and stays open.
bool THexEditForm::Open(const std::string& fileName) {
  // show can reach showEvent while there are no pages yet, and that would open an untitled
  // document of its own. The flag holds it back so that just the requested page appears.
  opening_ = true;
  show();
  opening_ = false;
  auto* form = new THexForm(session_, pages_);
  // A page must be a plain child widget; with window flags it would float on its own instead of
  // sitting in the tab.
  form->setWindowFlags(Qt::Widget);
  TXHexEdit& edit = form->XHexEdit1();
  // These entries have counterparts among this window's own actions.
  for (auto item : {TXHexEdit::MenuDelete, TXHexEdit::MenuNew, TXHexEdit::MenuOpen, TXHexEdit::MenuSave,
                    TXHexEdit::MenuSaveAs, TXHexEdit::MenuPrint}) {
    edit.SetMenuVisible(item, false);
  }
  edit.SetClientEdge(true);
  ApplyDisplay(edit, settings_.Display);
  if (fileName.empty()) {
    edit.NewImage(session_.NextUntitledName(), 0);
  } else if (!OpenImageFile(edit.Document(), session_.Ui(), fileName)) {
    // OpenImageFile has shown "I/O Error ".
    delete form;
    // The failed form was never added as a tab or connected, so deleting it is enough and no page
    // has to be removed.
    DocumentsChanged();
    return false;
  } else {
    main_.AddRecentFile(fileName);
  }
  // Connecting after the load keeps this window from reacting to a half-made page. It also has to
  // come before addTab, which makes a first page current and so already runs DocumentsChanged.
  Connect(*form);
  const int page = pages_->addTab(form, QString());
  // The caption is set by page index, which exists only once the tab has been added; hence the
  // empty text above.
  PageCaption(*form);
  pages_->setCurrentIndex(page);
  form->SetProgrammerWidth(settings_.ProgrammerWidth);
  DocumentsChanged();
  raise();
  edit.Activate();
  return true;
}

void THexEditForm::Connect(THexForm& form) {
  TXHexEdit& edit = form.XHexEdit1();
  edit.OnUndoRedo = [this](TXHexEdit& from, bool canUndo, bool canRedo) {
    // Undo and Redo show the state of the page in front, so a report from a page behind it is
    // ignored. DocumentsChanged reads the state afresh from the history when that page comes
    // forward.
    if (ActiveHexForm() && &ActiveHexForm()->XHexEdit1() != &from) return;
    findChild<QAction*>("Undo", Qt::FindDirectChildrenOnly)->setEnabled(canUndo);
    findChild<QAction*>("Redo", Qt::FindDirectChildrenOnly)->setEnabled(canRedo);
  };
  edit.OnChangeSelection = [this](TXHexEdit&, bool, std::int32_t, std::int32_t) { SelectionChanged(); };
  edit.OnMoveCaret = [this](TXHexEdit&, std::int32_t) { UpdateStatus(); };
  edit.OnModified = [this](TXHexEdit&, bool) { UpdateStatus(); };
  // Nothing disables Paste again while a document is open; DocumentsChanged does so once the last
  // page has gone.
  edit.OnPasteEnable = [this](TXHexEdit&) {
    for (const char* name : {"Paste", "PasteHex"}) findChild<QAction*>(name, Qt::FindDirectChildrenOnly)->setEnabled(true);
  };
  edit.OnClose = [this](TXHexEdit&) { CloseActive(); };
  edit.OnChangeInputMode = [this](TXHexEdit&, bool insert) {
    findChild<QAction*>("Insert", Qt::FindDirectChildrenOnly)->setText(insert ? "Insert" : "Over");
  };
  // The callback holds a reference to the form but lives in that form's own control. Focus
  // reaching a control brings its page to the front, so the commands act on the document being
  // typed in.
  edit.OnGetFocus = [this, &form](TXHexEdit& focused) {
    pages_->setCurrentWidget(&form);
    compare_.DocumentFocused(focused);
  };
}

// Null when no page is open, since the cast of a null current widget gives null. Callers rely on
// this as the test for an open document.
THexForm* THexEditForm::ActiveHexForm() const { return qobject_cast<THexForm*>(pages_->currentWidget()); }
HexDocument* THexEditForm::ActiveDocument() {
  THexForm* form = ActiveHexForm();
  return form ? &form->Image() : nullptr;
}
int THexEditForm::DocumentCount() const { return pages_->count(); }
THexForm* THexEditForm::Document(int index) const { return qobject_cast<THexForm*>(pages_->widget(index)); }

bool THexEditForm::CloseActive() {
  THexForm* form = ActiveHexForm();
  if (!form) return false;
  // Its image is being read or written: the document stays.
  if (session_.HardwareBusy()) {
    session_.Ui().Beep();
    return false;
  }
  // A refusal comes before anything has been changed, so the page stays as it was.
  if (!form->XHexEdit1().CanClose()) return false;
  // The compare window must hear of the closing while the control still exists. removeTab takes
  // the page out of the tabs without deleting it, so the delete that follows is needed.
  compare_.DocumentClosing(form->XHexEdit1());
  pages_->removeTab(pages_->indexOf(form));
  delete form;
  if (DocumentCount() == 0) compare_.close();
  DocumentsChanged();
  return true;
}

bool THexEditForm::CloseQuery() {
  bool mayClose = true;
  // CanClose stands on the left of && so that it is called for each page even after one has
  // refused. With the operands swapped, a refusal on the first page would skip the rest.
  for (int page = 0; page < pages_->count(); ++page) mayClose = Document(page)->XHexEdit1().CanClose() && mayClose;
  return mayClose;
}

bool THexEditForm::MatchCase() const { return findHexMode_ || matchCase_->isChecked(); }

bool THexEditForm::Save(THexForm& form, bool askName) {
  // A copy, because saving can change the document's name and the old one is compared afterwards.
  const std::string before = form.Image().FileName;
  if (!form.XHexEdit1().SaveWithDialog(askName)) return false;
  // A plain save under an unchanged name leaves the recent files alone; a new name, or the first
  // save of an untitled document, adds the file.
  if (form.Image().FileName != before || IsUntitledName(before)) main_.AddRecentFile(form.Image().FileName);
  PageCaption(form);
  UpdateStatus();
  return true;
}

void THexEditForm::PageCaption(THexForm& form) { pages_->setTabText(pages_->indexOf(&form), BaseName(form.Image().FileName)); }

// Runs at construction, on a change of page, and after opening or closing. The commands shared by
// the pages are set again from the page now in front.
void THexEditForm::DocumentsChanged() {
  THexForm* form = ActiveHexForm();
  const bool open = form != nullptr;
  for (const char* name : {"Close", "BytesPerLine", "Save", "SaveAs", "Print", "SelectAll", "CompareFiles"}) {
    findChild<QAction*>(name, Qt::FindDirectChildrenOnly)->setEnabled(open);
  }
  statusBar_->setVisible(open);
  pages_->setVisible(open);
  emptyLabel_->setVisible(!open);
  // With no page left, the commands that depend on a document's state are switched off by hand, as
  // no control remains to report changes. New and Open are not in the list, so a document can
  // still be opened.
  if (!open) {
    for (const char* name : {"Undo", "Redo", "Cut", "Copy", "CopyAsText", "Paste", "PasteHex", "Delete", "FFh", "00h",
                             "SwapBytes", "Counter", "Random", "Next", "Prev", "Replace", "All"}) {
      findChild<QAction*>(name, Qt::FindDirectChildrenOnly)->setEnabled(false);
    }
    setWindowTitle(kCaption);
    return;
  }
  // Taken from the history itself, because this page's undo reports were ignored while it stood
  // behind another.
  const THistory& history = form->Image().History();
  findChild<QAction*>("Undo", Qt::FindDirectChildrenOnly)->setEnabled(history.CanUndo());
  findChild<QAction*>("Redo", Qt::FindDirectChildrenOnly)->setEnabled(history.CanRedo());
  for (const char* name : {"Counter", "Random"}) findChild<QAction*>(name, Qt::FindDirectChildrenOnly)->setEnabled(true);
  UpdateFindActions();
  SelectionChanged();
  UpdateStatus();
}

void THexEditForm::SelectionChanged() {
  THexForm* form = ActiveHexForm();
  // No open page counts as no selection.
  const bool selected = form && form->Image().HasSelection();
  for (const char* name : {"Copy", "Cut", "CopyAsText", "Delete", "00h", "FFh", "SwapBytes"}) {
    findChild<QAction*>(name, Qt::FindDirectChildrenOnly)->setEnabled(selected);
  }
}

void THexEditForm::UpdateCaption() {
  THexForm* form = ActiveHexForm();
  if (!form) return;
  const HexDocument& image = form->Image();
  std::string caption = image.FileName;
  // Read-only wins over modified, so a title carries at most one of the two suffixes.
  if (image.ReadOnly) {
    caption += " - Read Only";
  } else if (image.Modified()) {
    caption += " - Modified";
  }
  setWindowTitle(ToQString(caption));
}

void THexEditForm::UpdateStatus() {
  THexForm* form = ActiveHexForm();
  // Without a byte in the image there is nothing for the boxes to show, so they are left alone.
  if (!form || form->Image().DataSize() == 0) return;
  TXHexEdit& edit = form->XHexEdit1();
  // Comes before the boxes are filled, so that typing is checked against the digits of this page's
  // bases.
  UpdateValidators(edit);
  const HexDocument& image = edit.Document();
  const auto caret = static_cast<std::uint32_t>(image.Caret());
  const int offsetBase = OffsetBase(edit.OffsetMode());
  // Caret 26 shows as "00001A", "00000026" or "00000032" in hexadecimal, decimal or octal.
  offsetBox_->setText(ToQString(InBase(caret, offsetBase, offsetBase == 16 ? 6 : 8)));
  const int dataBase = DataBase(edit.HexMode());
  dataBox_->setText(ToQString(InBase(image.GetByte(image.Caret()), dataBase, DataDigitCount(dataBase))));
  const auto size = static_cast<std::uint32_t>(image.DataSize());
  // A size of 4096 shows as "001000h", "00004096" or "00010000o".
  sizeBox_->setText(ToQString(SizeBase == 0 ? InBase(size, 16, 6) + "h" : SizeBase == 1 ? InBase(size, 10, 8)
                                                                                      : InBase(size, 8, 8) + "o"));
  std::array<std::uint8_t, 8> bytes{};
  // Eight bytes are fetched whatever length is chosen. Near the end of the image the offsets run
  // past its last byte, up to caret + 7, so GetByte has to accept them.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = image.GetByte(image.Caret() + static_cast<std::int32_t>(i));
  monitorBox_->setText(ToQString(MonitorText(bytes, MonitorLength, MonitorOrder == 1)));
  UpdateCaption();
}

void THexEditForm::OffsetEntered() {
  THexForm* form = ActiveHexForm();
  if (!form) return;
  TXHexEdit& edit = form->XHexEdit1();
  // Read as 64 bits and limited before it is narrowed: FFFFFFFF typed for an image of 256 bytes
  // becomes 255, where narrowing first would give -1.
  const std::optional<std::int64_t> offset = ReadInBase(offsetBox_->text(), OffsetBase(edit.OffsetMode()));
  if (!offset) {
    session_.Ui().Beep();
    return;
  }
  // The box selects a byte of the image, whatever number was typed.
  const auto target = static_cast<std::int32_t>(std::min<std::int64_t>(*offset, edit.Document().DataSize() - 1));
  edit.Document().Select(target, target);
  edit.GoToOffset(target);
  edit.RedrawData();
  // Leaves the number selected, so the next one typed replaces it.
  offsetBox_->selectAll();
}

void THexEditForm::DataEntered() {
  THexForm* form = ActiveHexForm();
  if (!form) return;
  TXHexEdit& edit = form->XHexEdit1();
  HexDocument& image = edit.Document();
  const std::optional<std::int64_t> value = ReadInBase(dataBox_->text(), DataBase(edit.HexMode()));
  const std::int32_t caret = image.Caret();
  // The validator counts digits, not values, so decimal 999 or octal 777, which is 511, gets this
  // far and is refused here. A caret behind the last byte has nothing to overwrite.
  if (!value || *value >= 256 || image.ReadOnly || caret >= image.DataSize()) {
    session_.Ui().Beep();
    return;
  }
  // An edit as any other: it can be undone and marks the document changed.
  image.Select(caret, caret);
  // One selected byte is replaced by one byte, so the image keeps its size.
  image.ReplaceSelection({static_cast<std::uint8_t>(*value)});
  // Moves on so that a run of bytes can be typed with Enter between them. After the last byte the
  // caret stands at the end and nothing is selected: in 4 bytes, an edit at 3 moves to 4.
  image.GoToOffset(caret + 1);
  if (caret + 1 < image.DataSize()) image.Select(caret + 1, caret + 1);
  edit.RedrawData();
  dataBox_->selectAll();
}

void THexEditForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Showing the window without a document gives it an untitled one; opening_ marks the show that
  // comes from Open, which brings its own page.
  if (!opening_ && DocumentCount() == 0) RunGuarded(session_, [this] { Open(""); });
}

void THexEditForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The later change back to a normal window also arrives here, and the isMaximized test stops it
  // from starting the work again.
  if (event->type() != QEvent::WindowStateChange || !isMaximized() || !main_.isVisible()) return;
  // The main window is a bar across the top of the screen; a maximised editor fills the
  // screen below it instead of covering it.
  const QRect screen = (main_.screen() ? main_.screen() : this->screen())->availableGeometry();
  // QRect::bottom is the last row inside the rectangle, hence the + 1. A main window in rows 0 to
  // 119 gives a top of 120, and on a screen ending at row 1039 the editor gets 1039 - 120 + 1 =
  // 920 rows.
  const int top = std::max(screen.top(), main_.frameGeometry().bottom() + 1);
  // If the main window reaches the bottom of the screen there is no room below it, and the editor
  // stays maximised.
  if (top >= screen.bottom()) return;
  const QRect below(screen.left(), top, screen.width(), screen.bottom() - top + 1);
  // Put off until the present state change has been dealt with, as the state is changed again
  // here.
  QTimer::singleShot(0, this, [this, below] {
    setWindowState(windowState() & ~Qt::WindowMaximized);
    // setGeometry places the client area; the frame goes around it.
    const QRect frame = frameGeometry(), client = geometry();
    // Each edge moves in by the thickness of the frame there: with the frame's left at 100 and the
    // client's at 108, the left edge moves 8 to the right, so the frame itself fills the area.
    setGeometry(below.adjusted(client.left() - frame.left(), client.top() - frame.top(),
                               client.right() - frame.right(), client.bottom() - frame.bottom()));
  });
}

bool THexEditForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    // The main window's file commands and menus follow the window activated last, so they are
    // bound again on each activation.
    main_.BindFileCommands(*this);
    main_.MergeMenus({editMenu_});
  }
  return QWidget::event(event);
}

}  // namespace tormix
