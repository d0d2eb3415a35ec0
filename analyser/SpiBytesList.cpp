/*
 * Turns the log of the SPI decoder into numbered text lines, one for each frame start, frame stop
 * and byte pair, with the input-2 and input-3 halves of a byte joined on one line.
 */
#include <cstdio>

#include "analyser/MonitorLists.h"
#include "analyser/SpiDecoder.h"

namespace tormix {

using namespace spi_marks;

namespace {

const char* State(std::uint16_t marks) { return marks & kIncomplete ? " Error" : ""; }

}  // namespace

MonitorList SpiBytesList(const ItemLog& log) {
  MonitorList list;
  char line[64];
  auto number = [&list] { return static_cast<unsigned>(list.Lines.size() + 1); };
  for (std::uint32_t item = log.FirstKept(); item < log.ItemCount(); ++item) {
    const std::uint16_t marks = log.Marks(item);
    if (marks & kDeselected) {
      std::snprintf(line, sizeof line, "%5.5u  Stop%s", number(), State(marks));
    } else if (marks & kSelected) {
      std::snprintf(line, sizeof line, "%5.5u  Start%s", number(), State(marks));
    } else if (marks & kInput2) {
      const int used = std::snprintf(line, sizeof line, "%5.5u  R %2.2X%s", number(), log.Data(item) & 0xFFu, State(marks));
      if (item + 1 < log.ItemCount() && (log.Marks(item + 1) & kInput3)) {
        // Stepping on takes in the input-3 half, so the loop does not meet it again and the line
        // is added with that item's end.
        ++item;
        std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), " W %2.2X%s", log.Data(item) & 0xFFu,
                      State(log.Marks(item)));
      }
    } else {
      // An input-3 item comes here when no input-2 item was read just before it.
      continue;
    }
    list.Add(line, log.ItemEnds(item));
  }
  return list;
}

}  // namespace tormix
