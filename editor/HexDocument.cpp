#include "editor/HexDocument.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace tormix {

HexDocument::HexDocument(std::int64_t capacityLimit) : capacityLimit_(capacityLimit) { SetLastAddress(0); }

void HexDocument::SetLastAddress(std::int32_t high) {
  if (high < -1) throw std::invalid_argument("negative image size");
  const std::int64_t size = static_cast<std::int64_t>(high) + 1;
  if (size > Capacity()) {
    if (capacityLimit_ != kNoLimit && size > capacityLimit_) throw ImageAllocationError();
    try {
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
  data_.swap(image);
  std::vector<std::uint8_t>().swap(image);  // the former image is given back at once
  dataSize_ = 0;
  NewImage(name, static_cast<std::int32_t>(data_.size()) - 1);
}

void HexDocument::MoveBlock(std::int32_t from, std::int32_t to, std::int32_t dest) {
  const std::int64_t count = static_cast<std::int64_t>(to) - from + 1;
  if (from < 0 || dest < 0 || count < 0 || to >= dataSize_ ||
      dest + count > std::numeric_limits<std::int32_t>::max()) {
    throw std::invalid_argument("block outside the image");
  }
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
  hasSelection_ = false;
  if (listener_) listener_->SelectionChanged();
}

void HexDocument::SelectBetween(std::int32_t anchor, std::int32_t caret) {
  if (anchor == caret) {
    ClearSelection();
  } else if (anchor < caret) {
    Select(anchor, caret - 1);
  } else {
    Select(caret, anchor - 1);
  }
}

bool HexDocument::DeleteSelection() {
  if (ReadOnly || !hasSelection_) return false;
  const std::int32_t start = selectionStart_;
  const std::int32_t count = selectionEnd_ - selectionStart_ + 1;
  ClearSelection();
  history_.AddReplace({data_.data() + start, static_cast<std::size_t>(count)}, {}, start, modified_, true);
  MoveBlock(start + count, dataSize_ - 1, start);
  SetModified(true);
  GoToOffset(start);
  return true;
}

bool HexDocument::MoveSelection(std::int32_t target) {
  if (ReadOnly || !hasSelection_) return false;
  const std::int32_t start = selectionStart_;
  const std::int32_t count = selectionEnd_ - selectionStart_ + 1;
  // Onto itself (or right behind itself) the bytes would land where they stand.
  if (target >= start && target <= start + count) return false;
  target = std::clamp(target, 0, dataSize_);
  const std::vector<std::uint8_t> moved(data_.begin() + start, data_.begin() + start + count);
  ClearSelection();
  history_.AddReplace(moved, {}, start, modified_, true);
  MoveBlock(start + count, dataSize_ - 1, start);
  if (target > start) target -= count;
  history_.AddReplace({}, moved, target, true, false);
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
