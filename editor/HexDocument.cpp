/*
 * Keeps one document's bytes in data_, of which the first dataSize_ are the image, and edits them
 * together with the caret, the selection and the undo history. An edit that changes the length
 * goes through MoveBlock, which shifts the tail and has SetLastAddress set the new size. It hands
 * the old bytes and the old modified flag to the history before they are overwritten, then calls
 * SetModified and GoToOffset so that the listener learns of the result. The fills and SwapBytes
 * share RewriteSelection, which keeps the length and moves nothing.
 */
#include "editor/HexDocument.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <random>

#include "editor/HexSearch.h"

namespace tormix {

// A new document holds one byte, 0x00.
HexDocument::HexDocument(std::int64_t capacityLimit) : capacityLimit_(capacityLimit) { SetLastAddress(0); }

void HexDocument::SetLastAddress(std::int32_t high) {
  const auto lock = Lock();
  if (high < -1) throw std::invalid_argument("negative image size");
  const std::int64_t size = static_cast<std::int64_t>(high) + 1;
  // Storage left over from a larger image is reused without allocating, and the limit is not
  // checked then.
  if (size > Capacity()) {
    if (capacityLimit_ != kNoLimit && size > capacityLimit_) throw ImageAllocationError();
    try {
      // May move the storage, so a pointer taken from Data() before a growth is no longer valid. A
      // failed resize leaves data_ as it was, and dataSize_ is set only afterwards.
      data_.resize(static_cast<std::size_t>(size), 0x00);
    } catch (const std::bad_alloc&) {
      throw ImageAllocationError();
    } catch (const std::length_error&) {
      throw ImageAllocationError();
    }
  }
  dataSize_ = static_cast<std::int32_t>(size);
  // The caret may stand behind the last byte, never further.
  caret_ = std::min(caret_, dataSize_);
  // A selection that crosses the new end is dropped as a whole, not trimmed: 10 .. 19 goes when
  // the size falls to 15.
  if (hasSelection_ && std::max(selectionStart_, selectionEnd_) >= dataSize_) ClearSelection();
  if (listener_) listener_->SizeChanged();
}

std::uint8_t HexDocument::GetByte(std::int32_t offset) const {
  if (offset < 0 || offset >= dataSize_) return 0;
  return data_[static_cast<std::size_t>(offset)];
}

void HexDocument::SetByte(std::int32_t offset, std::uint8_t value) {
  if (offset < 0 || offset >= dataSize_) return;
  data_[static_cast<std::size_t>(offset)] = value;
}

void HexDocument::SetModified(bool modified) {
  modified_ = modified;
  if (listener_) listener_->ModifiedChanged(modified_);
}

void HexDocument::NewImage(const std::string& name, std::int32_t high) {
  const auto lock = Lock();
  // First because it can throw: the name, caret and history of the former document are then still
  // in place. It does not zero bytes already in the storage, which lets SwapInImage put its data
  // there beforehand.
  SetLastAddress(high);
  FileName = name;
  LoadedAsBinary = false;
  caret_ = 0;
  hasSelection_ = false;
  // Steps of the former image must never be applied to this one.
  history_.Reset();
  if (listener_) listener_->ImageStarted();
  SetModified(false);
}

std::vector<std::uint8_t> HexDocument::NewBuffer(std::int64_t size) const {
  if (size < 0 || size > std::numeric_limits<std::int32_t>::max() || (capacityLimit_ != kNoLimit && size > capacityLimit_)) {
    throw ImageAllocationError();
  }
  try {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(size), 0x00);
  } catch (const std::bad_alloc&) {
    throw ImageAllocationError();
  }
}

void HexDocument::SwapInImage(const std::string& name, std::vector<std::uint8_t>& image) {
  const auto lock = Lock();
  data_.swap(image);
  std::vector<std::uint8_t>().swap(image);  // the former image is given back at once
  dataSize_ = 0;
  // The size asked for equals Capacity(), so SetLastAddress has nothing to allocate. An empty
  // buffer passes -1 and gives an empty image.
  NewImage(name, static_cast<std::int32_t>(data_.size()) - 1);
}

