#pragma once

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/undoredo.h"

namespace tormix {

// Raised when the image cannot grow to the size asked for; the image keeps its size.
class ImageAllocationError : public std::runtime_error {
 public:
  ImageAllocationError() : std::runtime_error("Out of memory") {}
};

// What a view of the document is told, and the one question it answers. The document
// itself never paints, scrolls or asks the user anything.
class HexDocumentListener {
 public:
  virtual ~HexDocumentListener() = default;
  // Repaint the visible rows from the current bytes.
  virtual void RedrawData() {}
  // The caret moved through GoToOffset: scroll so that it is visible, redraw if scrolled.
  virtual void ShowCaret() {}
  // DataSize changed: the scroll range follows it.
  virtual void SizeChanged() {}
  // NewImage started a document: scroll positions back to 0, lay the control out anew.
  virtual void ImageStarted() {}
  // The selection was set or cleared.
  virtual void SelectionChanged() {}
  // SetModified was called (OnModified).
  virtual void ModifiedChanged(bool /*modified*/) {}
  // The undo history changed: what Undo and Redo can do now (OnUndoRedo).
  virtual void OnUndoRedo(bool /*enableUndo*/, bool /*enableRedo*/) {}
  // The document is modified and about to close: ask whether to save it (and save it).
  // True when it may close.
  virtual bool ConfirmClose() = 0;
};

// The memory image of one document: the bytes every device operation reads into and
// programs from, with the caret and selection that the editing commands and the undo
// history work on. Offsets are zero-based; a device module maps its addresses itself.
class HexDocument {
 public:
  // Without a limit the image may grow to any size a signed 32-bit offset can address;
  // a limit (in bytes) stands in for the memory a machine has.
  HexDocument() : HexDocument(kNoLimit) {}
  explicit HexDocument(std::int64_t capacityLimit);
  // The history holds on to its document.
  HexDocument(const HexDocument&) = delete;
  HexDocument& operator=(const HexDocument&) = delete;

  // --- The image ---------------------------------------------------------------------

  // DataSize becomes high + 1. The storage grows to exactly that when it is smaller and
  // never shrinks: bytes behind a shrunken end come back when it grows again, bytes beyond
  // the storage so far start as 0x00. Does not redraw or change Modified; a selection that
  // reaches past the new end is cleared, so no command is handed bytes that are gone.
  // Throws ImageAllocationError (DataSize unchanged) when the storage cannot grow and
  // std::invalid_argument for high < -1.
  void SetLastAddress(std::int32_t high);
  std::int32_t DataSize() const { return dataSize_; }
  // The bytes behind DataSize are kept storage, not part of the image.
  std::int64_t Capacity() const { return static_cast<std::int64_t>(data_.size()); }

  // 0 outside 0 .. DataSize - 1.
  std::uint8_t GetByte(std::int32_t offset) const;
  // Ignored outside 0 .. DataSize - 1. Records no undo step, leaves Modified alone and
  // does not redraw; device operations and scripts write through ReadOnly.
  void SetByte(std::int32_t offset, std::uint8_t value);
  // Direct access to bytes 0 .. DataSize - 1 for loops over a whole range.
  const std::uint8_t* Data() const { return data_.data(); }
  std::uint8_t* Data() { return data_.data(); }

  bool Modified() const { return modified_; }
  // Sets the flag and tells the listener (OnModified), even when it did not change.
  void SetModified(bool modified);

  // Starts a document: the name, an image of high + 1 bytes, the caret on the first byte,
  // no selection, not modified, an empty undo history.
  void NewImage(const std::string& name, std::int32_t high);

  // A zeroed buffer for an image of `size` bytes, for a load that fills it before the
  // document gives up its own image. ImageAllocationError beyond the capacity limit or the
  // memory.
  std::vector<std::uint8_t> NewBuffer(std::int64_t size) const;
  // Starts a document, as NewImage does, on the bytes of `image` (from NewBuffer).
  void SwapInImage(const std::string& name, std::vector<std::uint8_t>& image);

  // Moves the to - from + 1 bytes that began at `from` so that they begin at `dest`, the
  // image resized to end behind them (DataSize = dest + to - from + 1). With from =
  // offset + n, to = DataSize - 1, dest = offset it removes n bytes at offset; with from =
  // offset, dest = offset + n it opens a gap of n bytes there (holding what stood there).
  // std::invalid_argument for a range outside the image.
  void MoveBlock(std::int32_t from, std::int32_t to, std::int32_t dest);

  // The user's edits: each records its undo step and marks the document modified; neither
  // works on a ReadOnly document (false then).
  // Removes the selected bytes and puts the caret where they began; false without one.
  bool DeleteSelection();
  // Moves the selected bytes so that they stand before the byte that stood at `target`
  // (0 .. DataSize), in two steps, and clears the selection. A target inside the selection
  // or at its end leaves everything as it is (false).
  bool MoveSelection(std::int32_t target);

  // Removes the selection, or else the byte at the caret (Delete); false when nothing went.
  bool DeleteAtCaret();
  // Removes the selection, or else the byte before the caret, which moves onto it.
  bool Backspace();

