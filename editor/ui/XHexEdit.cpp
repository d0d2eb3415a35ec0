/*
 * Shows and edits a HexDocument as a scrolling table of offsets, cells and characters. Key and
 * mouse events become calls on the document; the document reports back through DocumentListener,
 * and those handlers scroll, update the popup menu and call the owner's On... handlers. Caret
 * offset and selection live in the document, while top_, the offset of the first row shown, and
 * caretInText_, the area the caret is in, live here. Changes of font, format or size end in
 * Relayout, which measures again. The key, mouse, wheel and paint handlers hold the document's
 * lock against a running script.
 */
#include "editor/ui/XHexEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "editor/HexClipboard.h"
#include "editor/ImageFormat.h"
#include "editor/HexText.h"
#include "editor/HexTextDump.h"
#include "shell/HexEditorLook.h"
#include "shell/QtText.h"

namespace tormix {

namespace {

// The control's clipboard format: bytes exchanged exactly between two running programs.
const QString kHexTextMime = QStringLiteral("application/x-qt-windows-mime;value=\"CF_HexText\"");

// Rounds towards minus infinity, where plain division rounds towards zero. With 16 bytes per line,
// -1 gives -((1 + 15) / 16) = -1 and -17 gives -2, so a caret above the first shown row gets a
// negative row and not row 0.
int FloorDiv(std::int64_t value, int divisor) {
  return static_cast<int>(value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor));
}

}  // namespace

// Passes the document's reports on to the view, so the control need not derive from the listener
// interface itself. The view owns this object through listener_, which keeps the reference valid.
class TXHexEdit::DocumentListener final : public HexDocumentListener {
 public:
  explicit DocumentListener(TXHexEdit& view) : view_(view) {}
  void RedrawData() override { view_.ImageChanged(); }
  void ShowCaret() override { view_.ShowCaret(); }
  void SizeChanged() override { view_.SizeChanged(); }
  void ImageStarted() override { view_.ImageStarted(); }
  void SelectionChanged() override { view_.SelectionChanged(); }
  void ModifiedChanged(bool modified) override { view_.ModifiedChanged(modified); }
  void OnUndoRedo(bool enableUndo, bool enableRedo) override { view_.UndoRedoChanged(enableUndo, enableRedo); }
  bool ConfirmClose() override { return view_.ConfirmClose(); }

 private:
  TXHexEdit& view_;
};

TXHexEdit::TXHexEdit(Session& session, QWidget* parent)
    : QAbstractScrollArea(parent), session_(session), listener_(std::make_unique<DocumentListener>(*this)) {
  SubstituteProgramFonts();
  setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  hexFont_ = textFont_ = offsetFont_ = font();
  PrintFont = QFont(QStringLiteral("Courier New"), 10);
  highLightColor_ = palette().color(QPalette::Highlight);
  highLightTextColor_ = palette().color(QPalette::HighlightedText);
  menuVisible_.fill(true);
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  // Without tracking, move events come only while a button is down, and mouseMoveEvent could not
  // keep the offset tool tip up to date.
  viewport()->setMouseTracking(true);
  // paintEvent fills the whole dirty area with bgColor_ itself, so Qt need not erase it first.
  // Painting that left a part unfilled would show rubbish there.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  SetDropFileEnable(true);
  // Fills cellTexts_ and, through SetTextMaskChar, charTexts_; painting looks up every byte in
  // these tables.
  SetHexMode(hmHex);

  // The flash time covers a full on and off cycle, so half of it is one phase: 1000 ms gives 500.
  // The lower limit matters where the system reports 0 for no blinking, since a timer of 0 ms
  // would fire without pause.
  blinkTimer_.setInterval(std::max(100, QApplication::cursorFlashTime() / 2));
  connect(&blinkTimer_, &QTimer::timeout, this, [this] {
    caretShown_ = !caretShown_;
    viewport()->update();
  });
  // A mouse held still outside the viewport sends no move events, so this timer goes on scrolling
  // and reads the pointer's place afresh each time. mouseMoveEvent starts and stops it.
  dragScrollTimer_.setInterval(50);
  connect(&dragScrollTimer_, &QTimer::timeout, this, [this] {
    if (scrollUp_) ScrollRows(-1);
    if (scrollDown_) ScrollRows(1);
    FollowMouse(viewport()->mapFromGlobal(QCursor::pos()));
  });

  BuildPopupMenu();
  // Created with an empty image; its owner starts a document.
  document_.SetLastAddress(-1);
  // Set after BuildPopupMenu, because the report handlers use the menu items without testing them
  // for null. Setting it after SetLastAddress also keeps that call from being reported to a
  // half-built view.
  document_.SetListener(listener_.get());
  Relayout();
}

// The session's pointer is cleared only if it still names this document; another editor may have
// taken the focus since. The listener is detached under the lock, so a script cannot be reporting
// to the view meanwhile. The lock is a local and is released before document_ is destroyed.
TXHexEdit::~TXHexEdit() {
  if (session_.CurrentHexEditor == &document_) session_.CurrentHexEditor = nullptr;
  const auto lock = document_.Lock();
  document_.SetListener(nullptr);
}

// --- Properties --------------------------------------------------------------------------

void TXHexEdit::SetOffsetVisible(bool visible) {
  layout_.OffsetVisible = visible;
  Relayout();
}

// A hidden area cannot hold the caret, so it moves to the text area. SetTextVisible does the
// reverse, and ShowCaret applies both rules again.
void TXHexEdit::SetHexVisible(bool visible) {
  layout_.HexVisible = visible;
  if (!visible) caretInText_ = true;
  Relayout();
}

void TXHexEdit::SetTextVisible(bool visible) {
  layout_.TextVisible = visible;
  if (!visible) caretInText_ = false;
  Relayout();
}

void TXHexEdit::SetOffsetMode(int mode) {
  offsetMode_ = ValidOffsetMode(mode);
  Relayout();
}

// Builds the text of all 256 byte values once per mode, so that painting only looks them up. The
// call to SetTextMaskChar at the end also brings the Relayout that the new cell width needs.
void TXHexEdit::SetHexMode(int mode) {
  hexMode_ = ValidHexMode(mode);
  const auto& texts = CellTexts(hexMode_);
  for (std::size_t b = 0; b < texts.size(); ++b) cellTexts_[b] = QString::fromLatin1(texts[b].c_str());
  SetTextMaskChar(textMaskChar_);
}

void TXHexEdit::SetOffsetDigits(int digits) {
  offsetFormat_.SetDigits(digits);
  Relayout();
}

void TXHexEdit::SetOffsetSeparator(const std::string& separator) {
  offsetSeparator_ = separator;
  Relayout();
}

void TXHexEdit::SetOffsetBaseAddress(std::int32_t base) {
  document_.OffsetBaseAddress = base;
  Relayout();
}

// A width the layout does not take leaves everything as it was, and the caret is not shown anew.
void TXHexEdit::SetBytesPerLine(int bytes) {
  if (!layout_.SetBytesPerLine(bytes)) return;
  Relayout();
  ShowCaret();  // the caret keeps its byte
}

void TXHexEdit::SetHexGroup(int cells) {
  if (layout_.SetHexGroup(cells)) Relayout();
}

void TXHexEdit::SetHexGap(int pixels) {
  layout_.SetHexGap(pixels);
  Relayout();
}

