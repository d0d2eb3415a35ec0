#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tormix {

class HexDocument;

// One recorded edit: the bytes that stood at Offset before it and the bytes that stand there
// after it. Each slot's arrays are sized to its own step.
struct TURData {
  std::int32_t Offset = 0;
  std::vector<std::uint8_t> OldBytes;
  std::int32_t OldCount = 0;  // 0 when the step only inserted
  std::vector<std::uint8_t> NewBytes;
  std::int32_t NewCount = 0;  // 0 when the step only deleted
  bool WasSelected = false;
  bool ModifiedBefore = false;
  char Kind = 'O';  // 'O': one byte overwritten in place; 'R': a range replaced
};

// The undo history of one document: a ring of Capacity steps in which the oldest step is
// overwritten without notice once it is full. Only the user's edits are recorded; device
// operations and scripts write past it.
class THistory {
 public:
  static constexpr std::int32_t kMaxCapacity = 4999;

  THistory(HexDocument& owner, std::int32_t capacity);

  // Empties the history and gives it `capacity` slots; reports the (empty) state.
  void Init(std::int32_t capacity);
  // Init with the current capacity.
  void Reset();

  // Records a step that replaced `oldBytes` at `offset` by `newBytes` (either may be empty).
  // Called before the edit with the image itself as the old bytes, or after a fill with a
  // copy of the range as they were.
  void AddReplace(std::span<const std::uint8_t> oldBytes, std::span<const std::uint8_t> newBytes, std::int32_t offset,
                  bool modifiedBefore, bool wasSelected);
  // Records one byte overwritten in place.
  void AddOverwrite(std::int32_t offset, std::uint8_t newByte, std::uint8_t oldByte, bool modifiedBefore);

  // Takes back the last step / applies again the step taken back last. A step that no
  // longer fits the image (it changed size since) is dropped with every step behind it,
  // never applied outside the image.
  void Undo();
  void Redo();

  // The image was saved while the history kept its steps: going back past the save makes
  // the document differ from its file.
  void MarkSaved();

  bool CanUndo() const { return canUndo_; }
  bool CanRedo() const { return canRedo_; }
  std::int32_t Capacity() const { return capacity_; }
  std::int32_t UndoCount() const { return undoCount_; }
  const TURData& Slot(std::int32_t index) const { return records_[static_cast<std::size_t>(index)]; }

 private:
  void Advance();
  void Recorded();
  void Notify();
  // Whether the image as it is now holds the `removedCount` bytes that taking the step back
  // (or applying it again) removes at its offset, and room for what it puts there.
  bool Fits(const TURData& step, std::int32_t removedCount, std::int32_t putCount) const;
  // Replaces `removed` bytes at the step's offset by `put`.
  void Apply(const TURData& step, std::int32_t removedCount, const std::vector<std::uint8_t>& put, std::int32_t putCount);

  HexDocument& owner_;
  std::int32_t capacity_ = 0;
  std::int32_t undoCount_ = 0;
  std::int32_t ringIndex_ = 0;
  std::int32_t redoTop_ = 0;
  std::vector<TURData> records_;
  bool canUndo_ = false;
  bool canRedo_ = false;
};

}  // namespace tormix
