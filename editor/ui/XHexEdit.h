#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editor/DocumentFiles.h"
#include "editor/HexDocument.h"
#include "editor/HexFormat.h"
#include "editor/HexLayout.h"
#include "session/Session.h"

class QAction;
class QMenu;
class QPainter;
class QPrinter;

namespace tormix {

// Style of the shadow caret that marks the caret's byte in the area without the focus.
enum TICaret : int { icFrame, icDotFrame, icUnderLine, icNone, icInvertRectangle };

// The hex editor control: one memory image shown as rows of an offset column, a cell area
// and a text area, with a caret, a selection, scrolling, a popup menu and file drop. The
// document owns the bytes, the caret, the selection and the undo history; the control is
// its view, lays it out through HexLayout and tells its window what changed through the
// On... events.
class TXHexEdit : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TXHexEdit(Session& session, QWidget* parent = nullptr);
  ~TXHexEdit() override;
  TXHexEdit(const TXHexEdit&) = delete;
  TXHexEdit& operator=(const TXHexEdit&) = delete;

  HexDocument& Document() { return document_; }
  // The same document for a reader on another thread (a script), which keeps it for its
  // call even when the control is closed meanwhile.
  std::shared_ptr<HexDocument> SharedDocument() const { return image_; }
  const HexLayout& Layout() const { return layout_; }

  // --- Properties ------------------------------------------------------------------------
  bool OffsetVisible() const { return layout_.OffsetVisible; }
  void SetOffsetVisible(bool visible);
  bool HexVisible() const { return layout_.HexVisible; }
  void SetHexVisible(bool visible);
  bool TextVisible() const { return layout_.TextVisible; }
  void SetTextVisible(bool visible);
  TOffsetMode OffsetMode() const { return offsetMode_; }
  void SetOffsetMode(int mode);
  THexMode HexMode() const { return hexMode_; }
  void SetHexMode(int mode);
  // The characters this control's cells and offsets are typed with.
  const std::string& HexDigits() const { return HexModeDigits(hexMode_); }
  const std::string& OffsetDigitSet() const { return OffsetModeDigits(offsetMode_); }
  int OffsetDigits() const { return offsetFormat_.Digits(); }
  void SetOffsetDigits(int digits);
  const std::string& OffsetSeparator() const { return offsetSeparator_; }
  void SetOffsetSeparator(const std::string& separator);
  std::int32_t OffsetBaseAddress() const { return document_.OffsetBaseAddress; }
  void SetOffsetBaseAddress(std::int32_t base);
  int BytesPerLine() const { return layout_.BytesPerLine(); }
  void SetBytesPerLine(int bytes);
  int HexGroup() const { return layout_.HexGroup(); }
  void SetHexGroup(int cells);
  int HexGap() const { return layout_.HexGap(); }
  void SetHexGap(int pixels);
  int HexPos() const { return layout_.HexPos(); }
  void SetHexPos(int pixels);
  int TextPos() const { return layout_.TextPos(); }
  void SetTextPos(int pixels);
  char TextMaskChar() const { return textMaskChar_; }
  void SetTextMaskChar(char mask);
  bool TextAllChars() const { return textAllChars_; }
  void SetTextAllChars(bool all);
  const QFont& HexFont() const { return hexFont_; }
  void SetHexFont(const QFont& font);
  const QFont& TextFont() const { return textFont_; }
  void SetTextFont(const QFont& font);
  const QFont& OffsetFont() const { return offsetFont_; }
  void SetOffsetFont(const QFont& font);
  // The colours of the three fonts.
  QColor HexColor() const { return hexColor_; }
  void SetHexColor(const QColor& color);
  QColor TextColor() const { return textColor_; }
  void SetTextColor(const QColor& color);
  QColor OffsetColor() const { return offsetColor_; }
  void SetOffsetColor(const QColor& color);
  QFont PrintFont;
  QColor BGColor() const { return bgColor_; }
  void SetBGColor(const QColor& color);
  QColor HighLightColor() const { return highLightColor_; }
  void SetHighLightColor(const QColor& color);
  QColor HighLightTextColor() const { return highLightTextColor_; }
  void SetHighLightTextColor(const QColor& color);
  TICaret InactiveCaret() const { return inactiveCaret_; }
  void SetInactiveCaret(int style);
  QColor InactiveCaretColor() const { return inactiveCaretColor_; }
  void SetInactiveCaretColor(const QColor& color);
  bool VertScrollBar() const { return verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff; }
  void SetVertScrollBar(bool shown);
  bool HorzScrollBar() const { return horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff; }
  void SetHorzScrollBar(bool shown);
  bool Border() const { return border_; }
  void SetBorder(bool border);
  bool ClientEdge() const { return clientEdge_; }
  void SetClientEdge(bool edge);
  bool WantTab = true;
  bool ReadOnly() const { return document_.ReadOnly; }
  void SetReadOnly(bool readOnly);
  std::int32_t MaxUndo() const { return document_.MaxUndo(); }
  void SetMaxUndo(std::int32_t depth) { document_.SetMaxUndo(depth); }
  const std::string& FileName() const { return document_.FileName; }
  // A name loads that file; an empty one starts a new one-byte image "Untitled".
  void SetFileName(const std::string& name);
  BackupSettings Backup;
  bool DropFileEnable() const { return acceptDrops(); }
  void SetDropFileEnable(bool enable);
  bool DragAndDropEnable = false;
  int PrintTopMargin() const { return printTopMargin_; }
  void SetPrintTopMargin(int pixels);
  int PrintLeftMargin() const { return printLeftMargin_; }
  void SetPrintLeftMargin(int pixels);
  // Visibility of the popup items of the same names.
  enum MenuItem : int {
    MenuUndoRedo, MenuCutCopyPaste, MenuDelete, MenuBytesPerLine, MenuNew, MenuOpen, MenuSave, MenuSaveAs,
    MenuPrint, MenuClose, kMenuItems
  };
  bool MenuVisible(MenuItem item) const { return menuVisible_[static_cast<std::size_t>(item)]; }
  void SetMenuVisible(MenuItem item, bool visible);
  QMenu& PopupMenu() const { return *popup_; }

