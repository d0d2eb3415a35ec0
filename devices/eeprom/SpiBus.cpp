/*
 * Clocks SPI bits by hand through the line operations and pacing that the family's Connect has to
 * fill in first. Select opens a transfer, Send and Receive both leave SCK low for whatever
 * follows, and Deselect ends it.
 */
#include "devices/eeprom/SpiBus.h"

#include "ports/Delays.h"

namespace tormix {

void SpiBus::Wait(Session& session, int times) const {
  for (int i = 0; i < times; ++i) ClockLoops(session, BitWait);
}

void SpiBus::Deselect(Session& session) const {
  SckLow(session);
  SiLow(session);
  SpiCsHigh(session);
  Wait(session, Pacing.afterDeselect);
}

void SpiBus::Select(Session& session) const {
  Deselect(session);
  Wait(session, 2);
  SpiCsLow(session);
  Wait(session, Pacing.afterSelect);
}

void SpiBus::Send(Session& session, std::uint32_t value, int bits) const {
  for (int bit = bits - 1; bit >= 0; --bit) {
    (((value >> bit) & 1) ? SiHigh : SiLow)(session);
    Wait(session, Pacing.beforeClock);
    SckHigh(session);
    Wait(session);
    SckLow(session);
    Wait(session, Pacing.afterBit);
  }
}

std::uint32_t SpiBus::Receive(Session& session, int bits) const {
  std::uint32_t value = 0;
  for (int bit = 0; bit < bits; ++bit) {
    SckHigh(session);
    // SO is sampled right after SCK rose, before the wait; bits 1, 0, 1 build value as 1, 2, 5.
    value = (value << 1) | (SoRead(session) ? 1u : 0u);
    Wait(session);
    SckLow(session);
    Wait(session);
  }
  return value;
}

}  // namespace tormix