void TXHexEdit::SetHexPos(int pixels) {
  layout_.SetHexPos(pixels);
  Relayout();
}

void TXHexEdit::SetTextPos(int pixels) {
  layout_.SetTextPos(pixels);
  Relayout();
}

// Rebuilds the text area's table for all byte values. SetTextAllChars and SetHexMode call it with
// the current mask to get the rebuild and the Relayout.
void TXHexEdit::SetTextMaskChar(char mask) {
  textMaskChar_ = mask;
  for (int b = 0; b < 256; ++b) {
    const auto value = static_cast<std::uint8_t>(b);
    charTexts_[value] = QString(QChar(QLatin1Char(static_cast<char>(TextChar(value, textMaskChar_, textAllChars_)))));
  }
  Relayout();
}

void TXHexEdit::SetTextAllChars(bool all) {
  textAllChars_ = all;
  SetTextMaskChar(textMaskChar_);
}

void TXHexEdit::SetHexFont(const QFont& font) {
  hexFont_ = font;
  Relayout();
}

void TXHexEdit::SetTextFont(const QFont& font) {
  textFont_ = font;
  Relayout();
}

void TXHexEdit::SetOffsetFont(const QFont& font) {
  offsetFont_ = font;
  Relayout();
}

void TXHexEdit::SetHexColor(const QColor& color) {
  hexColor_ = color;
  RedrawData();
}

void TXHexEdit::SetTextColor(const QColor& color) {
  textColor_ = color;
  RedrawData();
}

void TXHexEdit::SetOffsetColor(const QColor& color) {
  offsetColor_ = color;
  RedrawData();
}

void TXHexEdit::SetBGColor(const QColor& color) {
  bgColor_ = color;
  RedrawData();
}

void TXHexEdit::SetHighLightColor(const QColor& color) {
  highLightColor_ = color;
  RedrawData();
}

void TXHexEdit::SetHighLightTextColor(const QColor& color) {
  highLightTextColor_ = color;
  RedrawData();
}

// Takes a plain int, so a number outside the run from icFrame to icInvertRectangle is refused
// before the cast and the former style stays.
void TXHexEdit::SetInactiveCaret(int style) {
  if (style < icFrame || style > icInvertRectangle) return;
  inactiveCaret_ = static_cast<TICaret>(style);
  RedrawData();
}

void TXHexEdit::SetInactiveCaretColor(const QColor& color) {
  inactiveCaretColor_ = color;
  RedrawData();
}