// In an image of 10 bytes, removing 2 at offset 3 is from 5, to 9, dest 3: 5 bytes move and the
// size becomes 8. Opening a gap of 2 there is from 3, to 9, dest 5: 7 bytes move and the size
// becomes 12. A count of 0, with from just behind `to`, moves nothing and ends the image at dest.
void HexDocument::MoveBlock(std::int32_t from, std::int32_t to, std::int32_t dest) {
  const auto lock = Lock();
  const std::int64_t count = static_cast<std::int64_t>(to) - from + 1;
  if (from < 0 || dest < 0 || count < 0 || to >= dataSize_ ||
      dest + count > std::numeric_limits<std::int32_t>::max()) {
    throw std::invalid_argument("block outside the image");
  }
  // Resized before the move, because a growing image needs the room first. This may clear the
  // selection and pull back the caret, so callers work from copies of the positions they still
  // need.
  SetLastAddress(static_cast<std::int32_t>(dest + count - 1));
  // The storage never shrinks, so the bytes behind a shrunken end are still there to move.
  if (count > 0) std::memmove(data_.data() + dest, data_.data() + from, static_cast<std::size_t>(count));
}

void HexDocument::SetMaxUndo(std::int32_t depth) {
  if (depth < 1 || depth > THistory::kMaxCapacity) return;
  history_.Init(depth);
}

void HexDocument::UndoRedoChanged(bool canUndo, bool canRedo) {
  if (listener_) listener_->OnUndoRedo(canUndo, canRedo);
}

void HexDocument::GoToOffset(std::int32_t offset) {
  caret_ = std::clamp(offset, 0, dataSize_);
  if (listener_) listener_->ShowCaret();
}

void HexDocument::Select(std::int32_t first, std::int32_t last) {
  // With no bytes the upper bound below would be -1, under the lower bound 0, which std::clamp
  // does not allow.
  if (dataSize_ == 0) {
    ClearSelection();
    return;
  }
  if (first > last) std::swap(first, last);
  selectionStart_ = std::clamp(first, 0, dataSize_ - 1);
  selectionEnd_ = std::clamp(last, 0, dataSize_ - 1);
  hasSelection_ = true;
  if (listener_) listener_->SelectionChanged();
}

void HexDocument::ClearSelection() {
  // The old bounds stay in selectionStart_ and selectionEnd_ and mean nothing until Select sets
  // them again.
  hasSelection_ = false;
  if (listener_) listener_->SelectionChanged();
}

// The caret stands before a byte, so the higher position is left out: 5 and 8 select 5 .. 7 in
// either direction.
void HexDocument::SelectBetween(std::int32_t anchor, std::int32_t caret) {
  if (anchor == caret) {
    ClearSelection();
  } else if (anchor < caret) {
    Select(anchor, caret - 1);
  } else {
    Select(caret, anchor - 1);
  }
}

// Does not check its range: the callers pass bytes that lie inside the image.
void HexDocument::RemoveRange(std::int32_t offset, std::int32_t count) {
  const bool wasSelected = hasSelection_;
  if (hasSelection_) ClearSelection();
  // Must come before MoveBlock, which overwrites the removed bytes, and before SetModified, so
  // that the step gets the flag from before the edit.
  history_.AddReplace({data_.data() + offset, static_cast<std::size_t>(count)}, {}, offset, modified_, wasSelected);
  MoveBlock(offset + count, dataSize_ - 1, offset);
  SetModified(true);
  GoToOffset(offset);
}

bool HexDocument::DeleteSelection() {
  if (ReadOnly || !hasSelection_) return false;
  RemoveRange(selectionStart_, selectionEnd_ - selectionStart_ + 1);
  return true;
}

bool HexDocument::DeleteAtCaret() {
  if (ReadOnly) return false;
  if (hasSelection_) return DeleteSelection();
  if (caret_ >= dataSize_) return false;
  RemoveRange(caret_, 1);
  return true;
}

bool HexDocument::Backspace() {
  if (ReadOnly) return false;
  if (hasSelection_) return DeleteSelection();
  if (caret_ < 1) return false;
  RemoveRange(caret_ - 1, 1);
  return true;
}

// Leaves caret_ on the byte it wrote and does not notify about the caret or the modified flag;
// TypeDigit and TypeCharacter do that afterwards.
void HexDocument::PutFirstByte(std::uint8_t value, bool insert) {
  const std::uint8_t put[1] = {value};
  if (hasSelection_) {
    const std::int32_t start = selectionStart_;
    const std::int32_t count = selectionEnd_ - selectionStart_ + 1;
    history_.AddReplace({data_.data() + start, static_cast<std::size_t>(count)}, put, start, modified_, true);
    ClearSelection();
    // The selection becomes the one byte: the tail moves once.
    MoveBlock(start + count, dataSize_ - 1, start + 1);
    caret_ = start;
  } else if (insert || caret_ == dataSize_) {
    history_.AddReplace({}, put, caret_, modified_, false);
    // At the end of the image there is no tail, so this only makes it one byte longer.
    MoveBlock(caret_, dataSize_ - 1, caret_ + 1);
  } else {
    history_.AddOverwrite(caret_, value, data_[static_cast<std::size_t>(caret_)], modified_);
  }
  data_[static_cast<std::size_t>(caret_)] = value;
}

