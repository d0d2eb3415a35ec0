#pragma once

#include <cstdint>
#include <vector>

namespace tormix {

// What a protocol decoder makes of a stretch of events: one item per byte, command or
// field, each with its marks, its data, the index of the last event read when it was
// closed (`ItemEnds`) and how many bits came in. The item still open when the decoder
// stopped is number `ItemCount`. Only the last kKept items are held (a ring), so however
// long a decode runs its memory stays bounded; items keep their absolute numbers.
class ItemLog {
 public:
  static constexpr std::uint32_t kKept = 32701;

  ItemLog();

  // Empties the log: item 0 open, without marks, data or bits.
  void Clear();

  std::uint32_t ItemCount() const { return count_; }
  // The oldest item still held: max(0, ItemCount - 32700).
  std::uint32_t FirstKept() const { return count_ >= kKept ? count_ - (kKept - 1) : 0; }

  // Item n, for FirstKept() <= n <= ItemCount().
  std::uint16_t Marks(std::uint32_t n) const { return At(n).marks; }
  std::uint16_t Data(std::uint32_t n) const { return At(n).data; }
  std::uint32_t ItemEnds(std::uint32_t n) const { return At(n).end; }
  std::uint8_t Bits(std::uint32_t n) const { return At(n).bits; }
  // The marks with the low byte of the data, as the byte decoders' items read.
  std::uint16_t ItemWords(std::uint32_t n) const { return static_cast<std::uint16_t>(Marks(n) | (Data(n) & 0xFF)); }

  // The open item.
  std::uint16_t OpenMarks() const { return Open().marks; }
  std::uint16_t OpenData() const { return Open().data; }
  std::uint8_t OpenBits() const { return Open().bits; }
  void Mark(std::uint16_t marks) { Open().marks = static_cast<std::uint16_t>(Open().marks | marks); }
  void Unmark(std::uint16_t marks) { Open().marks = static_cast<std::uint16_t>(Open().marks & ~marks); }
  // Shifts one bit in from the right, the first bit of a field ending up the highest.
  void ShiftIn(bool bit) {
    Item& item = Open();
    item.data = static_cast<std::uint16_t>((item.data << 1) | (bit ? 1 : 0));
    ++item.bits;
  }
  void SetData(std::uint16_t data) { Open().data = data; }
  // Forgets the bits shifted into the open item, keeping its marks.
  void DiscardBits() {
    Open().data = 0;
    Open().bits = 0;
  }
  // Ends the open item at event `lastRead` and opens the next, empty one.
  void Close(std::uint32_t lastRead) {
    Open().end = lastRead;
    ++count_;
    open_ = open_ + 1 == kKept ? 0 : open_ + 1;
    Open() = Item{};
  }
  // Where the decoder stopped: the open item ends at the last event read.
  void Finish(std::uint32_t lastRead) { Open().end = lastRead; }

 private:
  struct Item {
    std::uint16_t marks = 0;
    std::uint16_t data = 0;
    std::uint32_t end = 0;
    std::uint8_t bits = 0;
  };
  const Item& At(std::uint32_t n) const { return items_[n % kKept]; }
  // The decoders reach the open item several times an event: its slot is kept, not
  // divided out of the count each time.
  Item& Open() { return items_[open_]; }
  const Item& Open() const { return items_[open_]; }

  std::vector<Item> items_;
  std::uint32_t count_ = 0;
  std::uint32_t open_ = 0;  // count_ % kKept
};

}  // namespace tormix