void TXHexEdit::SetVertScrollBar(bool shown) {
  setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TXHexEdit::SetHorzScrollBar(bool shown) {
  setHorizontalScrollBarPolicy(shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// One frame serves both properties: it is shown while either border_ or clientEdge_ is set.
// SetClientEdge therefore calls this again with the unchanged border_, after choosing the sunken
// or plain shadow.
void TXHexEdit::SetBorder(bool border) {
  border_ = border;
  setFrameShape(border_ || clientEdge_ ? QFrame::StyledPanel : QFrame::NoFrame);
}

void TXHexEdit::SetClientEdge(bool edge) {
  clientEdge_ = edge;
  setFrameShadow(clientEdge_ ? QFrame::Sunken : QFrame::Plain);
  SetBorder(border_);
}

// The menu has to follow at once, since a read-only document hides Cut, Paste and Delete.
void TXHexEdit::SetReadOnly(bool readOnly) {
  document_.ReadOnly = readOnly;
  UpdatePopupItems();
}

void TXHexEdit::SetFileName(const std::string& name) {
  if (name.empty()) {
    NewImage("Untitled", 0);
  } else {
    LoadBinaryFile(name);
  }
}

void TXHexEdit::SetDropFileEnable(bool enable) {
  // Drops arrive at the viewport.
  setAcceptDrops(enable);
  viewport()->setAcceptDrops(enable);
}

// A negative margin is ignored and the former one stays; the same holds for the left margin.
void TXHexEdit::SetPrintTopMargin(int pixels) {
  if (pixels >= 0) printTopMargin_ = pixels;
}

void TXHexEdit::SetPrintLeftMargin(int pixels) {
  if (pixels >= 0) printLeftMargin_ = pixels;
}

void TXHexEdit::SetMenuVisible(MenuItem item, bool visible) {
  if (item < 0 || item >= kMenuItems) return;
  menuVisible_[static_cast<std::size_t>(item)] = visible;
  UpdatePopupItems();
}

// --- State -------------------------------------------------------------------------------

int TXHexEdit::HorzPos() const { return horizontalScrollBar()->value(); }

int TXHexEdit::CaretRow() const { return FloorDiv(static_cast<std::int64_t>(document_.Caret()) - top_, BytesPerLine()); }

// Columns count from 1, and those of the text area follow those of the cells. With 16 bytes per
// line, top_ 0x100 and the caret at 0x123, inView is 35, the row 2 and the index 3: column 4 in
// the cells, 20 in the text. FloorDiv keeps the index from 0 to 15 for a caret above the view too.
int TXHexEdit::CaretColumn() const {
  const std::int64_t inView = static_cast<std::int64_t>(document_.Caret()) - top_;
  const int index = static_cast<int>(inView - static_cast<std::int64_t>(FloorDiv(inView, BytesPerLine())) * BytesPerLine());
  return 1 + index + (caretInText_ ? BytesPerLine() : 0);
}

// Gives -1 for a point outside the cells and for one behind the last byte. The mouse handlers, in
// contrast, limit such a point to the data size, where the caret may stand.
std::int32_t TXHexEdit::OffsetAt(const QPoint& point) const {
  HexHit hit;
  if (!layout_.HitTest(point.x(), point.y(), HorzPos(), hit)) return -1;
  const std::int64_t offset = top_ + static_cast<std::int64_t>(hit.row) * BytesPerLine() + hit.index;
  return offset < document_.DataSize() ? static_cast<std::int32_t>(offset) : -1;
}

// --- Operations --------------------------------------------------------------------------

void TXHexEdit::RedrawData() { viewport()->update(); }

// The end of a selection is its last byte, not the place behind it, so an empty image has nothing
// that could be selected.
void TXHexEdit::SelectAll() {
  if (document_.DataSize() == 0) return;
  document_.Select(0, document_.DataSize() - 1);
}

// The mode belongs to the session, so it holds for every editor of that session, while only this
// editor's handler is told.
bool TXHexEdit::ToggleInsertMode() {
  session_.InsertMode = !session_.InsertMode;
  if (OnChangeInputMode) OnChangeInputMode(*this, session_.InsertMode);
  return session_.InsertMode;
}

// Counts up through the modes and goes from omOctal back to omHex, so the enumerators must stay
// consecutive with these two at the ends.
TOffsetMode TXHexEdit::CycleOffsetMode() {
  SetOffsetMode(offsetMode_ == omOctal ? omHex : offsetMode_ + 1);
  return offsetMode_;
}

THexMode TXHexEdit::CycleHexMode() {
  SetHexMode(hexMode_ == hmBin ? hmHex : hexMode_ + 1);
  return hexMode_;
}

// Goes 2, 4, 8, 16 and back to 2; a width outside this series, such as 10, also leads to 2.
int TXHexEdit::CycleBytesPerLine() {
  const int bytes = BytesPerLine();
  SetBytesPerLine(bytes == 2 || bytes == 4 || bytes == 8 ? bytes * 2 : 2);
  return BytesPerLine();
}

// Besides raising the control, it repeats the undo, redo and selection state to the handlers, so
// that an owner serving several editors shows that of this one. A hidden control is neither raised
// nor given the focus.
void TXHexEdit::Activate() {
  Relayout();
  if (isVisible()) {
    raise();
    setFocus();
  }
  const THistory& history = document_.History();
  UndoRedoChanged(history.CanUndo(), history.CanRedo());
  SelectionChanged();
  if (OnActivate) OnActivate(*this);
}

bool TXHexEdit::LoadBinaryFile(const std::string& path) { return OpenImageFile(document_, session_.Ui(), path); }

bool TXHexEdit::SaveBinaryFile(const std::string& path) {
  return SaveImageFile(document_, session_.Ui(), path, Backup);
}

// --- The document's view -----------------------------------------------------------------

void TXHexEdit::ShowCaret() {
  // digitCount_ tells how many digits of the caret's cell have been typed. A caret that moves for
  // another reason than typing begins a new cell, while typing_ keeps the count through the
  // reports that TypeDigit itself causes.
  if (!typing_) digitCount_ = 0;
  const int bytes = BytesPerLine();
  const std::int32_t caret = document_.Caret();
  const std::int32_t rowStart = caret - caret % bytes;
  // Scrolls just far enough to bring the caret's row into view. With 16 bytes per line, 20 visible
  // rows and top_ 0, a caret at 0x150 has rowStart 336, which is not below 320, so the top becomes
  // 336 - 19 * 16 = 32 and the row is the last whole one.
  if (rowStart < top_) {
    SetTop(rowStart);
  } else if (static_cast<std::int64_t>(rowStart) >= top_ + static_cast<std::int64_t>(layout_.VisibleRows()) * bytes) {
    SetTop(rowStart - (layout_.VisibleRows() - 1) * bytes);
  }
  if (!layout_.HexVisible) caretInText_ = true;
  if (!layout_.TextVisible) caretInText_ = false;
  const int left = layout_.CellLeft(caretInText_, caret % bytes);
  const int width = layout_.CellWidth(caretInText_);
  QScrollBar& horizontal = *horizontalScrollBar();
  // To the left one cell more than needed is uncovered, to the right only the caret's cell.
  // QScrollBar limits values outside its range, so left - width may be negative.
  if (left < horizontal.value()) {
    horizontal.setValue(left - width);
  } else if (left + width > horizontal.value() + viewport()->width()) {
    horizontal.setValue(left + width - viewport()->width());
  }
  RestartBlink();
  if (OnMoveCaret) OnMoveCaret(*this, caret);
}

// The size decides the scroll range and the width of the offset column, so a redraw alone would
// not do.
void TXHexEdit::SizeChanged() {
  ImageChanged();
  Relayout();
}

void TXHexEdit::ImageChanged() {
  if (!typing_) digitCount_ = 0;
  RedrawData();
}

// top_ may be set directly here because Activate begins with Relayout, which brings the scroll bar
// into line with it.
void TXHexEdit::ImageStarted() {
  top_ = 0;
  horizontalScrollBar()->setValue(0);
  caretInText_ = !layout_.HexVisible;
  Activate();
}

void TXHexEdit::SelectionChanged() {
  UpdatePopupItems();
  if (OnChangeSelection) {
    OnChangeSelection(*this, document_.HasSelection(), document_.SelectionStart(), document_.SelectionEnd());
  }
  RedrawData();
}

void TXHexEdit::ModifiedChanged(bool modified) {
  if (OnModified) OnModified(*this, modified);
}

void TXHexEdit::UndoRedoChanged(bool enableUndo, bool enableRedo) {
  undoItem_->setEnabled(enableUndo);
  redoItem_->setEnabled(enableRedo);
  if (OnUndoRedo) OnUndoRedo(*this, enableUndo, enableRedo);
}

// After Yes the document's modified flag decides, not the result of the save: if the user cancels
// the file dialog the flag stays set, and the document is kept open.
bool TXHexEdit::ConfirmClose() {
  const DialogButton answer = session_.Ui().ShowMessage({"Save changes to " + document_.FileName + "?", "Warning",
                                                        DialogIcon::Warning,
                                                        {DialogButton::Yes, DialogButton::No, DialogButton::Cancel},
                                                        DialogButton::Yes});
  if (answer == DialogButton::Cancel) return false;
  if (answer == DialogButton::Yes) {
    SaveWithDialog(false);
    return !document_.Modified();
  }
  return true;
}

// --- Layout and scrolling ----------------------------------------------------------------

void TXHexEdit::Relayout() {
  const int bytes = BytesPerLine();
  // The widest offset the column shows is that of the row behind the last byte.
  const std::int64_t lastRow = document_.DataSize() - document_.DataSize() % bytes;
  // With 35 bytes and 16 per line, lastRow is 32. The base is added in 64 bits and the sum cut to
  // 32, so a high base wraps round: 0x7FFFFFF0 + 0x20 gives 0x80000010.
  const auto largest = static_cast<std::int32_t>(static_cast<std::uint32_t>(lastRow + document_.OffsetBaseAddress));
  const QFontMetrics offsetMetrics(offsetFont_), hexMetrics(hexFont_), textMetrics(textFont_);
  HexMetrics metrics;
  metrics.offsetWidth = offsetMetrics.horizontalAdvance(
      QString::fromStdString(offsetFormat_.WidthTemplate(offsetMode_, offsetSeparator_, largest)));
  metrics.cellWidth = hexMetrics.horizontalAdvance(QString::fromLatin1(CellWidthSample(hexMode_)));
  metrics.charWidth = textMetrics.horizontalAdvance(QLatin1Char('W'));
  // All three columns share one row height, that of the tallest font; painting centres the smaller
  // ones in it.
  metrics.rowHeight = std::max({offsetMetrics.height(), hexMetrics.height(), textMetrics.height()});
  // The order counts: ClampTop needs the newly arranged layout, and UpdateScrollBars uses the page
  // size of that layout and the corrected top_.
  layout_.Arrange(metrics, viewport()->height());
  top_ = layout_.ClampTop(top_, document_.DataSize());
  UpdateScrollBars();
  RedrawData();
}

void TXHexEdit::UpdateScrollBars() {
  // Changing a range or a value makes the scroll area call scrollContentsBy. Without this flag,
  // that call would set top_ from a bar that is only half set up.
  settingScroll_ = true;
  QScrollBar& vertical = *verticalScrollBar();
  const std::int32_t page = layout_.VertPage();
  // A range with a page maps to a maximum of range - page.
  vertical.setRange(0, std::max(0, document_.DataSize() - page));
  vertical.setPageStep(page);
  vertical.setSingleStep(BytesPerLine());
  vertical.setValue(top_);
  QScrollBar& horizontal = *horizontalScrollBar();
  const int width = viewport()->width();
  horizontal.setRange(0, std::max(0, layout_.HorzRange() - width));
  horizontal.setPageStep(std::max(1, width));
  horizontal.setSingleStep(10);
  settingScroll_ = false;
}

void TXHexEdit::SetTop(std::int32_t top) {
  top_ = layout_.ClampTop(top, document_.DataSize());
  settingScroll_ = true;
  verticalScrollBar()->setValue(top_);
  settingScroll_ = false;
  RedrawData();
}

// Only a scroll that comes from the bar itself changes top_. The vertical bar counts bytes, not
// rows, so its value goes through ClampTop first.
void TXHexEdit::scrollContentsBy(int /*dx*/, int /*dy*/) {
  if (!settingScroll_) top_ = layout_.ClampTop(verticalScrollBar()->value(), document_.DataSize());
  RedrawData();
}

void TXHexEdit::ScrollRows(int rows) {
  // In 64 bits, because top_ + step could pass the 32-bit range near the end of a very large
  // image; the limits below bring the sum back before the cast.
  const std::int64_t step = static_cast<std::int64_t>(rows) * BytesPerLine();
  if (rows > 0) {
    SetTop(static_cast<std::int32_t>(std::min<std::int64_t>(top_ + step, document_.DataSize() - 1)));
  } else {
    SetTop(static_cast<std::int32_t>(std::max<std::int64_t>(top_ + step, 0)));
  }
}

void TXHexEdit::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Relayout();
}

// --- Caret -------------------------------------------------------------------------------

void TXHexEdit::PlaceCaret(std::int32_t offset, bool inText) {
  // The area is set before the caret moves, because ShowCaret uses it to choose the cell it
  // scrolls to.
  caretInText_ = inText;
  document_.GoToOffset(offset);
}

void TXHexEdit::RestartBlink() {
  // A caret that has just moved is shown at once, and starting the running timer again gives it a
  // full phase before it goes off. Without the focus the timer stays stopped.
  caretShown_ = true;
  if (hasFocus()) blinkTimer_.start();
  RedrawData();
}

// --- Keys --------------------------------------------------------------------------------

bool TXHexEdit::focusNextPrevChild(bool next) {
  // Qt asks this before it delivers Tab as a key press. False keeps the focus here, and Tab then
  // reaches keyPressEvent, which changes the caret's area.
  if (WantTab) return false;
  return QAbstractScrollArea::focusNextPrevChild(next);
}

// The caret moves by the distance the view really moved: with a page of 320 bytes, top_ 512 and
// the caret at 533, they become 192 and 213. When the view already starts at 0, the caret goes to
// the first byte instead.
void TXHexEdit::PageUp() {
  if (top_ == 0) {
    document_.GoToOffset(0);
    return;
  }
  const std::int32_t before = top_;
  SetTop(top_ - layout_.VertPage());
  // The caret keeps its place on the screen.
  document_.GoToOffset(document_.Caret() - (before - top_));
}

// With less than a page between the caret and the end, the caret goes to the place behind the last
// byte. Otherwise it moves by as much as SetTop changed top_, which can be less than a page.
void TXHexEdit::PageDown() {
  const std::int32_t caret = document_.Caret();
  if (static_cast<std::int64_t>(caret) + layout_.VertPage() >= document_.DataSize()) {
    document_.GoToOffset(document_.DataSize());
    return;
  }
  const std::int32_t before = top_;
  SetTop(top_ + layout_.VertPage());
  document_.GoToOffset(caret + (top_ - before));
}

// Moves the caret for a navigation key and returns true; false leaves the key to the rest of
// keyPressEvent. The target may be as large as the data size, the place behind the last byte. With
// 16 bytes per line and the caret at 0x23, rowStart is 0x20, so Home goes there and End to 0x2F.
bool TXHexEdit::Navigate(int key, bool shift, bool ctrl) {
  const std::int32_t caret = document_.Caret();
  const std::int32_t size = document_.DataSize();
  const int bytes = BytesPerLine();
  const std::int64_t rowStart = caret - caret % bytes;
  std::int64_t target = caret;
  switch (key) {
    case Qt::Key_Left: target = caret - 1; break;
    case Qt::Key_Right: target = caret + 1; break;
    case Qt::Key_Up: target = caret - bytes; break;
    case Qt::Key_Down: target = static_cast<std::int64_t>(caret) + bytes; break;
    case Qt::Key_Home: target = ctrl ? 0 : rowStart; break;
    case Qt::Key_End: target = ctrl ? size : rowStart + bytes - 1; break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: break;
    default: return false;
  }
  // With Ctrl only Home and End are navigation; Ctrl with an arrow or page key is refused before
  // the caret or the selection is touched.
  if (ctrl && key != Qt::Key_Home && key != Qt::Key_End) return false;
  const bool extend = shift && !ctrl;
  // The anchor is taken before the caret moves, and only when no selection exists, so repeated
  // Shift+arrow keys stretch or shrink one selection from the same fixed end.
  if (extend && !document_.HasSelection()) selAnchor_ = caret;
  if (key == Qt::Key_PageUp) {
    PageUp();
  } else if (key == Qt::Key_PageDown) {
    PageDown();
  } else {
    document_.GoToOffset(static_cast<std::int32_t>(std::clamp<std::int64_t>(target, 0, size)));
  }
  if (extend) {
    document_.SelectBetween(selAnchor_, document_.Caret());
  } else if (document_.HasSelection()) {
    document_.ClearSelection();
  }
  return true;
}

void TXHexEdit::keyPressEvent(QKeyEvent* event) {
  const auto lock = document_.Lock();  // a running script may write the image
  // Other modifiers, above all the one Qt sets for keypad keys, are masked out, so that a keypad
  // arrow counts as plain. The comparisons below want exactly one modifier or none; Ctrl+Shift
  // matches none of them.
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  const bool shift = modifiers == Qt::ShiftModifier;
  const bool ctrl = modifiers == Qt::ControlModifier;
  const bool plain = modifiers == Qt::NoModifier;
  const int key = event->key();
  if ((plain || shift || ctrl) && Navigate(key, shift, ctrl)) return;
  if (plain) {
    switch (key) {
      case Qt::Key_Tab:
        if (layout_.HexVisible && layout_.TextVisible) caretInText_ = !caretInText_;
        document_.ClearSelection();
        // Going to the caret's own offset has it shown in its new area, scrolled into view if need
        // be.
        document_.GoToOffset(document_.Caret());
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (document_.HasSelection()) document_.ClearSelection();
        document_.GoToOffset(document_.Caret() + 1);
        return;
      case Qt::Key_Insert:
        ToggleInsertMode();
        if (document_.HasSelection()) document_.ClearSelection();
        return;
      case Qt::Key_Delete:
        Delete();
        return;
      case Qt::Key_Backspace:
        document_.Backspace();
        return;
      default: break;
    }
  }
  if ((ctrl && key == Qt::Key_C) || (ctrl && key == Qt::Key_Insert)) {
    Copy();
    return;
  }
  if ((ctrl && key == Qt::Key_V) || (shift && key == Qt::Key_Insert)) {
    Paste();
    return;
  }
  if (ctrl && key == Qt::Key_X) {
    Cut();
    return;
  }
  // Qt hands Enter, Tab, Backspace, Escape and Ctrl+letters over as text too: only a
  // printable character typed without Ctrl, Alt or Meta is typing.
  const QString text = event->text();
  if ((plain || shift) && text.size() == 1 && text.front().unicode() >= 32 && text.front().unicode() != 127) {
    TypeKey(text.front());
    return;
  }
  if (ctrl && (key == Qt::Key_Z || key == Qt::Key_Y)) {
    if (key == Qt::Key_Z) {
      document_.History().Undo();
    } else {
      document_.History().Redo();
    }
    RedrawData();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

// --- Editing commands --------------------------------------------------------------------

void TXHexEdit::TypeKey(QChar character) {
  const char16_t code = character.unicode();
  if (caretInText_) {
    // The text area takes Latin-1, one byte per character.
    if (code < 32 || document_.ReadOnly) return;
    if (code > 0xFF) {
      session_.Ui().Beep();
      return;
    }
    // TypeCharacter can call back into ShowCaret and ImageChanged; the flag tells them that the
    // change comes from typing.
    typing_ = true;
    document_.TypeCharacter(static_cast<std::uint8_t>(code), session_.InsertMode);
    typing_ = false;
    digitCount_ = 0;
    return;
  }
  const std::string& digits = HexDigits();
  // The range is tested before the cast to char and before code serves as an index into
  // kDigitValue.
  if (code > 0x7F || digits.find(static_cast<char>(code)) == std::string::npos) {
    session_.Ui().Beep();
    return;
  }
  // Both tables are indexed by hexMode_, so their order must follow the modes. The largest byte,
  // 255, is FF, 255, 377 or 11111111, which gives 2, 3, 3 or 8 digits per cell.
  static constexpr int kBase[] = {16, 10, 8, 2};
  static constexpr int kDigitsPerByte[] = {2, 3, 3, 8};
  const auto mode = static_cast<std::size_t>(hexMode_);
  typing_ = true;
  // digitCount_ is passed along so that successive key presses build up one byte; it must outlive
  // this call, unlike in the text area, where a single key makes a whole byte.
  const HexDocument::Typed typed = document_.TypeDigit(hextext::kDigitValue[code], kBase[mode], kDigitsPerByte[mode],
                                                       digitCount_, session_.InsertMode);
  typing_ = false;
  if (typed == HexDocument::Typed::TooLarge) session_.Ui().Beep();
}

void TXHexEdit::Delete() { document_.DeleteAtCaret(); }

void TXHexEdit::Copy() {
  // Without an active selection there is nothing to copy: the clipboard keeps what it holds.
  if (!document_.HasSelection()) return;
  const std::vector<std::uint8_t> bytes = document_.SelectedBytes();
  // setMimeData hands this object over to the clipboard, so it is not deleted here. It carries the
  // bytes twice: as text for other programs and as a block that Paste can read back exactly.
  auto* mime = new QMimeData;
  const std::string text = CopyText(bytes, caretInText_);
  mime->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  const std::vector<std::uint8_t> block = EncodeHexTextBlock(bytes);
  mime->setData(kHexTextMime, QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
  QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
  pasteItem_->setEnabled(true);
  if (OnPasteEnable) OnPasteEnable(*this);
}

// A read-only document is refused before Copy, so a cut that cannot take place leaves the
// clipboard alone. The copy has to come before the deletion, which removes the bytes it reads.
void TXHexEdit::Cut() {
  if (document_.ReadOnly || !document_.HasSelection()) return;
  Copy();
  document_.DeleteSelection();
}

void TXHexEdit::Paste() {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
  if (!mime || document_.ReadOnly) return;
  std::optional<std::vector<std::uint8_t>> bytes;
  // The control's own format comes first. Text serves when that format is absent or its block
  // cannot be decoded, and is then taken as one byte per character.
  if (mime->hasFormat(kHexTextMime)) {
    const QByteArray block = mime->data(kHexTextMime);
    bytes = DecodeHexTextBlock(std::vector<std::uint8_t>(block.begin(), block.end()));
  }
  if (!bytes && mime->hasText()) {
    const QByteArray text = mime->text().toLatin1();
    bytes.emplace(text.begin(), text.end());
  }
  if (bytes) document_.Paste(*bytes);
}

// An empty argument means the text on the clipboard. Text that ParseHexText does not accept gives
// false and leaves the document as it is.
bool TXHexEdit::PasteHex(const std::string& text) {
  if (document_.ReadOnly) return false;
  std::string source = text;
  if (source.empty()) source = QGuiApplication::clipboard()->text(QClipboard::Clipboard).toLatin1().toStdString();
  const std::optional<std::vector<std::uint8_t>> bytes = ParseHexText(source);
  return bytes && document_.Paste(*bytes);
}

// An empty pattern is answered with false and no message, even when showMessage is set.
bool TXHexEdit::Find(const std::vector<std::uint8_t>& pattern, bool matchCase, bool showMessage, bool forward) {
  if (pattern.empty()) return false;
  const bool found = document_.Find(pattern, matchCase, forward);
  if (!found && showMessage) ShowWarning(session_.Ui(), "String or Hex Data not Found");
  return found;
}

bool TXHexEdit::Replace(const std::vector<std::uint8_t>& pattern, bool matchCase,
                        const std::vector<std::uint8_t>& replacement, bool forward) {
  // Find leaves the match selected, and ReplaceSelection then works on that selection. When
  // nothing is found, && skips the replacement, and the beep follows the warning Find has shown.
  const bool replaced = Find(pattern, matchCase, true, forward) && document_.ReplaceSelection(replacement);
  if (!replaced) session_.Ui().Beep();
  return replaced;
}

std::int32_t TXHexEdit::ReplaceAll(const std::vector<std::uint8_t>& pattern, bool matchCase,
                                   const std::vector<std::uint8_t>& replacement) {
  if (document_.ReadOnly || pattern.empty() || replacement.empty()) {
    session_.Ui().Beep();
    return 0;
  }
  const std::int32_t count = document_.ReplaceAll(pattern, matchCase, replacement);
  ShowWarning(session_.Ui(), "String or Hex Data not Found");
  return count;
}

void TXHexEdit::Print() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, document_.HasSelection());
  if (dialog.exec() != QDialog::Accepted) return;
  PrintTo(printer, printer.printRange() == QPrinter::Selection);
}

bool TXHexEdit::PrintTo(QPrinter& printer, bool selectionOnly) {
  const std::int32_t size = document_.DataSize();
  if (size == 0) return false;
  // Printing a selection when there is none falls back to the whole image.
  const bool selection = selectionOnly && document_.HasSelection();
  const std::int32_t first = selection ? document_.SelectionStart() : 0;
  const std::int32_t last = selection ? document_.SelectionEnd() : size - 1;
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  const int top = std::min(printTopMargin_, page.height());
  painter.translate(std::min(printLeftMargin_, page.width()), top);
  // The font is bound to the printer, so that its size and the metrics below are in the printer's
  // resolution and not the screen's.
  painter.setFont(QFont(PrintFont, &printer));
  const QFontMetrics metrics = painter.fontMetrics();
  const int charWidth = metrics.horizontalAdvance(QLatin1Char('W'));
  const int gap = charWidth / 2;
  const int bytes = BytesPerLine();
  const auto largest = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(last) + document_.OffsetBaseAddress));
  const int offsetWidth = metrics.horizontalAdvance(
      QString::fromStdString(offsetFormat_.WidthTemplate(offsetMode_, offsetSeparator_, largest)));
  const int cellWidth = metrics.horizontalAdvance(QString::fromLatin1(CellWidthSample(hexMode_)));
  const int cellsLeft = offsetWidth + gap;
  // Integer division adds one gap after each full group: with groups of 4, cells 0 to 3 get none,
  // and cell 5 stands at 5 cell widths and 1 gap.
  const auto cellLeft = [&](int index) { return cellsLeft + index * cellWidth + index / HexGroup() * gap; };
  const int textLeft = cellLeft(bytes) + gap;
  const PrintPages pages(first, last, bytes, page.height() - top, metrics.height());
  for (int number = 0; number < pages.Count(); ++number) {
    if (number > 0) printer.newPage();
    for (int row = 0; row < pages.rowsPerPage; ++row) {
      const std::int64_t offset = pages.firstRow + number * pages.BytesPerPage() + static_cast<std::int64_t>(row) * bytes;
      if (offset > pages.lastRow) break;
      const int y = row * metrics.height() + metrics.ascent();
      const auto shown = static_cast<std::int32_t>(offset + document_.OffsetBaseAddress);
      std::string offsetText;
      if (offsetMode_ == omOctal) {
        // Printed octal offsets have eight digits.
        char digits[16];
        // A 32-bit value has at most 11 octal digits, so the buffer holds it with its end mark.
        // Shorter ones are padded: 0x1F becomes 00000037.
        std::snprintf(digits, sizeof digits, "%08o", static_cast<std::uint32_t>(shown));
        offsetText = digits + offsetSeparator_;
      } else {
        offsetText = offsetFormat_.Format(shown, offsetMode_, offsetSeparator_);
      }
      painter.drawText(0, y, QString::fromStdString(offsetText));
      // The limit is the image's size, not the end of the selection, so the last printed row can
      // go on past the selected bytes.
      for (int index = 0; index < bytes && offset + index < size; ++index) {
        const std::uint8_t value = document_.GetByte(static_cast<std::int32_t>(offset + index));
        painter.drawText(cellLeft(index), y, cellTexts_[value]);
        painter.drawText(textLeft + index * charWidth, y, QString(QChar(QLatin1Char(static_cast<char>(TextChar(value, textMaskChar_, false))))));
      }
    }
  }
  return painter.end();
}

void TXHexEdit::CopyTextDump() {
  if (!document_.HasSelection()) return;
  const std::string text = TextDump(document_, {&offsetFormat_, offsetMode_, hexMode_, offsetSeparator_, BytesPerLine(), textMaskChar_});
  QGuiApplication::clipboard()->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

// Beeps only when the document is read-only; a fill or swap that did nothing for another reason
// stays silent.
void TXHexEdit::Rewrite(bool done) {
  if (!done && document_.ReadOnly) session_.Ui().Beep();
}

void TXHexEdit::FillValue(std::uint8_t value) { Rewrite(document_.FillValue(value)); }
void TXHexEdit::FillCounter() { Rewrite(document_.FillCounter()); }
void TXHexEdit::FillRandom() {
  // The running clock gives each call its own starting value, so repeated fills differ.
  Rewrite(document_.FillRandom(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
}
void TXHexEdit::SwapBytes() { Rewrite(document_.SwapBytes()); }

// --- Mouse -------------------------------------------------------------------------------

void TXHexEdit::mousePressEvent(QMouseEvent* event) {
  const auto lock = document_.Lock();  // a running script may write the image
  setFocus(Qt::MouseFocusReason);
  HexHit hit;
  if (!layout_.HitTest(event->pos().x(), event->pos().y(), HorzPos(), hit)) return;
  const std::int64_t offset = top_ + static_cast<std::int64_t>(hit.row) * BytesPerLine() + hit.index;
  // A click behind the last byte puts the caret at the data size, where typing can go on.
  const auto caret = static_cast<std::int32_t>(std::min<std::int64_t>(offset, document_.DataSize()));
  const bool inSelection = document_.HasSelection() && caret >= document_.SelectionStart() &&
                           caret <= document_.SelectionEnd();
  PlaceCaret(caret, hit.inText);
  // Any button moves the caret, but only the left one goes on to touch the selection. A right
  // click thus keeps it for the popup menu's Cut, Copy and Delete.
  if (event->button() != Qt::LeftButton) return;
  // A press inside the selection starts moving it, so the selection must not be cleared here.
  // mouseReleaseEvent carries out the move.
  if (inSelection && DragAndDropEnable) {
    dragMoving_ = true;
    viewport()->setCursor(Qt::DragMoveCursor);
    return;
  }
  selecting_ = true;
  if (document_.HasSelection()) document_.ClearSelection();
  // Read back from the document after PlaceCaret, so the selection starts where the caret really
  // stands.
  selAnchor_ = document_.Caret();
}

// Serves both real mouse moves and the ticks of dragScrollTimer_. While the selection is being
// moved only the caret follows, marking the target; while selecting, the range from the anchor is
// renewed as well.
void TXHexEdit::FollowMouse(const QPoint& point) {
  HexHit hit;
  // Left of the cells the mouse still drags along the row's first byte.
  const int x = std::max(point.x(), layout_.Edge(1) - HorzPos());
  if (!layout_.HitTest(x, point.y(), HorzPos(), hit)) return;
  const std::int64_t offset = top_ + static_cast<std::int64_t>(hit.row) * BytesPerLine() + hit.index;
  PlaceCaret(static_cast<std::int32_t>(std::min<std::int64_t>(offset, document_.DataSize())), hit.inText);
  if (selecting_) document_.SelectBetween(selAnchor_, document_.Caret());
}

void TXHexEdit::mouseMoveEvent(QMouseEvent* event) {
  const auto lock = document_.Lock();  // a running script may write the image
  const std::int32_t under = OffsetAt(event->pos());
  viewport()->setToolTip(
      under < 0 ? QString()
                : QString::fromStdString(offsetFormat_.Format(under + document_.OffsetBaseAddress, offsetMode_, offsetSeparator_)));
  if (!selecting_ && !dragMoving_) return;
  // Above the viewport or below it the timer takes over the scrolling; back inside, it is stopped.
  scrollUp_ = event->pos().y() < 0;
  scrollDown_ = event->pos().y() >= viewport()->height();
  FollowMouse(event->pos());
  if (scrollUp_ || scrollDown_) {
    if (!dragScrollTimer_.isActive()) dragScrollTimer_.start();
  } else {
    dragScrollTimer_.stop();
  }
}

void TXHexEdit::mouseReleaseEvent(QMouseEvent* event) {
  const auto lock = document_.Lock();  // a running script may write the image
  if (event->button() != Qt::LeftButton) return;
  dragScrollTimer_.stop();
  scrollUp_ = scrollDown_ = false;
  if (dragMoving_) {
    dragMoving_ = false;
    viewport()->unsetCursor();
    // The move goes by way of the clipboard, as a cut and a paste would: the moved bytes
    // stay on it.
    if (!document_.ReadOnly) Copy();
    // The caret has followed the mouse during the drag, so its place is the target of the move.
    document_.MoveSelection(document_.Caret());
    if (document_.HasSelection()) document_.ClearSelection();
  }
  selecting_ = false;
  RestartBlink();
}

void TXHexEdit::wheelEvent(QWheelEvent* event) {
  const auto lock = document_.Lock();  // a running script may write the image
  // Qt counts 120 units for one notch, positive when the wheel turns away from the user. That
  // scrolls up, hence the changed sign: 240 gives ScrollRows(-2).
  const int notches = event->angleDelta().y() / 120;
  if (notches != 0) ScrollRows(-notches);
  event->accept();
}

void TXHexEdit::contextMenuEvent(QContextMenuEvent* event) {
  // The handler runs before the menu is updated, so menu settings it changes already count for
  // this popup.
  if (OnContextPopup) OnContextPopup(*this, event->pos().x(), event->pos().y());
  UpdatePopupItems();
  popup_->popup(event->globalPos());
}

// --- Focus -------------------------------------------------------------------------------

void TXHexEdit::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlink();
  // Set before OnGetFocus, so that the handler already finds this document as the session's
  // current one.
  session_.CurrentHexEditor = &document_;
  if (OnGetFocus) OnGetFocus(*this);
  ModifiedChanged(document_.Modified());
  // Another program may have filled the clipboard while the control was without focus, so it is
  // looked at again here. The formats asked for are the two that Paste can read.
  const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
  if (clipboard && (clipboard->hasText() || clipboard->hasFormat(kHexTextMime))) {
    pasteItem_->setEnabled(true);
    if (OnPasteEnable) OnPasteEnable(*this);
  }
}

void TXHexEdit::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blinkTimer_.stop();
  // Without the focus PaintCaret draws nothing, so this redraw removes the caret.
  RedrawData();
  if (OnKillFocus) OnKillFocus(*this);
}

// --- Dropped files -----------------------------------------------------------------------

void TXHexEdit::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* mime = event->mimeData();
  if (DropFileEnable() && mime->hasUrls() && mime->urls().front().isLocalFile()) event->acceptProposedAction();
}

void TXHexEdit::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void TXHexEdit::dropEvent(QDropEvent* event) {
  const QMimeData* mime = event->mimeData();
  if (!DropFileEnable() || !mime->hasUrls() || !mime->urls().front().isLocalFile()) return;
  // Only the first file counts; its name is taken whole.
  if (DropFile(ToStdString(mime->urls().front().toLocalFile()))) event->acceptProposedAction();
}

bool TXHexEdit::DropFile(const std::string& path) {
  // While a device operation or an emulation reads or writes the image, it stays.
  if (session_.HardwareBusy()) {
    session_.Ui().Beep();
    return false;
  }
  if (QFileInfo::exists(ToQString(path))) {
    // Asked before loading, since the new file replaces the image; a refusal leaves the document
    // as it is and rejects the drop.
    if (!CanClose()) return false;
    LoadBinaryFile(path);
  }
  if (OnDropFile) OnDropFile(*this, path);
  return true;
}

// --- Popup menu --------------------------------------------------------------------------

void TXHexEdit::BuildPopupMenu() {
  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("PopupMenu"));
  const auto item = [this](const char* name, const char* text) {
    QAction* action = popup_->addAction(QString::fromLatin1(text));
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  undoItem_ = item("Undo", "Undo");
  redoItem_ = item("Redo", "Redo");
  popup_->addSeparator();
  cutItem_ = item("Cut", "Cut");
  copyItem_ = item("Copy", "Copy");
  pasteItem_ = item("Paste", "Paste");
  deleteItem_ = item("Delete", "Delete");
  popup_->addSeparator();
  bytesPerLineItem_ = item("BytesPerLine", "Bytes per Line");
  popup_->addSeparator();
  newItem_ = item("New", "New");
  openItem_ = item("Open", "Open");
  saveItem_ = item("Save", "Save");
  saveAsItem_ = item("SaveAs", "SaveAs");
  popup_->addSeparator();
  printItem_ = item("Print", "Print");
  popup_->addSeparator();
  closeItem_ = item("Close", "Close");

  // Undo and Redo wait for UndoRedoChanged. Paste waits for Copy or for a focus that finds
  // something usable on the clipboard.
  undoItem_->setEnabled(false);
  redoItem_->setEnabled(false);
  pasteItem_->setEnabled(false);
  connect(printItem_, &QAction::triggered, this, [this] { Print(); });
  connect(cutItem_, &QAction::triggered, this, [this] { Cut(); });
  connect(copyItem_, &QAction::triggered, this, [this] { Copy(); });
  connect(pasteItem_, &QAction::triggered, this, [this] { Paste(); });

  connect(undoItem_, &QAction::triggered, this, [this] {
    document_.History().Undo();
    RedrawData();
  });
  connect(redoItem_, &QAction::triggered, this, [this] {
    document_.History().Redo();
    RedrawData();
  });
  connect(deleteItem_, &QAction::triggered, this, [this] { Delete(); });
  connect(bytesPerLineItem_, &QAction::triggered, this, [this] { CycleBytesPerLine(); });
  connect(newItem_, &QAction::triggered, this, [this] { NewImage("Untitled", 0); });
  connect(openItem_, &QAction::triggered, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this);
    if (!path.isEmpty()) LoadBinaryFile(ToStdString(path));
  });
  connect(saveItem_, &QAction::triggered, this, [this] { SaveWithDialog(false); });
  connect(saveAsItem_, &QAction::triggered, this, [this] { SaveWithDialog(true); });
  // The control does not close itself; it only tells its owner.
  connect(closeItem_, &QAction::triggered, this, [this] {
    if (OnClose) OnClose(*this);
  });
  UpdatePopupItems();
}

