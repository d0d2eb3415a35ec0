#include "analyser/MicrowireDecoder.h"

#include "analyser/EventCursor.h"

namespace tormix {

using namespace microwire_marks;

namespace {

constexpr int kSk = 1;
constexpr int kDi = 2;
constexpr int kDo = 3;
constexpr int kCs = 4;

enum class Field { Done, CsDropped, End };

class MicrowireWalk {
 public:
  MicrowireWalk(EventCursor& events, ItemLog& log) : events_(events), log_(log) {}

  // Reads until SK has the level `sk`; CS low on the way ends the field.
  Field WaitClock(bool sk) {
    do {
      if (!events_.Read()) return Field::End;
      if (!events_.Input(kCs)) return Field::CsDropped;
    } while (events_.Input(kSk) != sk);
    return Field::Done;
  }

  // `bits` bits into the open item, most significant first: DI at the rising clock or DO
  // at the falling one.
  Field ReadField(int bits, int input) {
    for (int bit = 0; bit < bits; ++bit) {
      Field field = WaitClock(true);
      if (field != Field::Done) return field;
      if (input == kDi) log_.ShiftIn(events_.Input(kDi));
      field = WaitClock(false);
      if (field != Field::Done) return field;
      if (input == kDo) log_.ShiftIn(events_.Input(kDo));
    }
    return Field::Done;
  }

  // A field as an item of its own.
  Field ReadItem(int bits, int input) {
    const Field field = ReadField(bits, input);
    if (field == Field::Done) log_.Close(events_.Index());
    return field;
  }

  // One command from its start bit on; false at the end of the range.
  bool Command(int addressBits, int wordBits) {
    do {
      if (!events_.Read()) return false;
    } while (!(events_.Input(kSk) && events_.Input(kDi) && events_.Input(kCs)));
    log_.Mark(kStart);
    Field field = Body(addressBits, wordBits);
    if (field == Field::End) return false;
    if (field == Field::CsDropped) {
      log_.Close(events_.Index());
      log_.Mark(kError);
      log_.Close(events_.Index());
    }
    while (events_.Input(kCs)) {
      if (!events_.Read()) return false;
    }
    return true;
  }

 private:
  Field Body(int addressBits, int wordBits) {
    while (events_.Input(kSk)) {
      if (!events_.Read()) return Field::End;
      if (!events_.Input(kCs)) return Field::Done;  // deselected: wait for the next start bit
    }
    Field field = ReadField(2, kDi);
    if (field != Field::Done) return field;
    const auto opcode = static_cast<std::uint16_t>(log_.OpenData() & 3);
    log_.DiscardBits();
    if (opcode != 0) {
      log_.Mark(static_cast<std::uint16_t>(opcode << 8));
      log_.Close(events_.Index());
      field = ReadItem(addressBits, kDi);
      if (field != Field::Done || opcode == 3) return field;
      return ReadItem(wordBits, opcode == 1 ? kDi : kDo);
    }
    field = ReadField(2, kDi);
    if (field != Field::Done) return field;
    const auto extended = static_cast<std::uint16_t>(log_.OpenData() & 3);
    log_.DiscardBits();
    log_.Mark(static_cast<std::uint16_t>(kExtended + (extended << 8)));
    log_.Close(events_.Index());
    if (extended != 1) return Field::Done;
    // WRAL: the rest of the address field carries nothing.
    field = ReadField(addressBits - 2, kDi);
    log_.DiscardBits();
    if (field != Field::Done) return field;
    return ReadItem(wordBits, kDi);
  }

  EventCursor& events_;
  ItemLog& log_;
};

}  // namespace

void DecodeMicrowire(std::span<const std::uint8_t> values, std::uint32_t first, std::uint32_t end, int addressBits,
                     int wordBits, ItemLog& log) {
  EventCursor events(values, first, end);
  MicrowireWalk walk(events, log);
  while (walk.Command(addressBits, wordBits)) {
  }
  log.Finish(events.Index());
}

}  // namespace tormix