  // --- State -----------------------------------------------------------------------------
  std::int32_t TopOffset() const { return top_; }
  int HorzPos() const;
  // The caret's area: the text area, or the cell area.
  bool CaretInText() const { return caretInText_; }
  // Screen row of the caret (may lie outside the visible rows once scrolled away) and its
  // column: 1 .. BytesPerLine in the cells, BytesPerLine + 1 .. 2 x BytesPerLine in the text.
  int CaretRow() const;
  int CaretColumn() const;
  // The offset under a point of the client area, -1 outside the image or over the offsets.
  std::int32_t OffsetAt(const QPoint& point) const;

  // --- Operations ------------------------------------------------------------------------
  void GoToOffset(std::int32_t offset) { document_.GoToOffset(offset); }
  void RedrawData();
  void SelectAll();
  bool ToggleInsertMode();
  TOffsetMode CycleOffsetMode();
  THexMode CycleHexMode();
  int CycleBytesPerLine();
  void Activate();
  bool LoadBinaryFile(const std::string& path);
  // Saves to `path`, or in place when it is empty.
  bool SaveBinaryFile(const std::string& path);
  void NewImage(const std::string& name, std::int32_t high) { document_.NewImage(name, high); }

  // --- Editing commands ------------------------------------------------------------------
  // Digits typed into the byte at the caret.
  int DigitCount() const { return digitCount_; }
  // One typed character: a digit of the cell mode in the cell area (others beep), a
  // character of code 32 or more in the text area.
  void TypeKey(QChar character);
  void Delete();
  // Both need an active selection; Cut not on a read-only document.
  void Cut();
  void Copy();
  void Paste();
  // Inserts the bytes hexadecimal text (the clipboard's when empty) gives; false when it
  // gives none or is no hexadecimal text.
  bool PasteHex(const std::string& text);
  // The search of the document; without a match the warning "String or Hex Data not
  // Found" when showMessage.
  bool Find(const std::vector<std::uint8_t>& pattern, bool matchCase, bool showMessage, bool forward);
  // A beep when nothing was replaced.
  bool Replace(const std::vector<std::uint8_t>& pattern, bool matchCase, const std::vector<std::uint8_t>& replacement,
               bool forward);
  // Every match from the first byte on; the last, failing search shows the warning.
  std::int32_t ReplaceAll(const std::vector<std::uint8_t>& pattern, bool matchCase,
                          const std::vector<std::uint8_t>& replacement);
  // Asks for a printer (offering the selection when there is one) and prints.
  void Print();
  // Prints the image, or only the rows of the selection, in PrintFont inside the margins.
  bool PrintTo(QPrinter& printer, bool selectionOnly);
  // The selected rows as text on the clipboard ("Copy As Text").
  void CopyTextDump();
  // Refused with a beep on a read-only document.
  void FillValue(std::uint8_t value);
  void FillCounter();
  void FillRandom();
  void SwapBytes();
  bool CanClose() { return document_.CanClose(); }
  // Save (in place; a name is asked for an untitled document) or Save As (a name is
  // always asked, through the session's save dialog). False when the user cancelled the
  // name or the save failed.
  bool SaveWithDialog(bool askName);