HexDocument::Typed HexDocument::TypeDigit(int value, int base, int digitsPerByte, int& digitCount, bool insert) {
  if (ReadOnly) return Typed::Refused;
  // A digitCount left over when the caret stands behind the last byte has no byte to shift into,
  // so the digit starts a new one.
  if (digitCount > 0 && caret_ < dataSize_) {
    const std::uint8_t old = data_[static_cast<std::size_t>(caret_)];
    // In base 16, A and then 5 give 10 * 16 + 5 = 165. In base 10, 25 and then 6 give 256, which
    // is refused: the byte keeps 25, and the next digit counts as a first one.
    const int next = old * base + value;
    if (next >= 256) {
      digitCount = 0;
      return Typed::TooLarge;
    }
    history_.AddOverwrite(caret_, static_cast<std::uint8_t>(next), old, modified_);
    data_[static_cast<std::size_t>(caret_)] = static_cast<std::uint8_t>(next);
    ++digitCount;
  } else {
    PutFirstByte(static_cast<std::uint8_t>(value), insert);
    digitCount = 1;
  }
  SetModified(true);
  if (digitCount >= digitsPerByte) {
    digitCount = 0;
    GoToOffset(caret_ + 1);
  } else {
    // The caret stays put; the call has the view show it.
    GoToOffset(caret_);
  }
  return Typed::Done;
}

bool HexDocument::TypeCharacter(std::uint8_t value, bool insert) {
  if (ReadOnly || value < 32) return false;
  PutFirstByte(value, insert);
  SetModified(true);
  GoToOffset(caret_ + 1);
  return true;
}

std::vector<std::uint8_t> HexDocument::SelectedBytes() const {
  if (!hasSelection_) return {};
  return {data_.begin() + selectionStart_, data_.begin() + selectionEnd_ + 1};
}

bool HexDocument::Paste(const std::vector<std::uint8_t>& bytes) {
  if (ReadOnly || bytes.empty()) return false;
  const auto count = static_cast<std::int64_t>(bytes.size());
  const std::int32_t at = hasSelection_ ? selectionStart_ : caret_;
  const std::int32_t replaced = hasSelection_ ? selectionEnd_ - selectionStart_ + 1 : 0;
  // Added up in 64 bits, so the sum cannot overflow before it is compared.
  if (dataSize_ - replaced + count > std::numeric_limits<std::int32_t>::max()) throw ImageAllocationError();
  history_.AddReplace({data_.data() + at, static_cast<std::size_t>(replaced)}, bytes, at, modified_, hasSelection_);
  if (hasSelection_) ClearSelection();
  // Pasting 5 bytes over 3 selected ones moves the tail from at + 3 to at + 5. The copy has to
  // follow, or it would overwrite the first bytes of the tail.
  MoveBlock(at + replaced, dataSize_ - 1, static_cast<std::int32_t>(at + count));
  std::copy(bytes.begin(), bytes.end(), data_.begin() + at);
  SetModified(true);
  GoToOffset(static_cast<std::int32_t>(at + count));
  Select(at, static_cast<std::int32_t>(at + count - 1));
  return true;
}

bool HexDocument::Find(const std::vector<std::uint8_t>& pattern, bool matchCase, bool forward) {
  if (pattern.empty()) return false;
  const HexSearch search(pattern, matchCase);
  // Starts one byte on because the caret stands on the first byte of the last match, which would
  // otherwise be found again.
  const std::int64_t found = forward ? search.Forward(data_.data(), dataSize_, static_cast<std::int64_t>(caret_) + 1)
                                     : search.Backward(data_.data(), dataSize_, std::max(caret_ - 1, 0));
  if (found < 0) {
    // The selection is not touched here, so an earlier one survives a failed search.
    GoToOffset(forward ? dataSize_ : 0);
    return false;
  }
  const auto at = static_cast<std::int32_t>(found);
  GoToOffset(at);
  Select(at, at + static_cast<std::int32_t>(pattern.size()) - 1);
  return true;
}

bool HexDocument::ReplaceSelection(const std::vector<std::uint8_t>& replacement) {
  if (ReadOnly || !hasSelection_ || replacement.empty()) return false;
  const std::int32_t start = selectionStart_;
  const std::int32_t count = selectionEnd_ - selectionStart_ + 1;
  const auto length = static_cast<std::int64_t>(replacement.size());
  if (dataSize_ - count + length > std::numeric_limits<std::int32_t>::max()) throw ImageAllocationError();
  history_.AddReplace({data_.data() + start, static_cast<std::size_t>(count)}, replacement, start, modified_, true);
  MoveBlock(start + count, dataSize_ - 1, static_cast<std::int32_t>(start + length));
  std::copy(replacement.begin(), replacement.end(), data_.begin() + start);
  SetModified(true);
  // Unlike Paste, which leaves the caret behind the new bytes, this returns it to their start.
  GoToOffset(start);
  Select(start, static_cast<std::int32_t>(start + length - 1));
  return true;
}