// Decides which items show, from the owner's menu settings and ReadOnly, and enables the three
// that need a selection. Whether Undo, Redo and Paste are enabled is settled elsewhere and left
// alone here.
void TXHexEdit::UpdatePopupItems() {
  const bool readOnly = document_.ReadOnly;
  undoItem_->setVisible(MenuVisible(MenuUndoRedo));
  redoItem_->setVisible(MenuVisible(MenuUndoRedo));
  cutItem_->setVisible(MenuVisible(MenuCutCopyPaste) && !readOnly);
  copyItem_->setVisible(MenuVisible(MenuCutCopyPaste));
  pasteItem_->setVisible(MenuVisible(MenuCutCopyPaste) && !readOnly);
  deleteItem_->setVisible(MenuVisible(MenuDelete) && !readOnly);
  bytesPerLineItem_->setVisible(MenuVisible(MenuBytesPerLine));
  newItem_->setVisible(MenuVisible(MenuNew));
  openItem_->setVisible(MenuVisible(MenuOpen));
  saveItem_->setVisible(MenuVisible(MenuSave));
  saveAsItem_->setVisible(MenuVisible(MenuSaveAs));
  printItem_->setVisible(MenuVisible(MenuPrint));
  closeItem_->setVisible(MenuVisible(MenuClose));
  for (QAction* action : {cutItem_, copyItem_, deleteItem_}) action->setEnabled(document_.HasSelection());
}

