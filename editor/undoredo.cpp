/*
 * Keeps edits as before-and-after byte copies in a ring and replays them on the owning document in
 * either direction. ringIndex_ is the slot the next edit is written to and also the next step to
 * redo; the undoCount_ steps before it can be undone, and redoTop_ minus undoCount_ steps from it
 * on can be redone. Undo and Redo first check a step against the image's present size, then change
 * the bytes, caret, selection and modified flag.
 */
#include "editor/undoredo.h"

#include <cstring>
#include <limits>

#include "editor/HexDocument.h"

namespace tormix {

// Sends no report to the owner, unlike Init. Recording needs a capacity of at least 1, as it
// writes to a slot straight away.
THistory::THistory(HexDocument& owner, std::int32_t capacity) : owner_(owner) {
  capacity_ = capacity;
  records_.resize(static_cast<std::size_t>(capacity_));
}

void THistory::Init(std::int32_t capacity) {
  capacity_ = capacity;
  undoCount_ = ringIndex_ = redoTop_ = 0;
  // Fresh slots: whatever the old ones held is given back.
  std::vector<TURData>(static_cast<std::size_t>(capacity_)).swap(records_);
  Notify();
}

void THistory::Reset() { Init(capacity_); }

void THistory::AddReplace(std::span<const std::uint8_t> oldBytes, std::span<const std::uint8_t> newBytes,
                          std::int32_t offset, bool modifiedBefore, bool wasSelected) {
  TURData& slot = records_[static_cast<std::size_t>(ringIndex_)];
  // New arrays of the step's own size; the ones of the step overwritten are freed.
  slot.OldBytes = std::vector<std::uint8_t>(oldBytes.begin(), oldBytes.end());
  slot.NewBytes = std::vector<std::uint8_t>(newBytes.begin(), newBytes.end());
  slot.OldCount = static_cast<std::int32_t>(oldBytes.size());
  slot.NewCount = static_cast<std::int32_t>(newBytes.size());
  slot.Offset = offset;
  slot.ModifiedBefore = modifiedBefore;
  slot.WasSelected = wasSelected;
  slot.Kind = 'R';
  Recorded();
}

void THistory::AddOverwrite(std::int32_t offset, std::uint8_t newByte, std::uint8_t oldByte, bool modifiedBefore) {
  TURData& slot = records_[static_cast<std::size_t>(ringIndex_)];
  slot.OldBytes.assign(1, oldByte);
  // assign keeps a larger array left by an earlier range step in this slot, so its spare room is
  // given up here.
  slot.OldBytes.shrink_to_fit();
  slot.NewBytes.assign(1, newByte);
  slot.NewBytes.shrink_to_fit();
  slot.OldCount = slot.NewCount = 1;
  slot.Offset = offset;
  slot.ModifiedBefore = modifiedBefore;
  slot.WasSelected = false;
  slot.Kind = 'O';
  Recorded();
}

void THistory::Undo() {
  if (undoCount_ > 0) {
    // The last step sits one slot back, wrapping at the start: with 8 slots and ringIndex_ 0 it is
    // slot 7.
    const std::int32_t index = ringIndex_ <= 0 ? capacity_ - 1 : ringIndex_ - 1;
    const TURData& step = records_[static_cast<std::size_t>(index)];
    const bool overwrite = step.Kind == 'O';
    if (!Fits(step, overwrite ? 1 : step.NewCount, overwrite ? 1 : step.OldCount)) {
      // The image is no longer the one the step was made on: it and every older step go.
      redoTop_ -= undoCount_;
      undoCount_ = 0;
    } else {
      owner_.SetModified(step.ModifiedBefore);
      if (overwrite) {
        owner_.SetByte(step.Offset, step.OldBytes[0]);
        owner_.GoToOffset(step.Offset);
      } else {
        Apply(step, step.NewCount, step.OldBytes, step.OldCount);
        owner_.GoToOffset(step.Offset + step.OldCount);
      }
      ringIndex_ = index;
      --undoCount_;
    }
  }
  Notify();
}

void THistory::Redo() {
  if (undoCount_ < redoTop_) {
    const TURData& step = records_[static_cast<std::size_t>(ringIndex_)];
    const bool overwrite = step.Kind == 'O';
    if (!Fits(step, overwrite ? 1 : step.OldCount, overwrite ? 1 : step.NewCount)) {
      // The steps that can still be undone are kept.
      redoTop_ = undoCount_;  // it and every step recorded after it
    } else {
      owner_.SetModified(true);
      if (overwrite) {
        owner_.SetByte(step.Offset, step.NewBytes[0]);
        owner_.GoToOffset(step.Offset);
      } else {
        Apply(step, step.OldCount, step.NewBytes, step.NewCount);
        owner_.GoToOffset(step.Offset + step.NewCount);
      }
      ++undoCount_;
      Advance();
    }
  }
  Notify();
}

void THistory::MarkSaved() {
  // Covers redoable steps too, since one redone after the save can be undone again.
  for (TURData& slot : records_) slot.ModifiedBefore = true;
}

void THistory::Advance() { ringIndex_ = ringIndex_ + 1 >= capacity_ ? 0 : ringIndex_ + 1; }

void THistory::Recorded() {
  Advance();
  // In a full ring the count stays at capacity_, as the new step took the oldest one's slot.
  if (undoCount_ < capacity_) ++undoCount_;
  redoTop_ = undoCount_;  // nothing recorded before this step can be redone any more
  Notify();
}

void THistory::Notify() {
  canRedo_ = undoCount_ < redoTop_;
  canUndo_ = undoCount_ > 0;
  owner_.UndoRedoChanged(canUndo_, canRedo_);
}

bool THistory::Fits(const TURData& step, std::int32_t removedCount, std::int32_t putCount) const {
  // 64-bit, so the sums below cannot overflow near the 32-bit limit.
  const std::int64_t size = owner_.DataSize();
  if (step.Offset < 0 || removedCount < 0 || putCount < 0) return false;
  if (step.Kind == 'O') return step.Offset < size;
  return step.Offset + static_cast<std::int64_t>(removedCount) <= size &&
         size - removedCount + putCount <= std::numeric_limits<std::int32_t>::max();
}

void THistory::Apply(const TURData& step, std::int32_t removedCount, const std::vector<std::uint8_t>& put,
                     std::int32_t putCount) {
  // One move of the tail, and none when the lengths agree (a fill, a swap, an equal replace).
  if (removedCount != putCount) owner_.MoveBlock(step.Offset + removedCount, owner_.DataSize() - 1, step.Offset + putCount);
  if (putCount > 0) std::memcpy(owner_.Data() + step.Offset, put.data(), static_cast<std::size_t>(putCount));
  if (putCount >= 2) {
    // Both ends are inclusive: 4 bytes put at 16 select 16 to 19.
    owner_.Select(step.Offset, step.Offset + putCount - 1);
  } else {
    owner_.ClearSelection();
  }
}

}  // namespace tormix