std::int32_t HexDocument::ReplaceAll(const std::vector<std::uint8_t>& pattern, bool matchCase,
                                     const std::vector<std::uint8_t>& replacement) {
  if (pattern.empty() || replacement.empty() || ReadOnly) return 0;
  const HexSearch search(pattern, matchCase);
  std::int32_t count = 0;
  for (std::int64_t from = 0;;) {
    const std::int64_t found = search.Forward(data_.data(), dataSize_, from);
    if (found < 0) break;
    const auto at = static_cast<std::int32_t>(found);
    Select(at, at + static_cast<std::int32_t>(pattern.size()) - 1);
    ReplaceSelection(replacement);
    // Counted in the image as already changed: replacing 41 by 41 41 at offset 0 goes on at 2.
    // Going on at 1 would match the inserted byte again and never end.
    from = found + static_cast<std::int64_t>(replacement.size());
    ++count;
  }
  GoToOffset(dataSize_);
  return count;
}

template <typename Write>
bool HexDocument::RewriteSelection(Write write) {
  if (ReadOnly || !hasSelection_) return false;
  const std::int32_t start = selectionStart_;
  // A copy is needed because `write` changes the bytes in place before the step is recorded.
  // modified_ still holds the old flag when it is passed on.
  const std::vector<std::uint8_t> before = SelectedBytes();
  write(data_.data() + start, before.size());
  history_.AddReplace(before, {data_.data() + start, before.size()}, start, modified_, true);
  SetModified(true);
  RedrawData();
  return true;
}

bool HexDocument::FillValue(std::uint8_t value) {
  return RewriteSelection([value](std::uint8_t* bytes, std::size_t count) { std::memset(bytes, value, count); });
}

bool HexDocument::FillCounter() {
  return RewriteSelection([](std::uint8_t* bytes, std::size_t count) {
    // Counts from 0 at the start of the selection and begins again at 0 after 255.
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  });
}

bool HexDocument::FillRandom(std::uint32_t seed) {
  return RewriteSelection([seed](std::uint8_t* bytes, std::size_t count) {
    std::mt19937 random(seed);
    // Keeps the low 8 bits of each number; the same seed and length give the same bytes.
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(random());
  });
}

bool HexDocument::SwapBytes() {
  return RewriteSelection([](std::uint8_t* bytes, std::size_t count) {
    // Written as i + 1 < count so that an odd last byte has no partner and is skipped: of 5 bytes,
    // 0 and 1 and then 2 and 3 change places.
    for (std::size_t i = 0; i + 1 < count; i += 2) std::swap(bytes[i], bytes[i + 1]);
  });
}

bool HexDocument::MoveSelection(std::int32_t target) {
  if (ReadOnly || !hasSelection_) return false;
  const std::int32_t start = selectionStart_;
  const std::int32_t count = selectionEnd_ - selectionStart_ + 1;
  // Onto itself (or right behind itself) the bytes would land where they stand.
  if (target >= start && target <= start + count) return false;
  target = std::clamp(target, 0, dataSize_);
  // Copied out because closing the gap overwrites the place they came from.
  const std::vector<std::uint8_t> moved(data_.begin() + start, data_.begin() + start + count);
  ClearSelection();
  history_.AddReplace(moved, {}, start, modified_, true);
  MoveBlock(start + count, dataSize_ - 1, start);
  // Once the bytes are out, all behind them stands count lower. Moving 2 .. 4 to target 8 inserts
  // at 5, before the byte that stood at 8, and the caret ends at 8.
  if (target > start) target -= count;
  // The second step gets true as its former flag, since the removal before it has already changed
  // the image.
  history_.AddReplace({}, moved, target, true, false);
  // Brings the image back to its former size, which the storage still holds, so nothing is
  // allocated.
  MoveBlock(target, dataSize_ - 1, target + count);
  std::copy(moved.begin(), moved.end(), data_.begin() + target);
  SetModified(true);
  GoToOffset(target + count);
  return true;
}

void HexDocument::RedrawData() {
  if (listener_) listener_->RedrawData();
}

bool HexDocument::CanClose() {
  if (!modified_) return true;
  return listener_ != nullptr && listener_->ConfirmClose();
}

}  // namespace tormix
