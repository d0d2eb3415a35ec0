#include <cstdio>

#include "analyser/MonitorLists.h"
#include "analyser/SpiDecoder.h"

namespace tormix {

using namespace spi_marks;

namespace {

// Where the command reader is in a frame; StatusOut, StatusIn and StatusByte read the
// status register's byte after WRSR (input 2) and RDSR (input 3).
enum State {
  kData = 0,         // write data, one line per byte
  kReadData = 1,     // read data (input 3), one line per byte
  kReadLow = 2,      // the read's (low) address byte
  kReadHigh = 3,     // the read's high address byte
  kWriteLow = 4,     // the write's (low) address byte
  kWriteHigh = 5,    // the write's high address byte
  kIgnore = 6,       // nothing more in this frame
  kIdle = 7,         // before the first CS
  kInstruction = 8,  // the frame's first byte
  kStatusIn = 9,     // RDSR: the next byte
  kReadFirst = 11,   // the address byte's input-3 half, then read data
  kStatusOut = 12,   // WRSR: the next byte's input-2 half
  kStatusByte = 13,  // RDSR: the next byte's input-3 half
};

class CommandReader {
 public:
  CommandReader(const ItemLog& log, SpiAddressing addressing, MonitorList& list)
      : log_(log), oneByte_(addressing == SpiAddressing::OneByteA8), list_(list) {}

  void Read(std::uint32_t item) {
    const std::uint16_t marks = log_.Marks(item);
    const unsigned g = log_.Data(item) & 0xFFu;
    if (marks & kSelected) {
      text_ = "Start ";
      a8_ = 0;
      address_ = 0;
      state_ = kInstruction;
    } else if (marks & kDeselected) {
      text_ += "Stop ";
      state_ = kIdle;
      Emit(item);
    } else if (marks & kInput2) {
      Input2(item, g);
    } else if (marks & kInput3) {
      if (state_ == kReadFirst) {
        state_ = kReadData;
      } else if (state_ == kReadData) {
        text_ += "Data " + Hex(g, 2);
        Emit(item);
      } else if (state_ == kStatusByte) {
        text_ += "Data " + Hex(g, 2) + " ";
        state_ = kIgnore;
      }
    }
  }

 private:
  void Input2(std::uint32_t item, unsigned g) {
    switch (state_) {
      case kInstruction: Instruction(item, g); return;
      case kWriteHigh:
      case kReadHigh:
        address_ = g * 256;
        text_ += "High Adr " + Hex(g, 2) + " ";
        state_ = state_ == kWriteHigh ? kWriteLow : kReadLow;
        return;
      case kWriteLow:
      case kReadLow:
        address_ += a8_ + g;  // a8_ is bit 8 from a one-byte-address instruction, else 0
        text_ += "Address " + Hex(address_ & 0xFFFF, 4) + " ";
        state_ = state_ == kWriteLow ? kData : kReadFirst;
        Emit(item);
        return;
      case kData:
        text_ += "Data " + Hex(g, 2) + " ";
        Emit(item);
        return;
      case kStatusIn: state_ = kStatusByte; return;
      case kStatusOut:
        text_ += "Data " + Hex(g, 2);
        Emit(item);
        return;
      default: return;
    }
  }

  void Instruction(std::uint32_t item, unsigned g) {
    struct Known {
      unsigned code;
      const char* text;
      State twoBytes;
      State oneByte;
    };
    static constexpr Known kKnown[] = {
        {1, "WRSR ", kStatusOut, kStatusOut}, {2, "Write ", kWriteHigh, kWriteLow}, {3, "Read ", kReadHigh, kReadLow},
        {4, "WRDI", kIgnore, kIgnore},        {5, "RDSR ", kStatusIn, kStatusIn},   {6, "WREN ", kIgnore, kIgnore},
    };
    for (const Known& known : kKnown) {
      if (known.code == g) {
        text_ += known.text;
        state_ = oneByte_ ? known.oneByte : known.twoBytes;
        Emit(item);
        return;
      }
    }
    if (oneByte_ && (g == 10 || g == 11)) {
      text_ += g == 10 ? "Write " : "Read ";
      a8_ = 256;
      state_ = g == 10 ? kWriteLow : kReadLow;
      Emit(item);
      return;
    }
    text_ += Hex(g, 2) + " ???";
  }

  static std::string Hex(unsigned value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
  }

  void Emit(std::uint32_t item) {
    char number[16];
    std::snprintf(number, sizeof number, "%5.5u  ", static_cast<unsigned>(list_.Lines.size() + 1));
    list_.Add(number + text_ + (log_.Marks(item) & kIncomplete ? " Error" : ""), log_.ItemEnds(item));
    text_.clear();
  }

  const ItemLog& log_;
  const bool oneByte_;
  MonitorList& list_;
  State state_ = kIdle;
  std::string text_;
  unsigned address_ = 0;
  unsigned a8_ = 0;
};

}  // namespace

MonitorList SpiCommandList(const ItemLog& log, SpiAddressing addressing) {
  MonitorList list;
  CommandReader reader(log, addressing, list);
  for (std::uint32_t item = log.FirstKept(); item < log.ItemCount(); ++item) reader.Read(item);
  return list;
}

}  // namespace tormix