  // --- Events (all carry the control) ----------------------------------------------------
  std::function<void(TXHexEdit&, bool modified)> OnModified;
  std::function<void(TXHexEdit&, bool sel, std::int32_t startSel, std::int32_t endSel)> OnChangeSelection;
  std::function<void(TXHexEdit&, std::int32_t offset)> OnMoveCaret;
  std::function<void(TXHexEdit&, bool insert)> OnChangeInputMode;
  std::function<void(TXHexEdit&, bool enableUndo, bool enableRedo)> OnUndoRedo;
  std::function<void(TXHexEdit&)> OnGetFocus;
  std::function<void(TXHexEdit&)> OnKillFocus;
  std::function<void(TXHexEdit&)> OnActivate;
  std::function<void(TXHexEdit&)> OnPasteEnable;
  std::function<void(TXHexEdit&)> OnClose;
  std::function<void(TXHexEdit&, std::int32_t offset, std::int32_t pageSize)> OnDrawGrid;
  std::function<void(TXHexEdit&, std::int32_t offset, QPainter& dc)> OnDrawOffset;
  std::function<void(TXHexEdit&, std::int32_t offset, std::uint8_t data, QPainter& dc)> OnDrawHex;
  std::function<void(TXHexEdit&, std::int32_t offset, std::uint8_t data, QPainter& dc)> OnDrawText;
  std::function<void(TXHexEdit&, const std::string& fileName)> OnDropFile;
  std::function<void(TXHexEdit&, int x, int y)> OnContextPopup;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // What the document tells its view.
  class DocumentListener;
  void ShowCaret();
  void SizeChanged();
  void ImageStarted();
  void SelectionChanged();
  void ModifiedChanged(bool modified);
  void UndoRedoChanged(bool enableUndo, bool enableRedo);
  bool ConfirmClose();

  // A change of the image that typing did not make: the next digit starts a new byte.
  void ImageChanged();
  // A fill or swap; a beep when the document refused it.
  void Rewrite(bool done);
  void BuildPopupMenu();
  void UpdatePopupItems();
  // Measures the fonts and lays the control out again.
  void Relayout();
  void UpdateScrollBars();
  void SetTop(std::int32_t top);
  void ScrollRows(int rows);
  // Places the caret in an area, on the area that is shown.
  void PlaceCaret(std::int32_t offset, bool inText);
  void RestartBlink();
  // The navigation keys; false for a key that is none.
  bool Navigate(int key, bool shift, bool ctrl);
  void PageUp();
  void PageDown();
  void FollowMouse(const QPoint& point);
  bool DropFile(const std::string& path);

  void PaintRow(QPainter& painter, int row);
  void PaintCaret(QPainter& painter);
  QRect CellRect(bool inText, std::int32_t offset) const;

  Session& session_;
  std::shared_ptr<HexDocument> image_ = std::make_shared<HexDocument>();
  HexDocument& document_ = *image_;
  std::unique_ptr<DocumentListener> listener_;
  HexLayout layout_;
  HexOffsetFormat offsetFormat_;
  TOffsetMode offsetMode_ = omHex;
  THexMode hexMode_ = hmHex;
  std::string offsetSeparator_ = ":";
  char textMaskChar_ = '.';
  bool textAllChars_ = false;
  QFont hexFont_, textFont_, offsetFont_;
  QColor hexColor_ = Qt::black, textColor_ = Qt::black, offsetColor_ = Qt::black;
  QColor bgColor_ = Qt::white;
  QColor highLightColor_, highLightTextColor_;
  TICaret inactiveCaret_ = icFrame;
  QColor inactiveCaretColor_ = QColor(192, 192, 192);
  bool border_ = false;
  bool clientEdge_ = false;
  int printTopMargin_ = 300;
  int printLeftMargin_ = 300;
  std::array<bool, kMenuItems> menuVisible_;

  // The texts of the 256 bytes for the current mode and mask, rebuilt when those change.
  std::array<QString, 256> cellTexts_;
  std::array<QString, 256> charTexts_;

  std::int32_t top_ = 0;
  bool caretInText_ = false;
  std::int32_t selAnchor_ = 0;
  bool selecting_ = false;
  bool dragMoving_ = false;
  bool scrollUp_ = false;
  bool scrollDown_ = false;
  bool caretShown_ = true;
  int digitCount_ = 0;
  bool typing_ = false;
  bool settingScroll_ = false;
  QTimer blinkTimer_;
  QTimer dragScrollTimer_;

  QMenu* popup_;
  QAction* undoItem_;
  QAction* redoItem_;
  QAction* cutItem_;
  QAction* copyItem_;
  QAction* pasteItem_;
  QAction* deleteItem_;
  QAction* bytesPerLineItem_;
  QAction* newItem_;
  QAction* openItem_;
  QAction* saveItem_;
  QAction* saveAsItem_;
  QAction* printItem_;
  QAction* closeItem_;
};

}  // namespace tormix
