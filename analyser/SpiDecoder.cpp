#include "analyser/SpiDecoder.h"

#include "analyser/EventCursor.h"

namespace tormix {

using namespace spi_marks;

namespace {

enum class Bit { Taken, Deselected, End };

// Reads while SCK is `level`; CS going high on the way ends the byte.
Bit WaitWhileClock(EventCursor& events, bool level) {
  while (events.Input(1) == level) {
    if (!events.Read()) return Bit::End;
    if (events.Input(4)) return Bit::Deselected;
  }
  return Bit::Taken;
}

// One byte's two items, or the frame's end; false at the end of the range.
bool Frame(EventCursor& events, bool activeLevel, ItemLog& log) {
  do {
    if (!events.Read()) return false;
  } while (events.Input(4));
  log.Mark(kSelected);
  log.Close(events.Index());
  for (;;) {
    std::uint16_t in2 = 0;
    std::uint16_t in3 = 0;
    int bits = 0;
    Bit bit = Bit::Taken;
    for (; bits < 8; ++bits) {
      bit = WaitWhileClock(events, activeLevel);
      if (bit == Bit::Taken) bit = WaitWhileClock(events, !activeLevel);
      if (bit != Bit::Taken) break;
      in2 = static_cast<std::uint16_t>(in2 << 1 | events.Input(2));
      in3 = static_cast<std::uint16_t>(in3 << 1 | events.Input(3));
    }
    if (bit == Bit::End) return false;
    if (bits == 0) {
      log.Mark(kDeselected);
      log.Close(events.Index());
      return true;
    }
    const std::uint16_t incomplete = bits < 8 ? kIncomplete : 0;
    log.Mark(static_cast<std::uint16_t>(kInput2 | incomplete));
    log.SetData(in2);
    log.Close(events.Index());
    log.Mark(static_cast<std::uint16_t>(kInput3 | incomplete));
    log.SetData(in3);
    log.Close(events.Index());
    if (incomplete) return true;
  }
}

}  // namespace

void DecodeSpi(std::span<const std::uint8_t> values, std::uint32_t first, std::uint32_t end, SpiEdge edge, ItemLog& log) {
  EventCursor events(values, first, end);
  // Rising edge: the bits are taken where SCK turns 1, after its idle 0 (and the reverse).
  const bool activeLevel = edge == SpiEdge::Rising;
  while (Frame(events, activeLevel, log)) {
  }
  log.Finish(events.Index());
}

}  // namespace tormix