  // Typing. A digit `value` (0 .. base - 1) into the cell at the caret, `digitCount` the
  // digits typed into that byte so far (the view keeps it): the first digit replaces the
  // selection, inserts (`insert`, the program's insert mode, or behind the last byte) or
  // overwrites; further digits shift into the same byte until it has `digitsPerByte` of
  // them and the caret moves on.
  enum class Typed { Done, Refused, TooLarge };
  Typed TypeDigit(int value, int base, int digitsPerByte, int& digitCount, bool insert);
  // A character of the text area: one whole byte, as a first digit is, and the caret moves
  // on. Codes below 32 are no characters.
  bool TypeCharacter(std::uint8_t value, bool insert);

  // Inserts `bytes` in place of the selection, or at the caret, and selects them. Nothing
  // to paste changes nothing (false).
  bool Paste(const std::vector<std::uint8_t>& bytes);
  // The selected bytes (none without a selection).
  std::vector<std::uint8_t> SelectedBytes() const;

  // The fills and the swap work on the selection (clamped to the image), each as one step.
  bool FillValue(std::uint8_t value);
  bool FillCounter();
  bool FillRandom(std::uint32_t seed);
  // Exchanges the bytes of each whole pair of the selection; an odd last byte stays.
  bool SwapBytes();

  // Searches from the byte behind the caret (forward) or before it (backward) and selects
  // the match, the caret on its first byte. Without one the caret goes to the end searched
  // towards. An empty pattern finds nothing and moves nothing.
  bool Find(const std::vector<std::uint8_t>& pattern, bool matchCase, bool forward);
  // The selection (a match Find selected) replaced by `replacement` as one step and shown
  // selected, the caret at its start. False without a selection, for an empty
  // replacement or on a ReadOnly document.
  bool ReplaceSelection(const std::vector<std::uint8_t>& replacement);
  // Replaces every match from the first byte on in one pass, each search behind the
  // replacement before it, so inserted bytes are never searched again; one step each.
  // Returns how many; the caret ends behind the last byte.
  std::int32_t ReplaceAll(const std::vector<std::uint8_t>& pattern, bool matchCase,
                          const std::vector<std::uint8_t>& replacement);

  std::string FileName;
  std::int32_t OffsetBaseAddress = 0;  // added to offsets where they are shown, nowhere else
  bool ReadOnly = false;               // forbids the user's edits only
  // The file named a text format but did not read as one, so the image holds its characters;
  // saving it in place asks first. Cleared by NewImage.
  bool LoadedAsBinary = false;

  // --- Sharing with another thread -------------------------------------------------------

  // A script reads and writes the image's bytes on its own thread while the user works on
  // it: each of its calls holds this lock, and so does the view while it paints or takes
  // input. The storage itself moves only on the user-interface thread (a script's resize is
  // done there), in the calls that take the lock themselves (SetLastAddress, MoveBlock,
  // NewImage, SwapInImage), so what reads the image there between locks never finds its
  // bytes gone. Recursive, so that a locked view may call them.
  [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock(mutex_); }

  // --- Undo history --------------------------------------------------------------------

  static constexpr std::int32_t kDefaultMaxUndo = 25;
  THistory& History() { return history_; }
  const THistory& History() const { return history_; }
  std::int32_t MaxUndo() const { return history_.Capacity(); }
  // Accepts 1 .. 4999 and empties the history; other values change nothing.
  void SetMaxUndo(std::int32_t depth);
  // Raised by the history after each change of its state.
  void UndoRedoChanged(bool canUndo, bool canRedo);

  // --- Caret and selection -----------------------------------------------------------

  // 0 .. DataSize; DataSize stands behind the last byte.
  std::int32_t Caret() const { return caret_; }
  // Clamps to 0 .. DataSize, moves the caret there and has the view show it.
  void GoToOffset(std::int32_t offset);

  bool HasSelection() const { return hasSelection_; }
  std::int32_t SelectionStart() const { return selectionStart_; }
  std::int32_t SelectionEnd() const { return selectionEnd_; }  // inclusive
  // Selects first .. last (inclusive, in either order), clamped to the image.
  void Select(std::int32_t first, std::int32_t last);
  void ClearSelection();
  // Selects the bytes between an anchor and the caret, as a selection by keys or mouse
  // grows from where it began: anchor .. caret - 1 forwards, caret .. anchor - 1
  // backwards, none when they meet.
  void SelectBetween(std::int32_t anchor, std::int32_t caret);

  // --- The view ------------------------------------------------------------------------

  void SetListener(HexDocumentListener* listener) { listener_ = listener; }
  void RedrawData();
  // True when not modified; otherwise the view asks the user. A document without a view
  // keeps its changes: it reports that it may not close.
  bool CanClose();

 private:
  static constexpr std::int64_t kNoLimit = -1;

  // Removes count bytes at `offset` as one step.
  void RemoveRange(std::int32_t offset, std::int32_t count);
  // Puts `value` at the caret as the first digit of a byte.
  void PutFirstByte(std::uint8_t value, bool insert);
  // Rewrites the selected range through `write` as one step.
  template <typename Write>
  bool RewriteSelection(Write write);

  mutable std::recursive_mutex mutex_;
  std::int64_t capacityLimit_;
  std::vector<std::uint8_t> data_;
  std::int32_t dataSize_ = 0;
  bool modified_ = false;
  std::int32_t caret_ = 0;
  bool hasSelection_ = false;
  std::int32_t selectionStart_ = 0;
  std::int32_t selectionEnd_ = 0;
  HexDocumentListener* listener_ = nullptr;
  THistory history_{*this, kDefaultMaxUndo};
};

}  // namespace tormix
