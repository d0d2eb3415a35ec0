/*
 * Turns a decoded Microwire log into text lines. MicrowireList looks for start items and lets
 * CommandLines consume the fields each command should have, then goes on from the item it returns.
 */
#include <cstdio>

#include "analyser/MicrowireDecoder.h"
#include "analyser/MonitorLists.h"

namespace tormix {

using namespace microwire_marks;

namespace {

// The lines of the command that starts at item `start`; returns the item after them.
class CommandLines {
 public:
  CommandLines(const ItemLog& log, MonitorList& list) : log_(log), list_(list) {}

  std::uint32_t Add(std::uint32_t start) {
    // Bits 8 and 9 are the opcode and bit 10 the extended mark: marks 0x8500 give 5, "Start Write
    // All". 0 is a start whose opcode was never completed.
    const int command = (log_.Marks(start) >> 8) & 7;
    static const char* const kHeads[8] = {nullptr,        "Start  Write",       "Start  Read",     "Start Erase",
                                          "Start Write Disable", "Start Write All", "Start Erase All", "Start Write Enable"};
    if (kHeads[command] == nullptr) return start + 1;
    Line(start, kHeads[command]);
    std::uint32_t next = start + 1;
    if (command == 1 || command == 2 || command == 3) {
      // A missing field is left unconsumed, so a start item found in its place still opens the
      // next command.
      if (!Field(next, "Addr")) return next;
      ++next;
    }
    if (command == 1 || command == 2 || command == 5) {
      if (!Field(next, "Data")) return next;
      ++next;
    }
    return next;
  }

 private:
  void Line(std::uint32_t item, const char* text) {
    char line[64];
    std::snprintf(line, sizeof line, "%5.5u  %s", item, text);
    list_.Add(line, log_.ItemEnds(item));
  }
  // An address or data line, unless the command broke off before it.
  bool Field(std::uint32_t item, const char* name) {
    // The open item, number ItemCount, still counts. A field cut short by CS is listed with the
    // bits it got, as the error mark sits on the item after it.
    if (item > log_.ItemCount() || (log_.Marks(item) & (kError | kStart))) return false;
    char line[64];
    std::snprintf(line, sizeof line, "%5.5u  %s  %2.2X", item, name, static_cast<unsigned>(log_.Data(item)));
    list_.Add(line, log_.ItemEnds(item));
    return true;
  }

  const ItemLog& log_;
  MonitorList& list_;
};

}  // namespace

MonitorList MicrowireList(const ItemLog& log) {
  MonitorList list;
  CommandLines lines(log, list);
  // Once the ring has dropped items, the first one kept may lie inside a command; it is passed
  // over until a start item comes.
  for (std::uint32_t item = log.FirstKept(); item <= log.ItemCount();) {
    item = (log.Marks(item) & kStart) ? lines.Add(item) : item + 1;
  }
  return list;
}

}  // namespace tormix