bool TXHexEdit::SaveWithDialog(bool askName) {
  const bool untitled = IsUntitledName(document_.FileName);
  // An untitled document has no file of its own to go to, so a name is asked for even on a plain
  // Save.
  if (!askName && !untitled) return SaveBinaryFile("");
  const std::string initial = untitled ? std::string() : document_.FileName;
  // The overwrite question is the program's own (SaveImageFile).
  const std::string path =
      ChosenSaveName(session_.Ui().AskSaveFileName({"", kImageSaveFilter, initial}), kImageSaveFilter);
  // The test for an empty path is needed because SaveBinaryFile with an empty name is the plain
  // Save used above; a cancelled dialog must not set that off.
  return !path.empty() && SaveBinaryFile(path);
}

// --- Painting ----------------------------------------------------------------------------

void TXHexEdit::paintEvent(QPaintEvent* event) {
  const auto lock = document_.Lock();  // a running script may resize or write the image
  QPainter painter(viewport());
  const QRect dirty = event->rect();
  painter.fillRect(dirty, bgColor_);
  const int bytes = BytesPerLine();
  const int rows = layout_.VisibleRows();
  const std::int32_t size = document_.DataSize();
  // The number of image bytes in view: with top_ 0x100 and a size of 0x10A it is 10, however many
  // rows fit. It cannot fall below 0 when the image has just shrunk.
  const std::int64_t shown = std::clamp<std::int64_t>(size - static_cast<std::int64_t>(top_), 0,
                                                      static_cast<std::int64_t>(bytes) * rows);
  if (OnDrawGrid) OnDrawGrid(*this, top_, static_cast<std::int32_t>(shown));

  const int rowHeight = layout_.Metrics().rowHeight;
  // The rows the dirty region touches, the partly shown one below the last whole row too.
  const int firstRow = std::max(0, (dirty.top() - HexLayout::kTopMargin) / rowHeight);
  const int lastRow = std::min(rows, (dirty.bottom() - HexLayout::kTopMargin) / rowHeight);
  // From here on, x counts from the unscrolled left edge, as the layout does. The background above
  // is filled first because the dirty rectangle is in viewport coordinates.
  painter.translate(-HorzPos(), 0);
  const std::uint8_t* image = document_.Data();
  const bool sel = document_.HasSelection();
  const std::int32_t selStart = document_.SelectionStart(), selEnd = document_.SelectionEnd();
  const auto rowOffset = [&](int row) { return static_cast<std::int64_t>(top_) + static_cast<std::int64_t>(row) * bytes; };
  // Centres a font in the common row height: with a row of 16, a font height of 13 and an ascent
  // of 10, the baseline lies 1 + 10 = 11 pixels below the row's top.
  const auto baseline = [&](const QFont& font, int row) {
    const QFontMetrics metrics(font);
    return layout_.RowTop(row) + (rowHeight - metrics.height()) / 2 + metrics.ascent();
  };

  if (layout_.OffsetVisible) {
    painter.setFont(offsetFont_);
    painter.setPen(offsetColor_);
    for (int row = firstRow; row <= lastRow; ++row) {
      const std::int64_t offset = rowOffset(row);
      // A row that starts exactly at the size still gets its offset: 32 bytes at 16 per line show
      // a third offset, 32, for the row where the caret can stand behind the last byte.
      if (offset > size) break;
      const auto value = static_cast<std::int32_t>(offset);
      if (OnDrawOffset) OnDrawOffset(*this, value, painter);
      const std::string text = offsetFormat_.Format(value + document_.OffsetBaseAddress, offsetMode_, offsetSeparator_);
      painter.drawText(HexLayout::kLeftMargin, baseline(offsetFont_, row), QString::fromStdString(text));
    }
  }

  const auto paintArea = [&](bool inText) {
    const QFont& font = inText ? textFont_ : hexFont_;
    const QColor& color = inText ? textColor_ : hexColor_;
    const auto& texts = inText ? charTexts_ : cellTexts_;
    const auto& handler = inText ? OnDrawText : OnDrawHex;
    const int width = layout_.CellWidth(inText);
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetrics metrics(font);
    for (int row = firstRow; row <= lastRow; ++row) {
      const int y = layout_.RowTop(row);
      const int textY = y + (rowHeight - metrics.height()) / 2 + metrics.ascent();
      for (int index = 0; index < bytes; ++index) {
        const std::int64_t offset = rowOffset(row) + index;
        // Offsets only grow from here, so the whole area is finished, not just this row.
        if (offset >= size) return;
        const auto at = static_cast<std::int32_t>(offset);
        const std::uint8_t value = image[at];
        const int x = layout_.CellLeft(inText, index);
        const bool selected = sel && at >= selStart && at <= selEnd;
        if (selected) {
          // Neighbouring selected cells join across the gap between them.
          const int right = inText || index + 1 == bytes || at == selEnd ? x + width : layout_.CellLeft(false, index + 1);
          painter.fillRect(x, y, right - x, rowHeight, highLightColor_);
          painter.setPen(highLightTextColor_);
        }
        // Called between background and character, so that what the handler paints lies beneath
        // the text.
        if (handler) handler(*this, at, value, painter);
        painter.drawText(x, textY, texts[value]);
        // The next cell may be unselected and expects the area's own colour.
        if (selected) painter.setPen(color);
      }
    }
  };
  if (layout_.HexVisible) paintArea(false);
  if (layout_.TextVisible) paintArea(true);
  // Comes last, because the caret inverts what has already been painted.
  PaintCaret(painter);
}

