/*
 * Turns each decoded item the log still keeps into one text line, paired with the event where the
 * item ends.
 */
#include <cstdio>

#include "analyser/I2cDecoder.h"
#include "analyser/MonitorLists.h"

namespace tormix {

using namespace i2c_marks;

namespace {

// An item can carry several marks, so the order decides: a byte with both kStart and kStop is
// labelled Stop, and one with no direction mark counts as a write.
const char* Label(std::uint16_t marks) {
  if (marks & kStop) return "Stop    ";
  if (marks & kStart) return "Start    ";
  if (marks & kAddress) return "Addr    ";
  if (marks & kRead) return "Read   ";
  return "Write   ";
}

}  // namespace

MonitorList I2cList(const ItemLog& log) {
  MonitorList list;
  for (std::uint32_t item = log.FirstKept(); item <= log.ItemCount(); ++item) {
    const std::uint16_t marks = log.Marks(item);
    const std::string state = std::string(marks & kAck ? "Ack " : "") + (marks & kIncomplete ? "Error" : "");
    char line[64];
    std::snprintf(line, sizeof line, "%5.5u   %s  %.2X  %s", item, Label(marks), log.Data(item) & 0xFFu, state.c_str());
    list.Add(line, log.ItemEnds(item));
  }
  return list;
}

}  // namespace tormix