// The rectangle is in unscrolled coordinates and fits a painter already shifted by HorzPos, as in
// paintEvent.
QRect TXHexEdit::CellRect(bool inText, std::int32_t offset) const {
  const int bytes = BytesPerLine();
  const int row = FloorDiv(static_cast<std::int64_t>(offset) - top_, bytes);
  return QRect(layout_.CellLeft(inText, offset % bytes), layout_.RowTop(row), layout_.CellWidth(inText),
               layout_.Metrics().rowHeight);
}

void TXHexEdit::PaintCaret(QPainter& painter) {
  if (!hasFocus()) return;
  const int row = CaretRow();
  // A row equal to VisibleRows is let through: it is the partly shown one below the last whole
  // row.
  if (row < 0 || row > layout_.VisibleRows()) return;
  const std::int32_t caret = document_.Caret();
  // Marks the same byte in the area without the caret, so both areas have to be visible. This mark
  // does not blink; caretShown_ is tested only after it.
  if (layout_.HexVisible && layout_.TextVisible && inactiveCaret_ != icNone) {
    const QRect shadow = CellRect(!caretInText_, caret);
    switch (inactiveCaret_) {
      case icFrame:
      case icDotFrame:
        painter.setPen(QPen(inactiveCaretColor_, 1, inactiveCaret_ == icDotFrame ? Qt::DotLine : Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        // With a pen one pixel wide, drawRect covers one pixel more than the given width and
        // height; the adjustment keeps the frame inside the cell.
        painter.drawRect(shadow.adjusted(0, 0, -1, -1));
        break;
      case icUnderLine:
        // White drawn in difference mode inverts the colours beneath, so the mark shows on normal
        // and selected cells alike.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(shadow.left(), shadow.bottom() - 1, shadow.width(), 2, Qt::white);
        break;
      default:
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(shadow.adjusted(1, 1, 0, 0), Qt::white);
        break;
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  if (!caretShown_) return;
  const QRect cell = CellRect(caretInText_, caret);
  painter.setCompositionMode(QPainter::CompositionMode_Difference);
  // The bar is two pixels wide and straddles the cell's left edge.
  painter.fillRect(cell.left() - 1, cell.top(), 2, cell.height(), Qt::white);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

}  // namespace tormix
