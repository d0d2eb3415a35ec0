/*
 * Drives the Microwire lines by hand through the pin routines: Start opens a command, Send and
 * Receive then shift its fields, and Deselect ends it. Each clocking routine leaves SK low, which
 * the next one relies on for its rising edge.
 */
#include "devices/eeprom/MicrowireBus.h"

#include "ports/Delays.h"

namespace tormix {

void MicrowireBus::Wait(Session& session) const { ClockLoops(session, BitWait); }

void MicrowireBus::Deselect(Session& session) const {
  // CS falls first, so the part is already deselected when SK and DI change.
  CsLow(session);
  SkLow(session);
  DiLow(session);
}

void MicrowireBus::ClockPulse(Session& session) const {
  SkHigh(session);
  Wait(session);
  SkLow(session);
  Wait(session);
}

void MicrowireBus::Start(Session& session) const {
  Deselect(session);
  Wait(session);
  CsHigh(session);
  ClockPulse(session);  // DI still low: a leading zero the part passes over
  DiHigh(session);
  Wait(session);
  ClockPulse(session);  // the start bit
}

void MicrowireBus::Send(Session& session, std::uint32_t value, int bits) const {
  for (int bit = bits - 1; bit >= 0; --bit) {
    (((value >> bit) & 1) ? DiHigh : DiLow)(session);
    ClockPulse(session);
    Wait(session);
  }
}

std::uint32_t MicrowireBus::Receive(Session& session, int bits) const {
  std::uint32_t value = 0;
  for (int bit = 0; bit < bits; ++bit) {
    SkHigh(session);
    ClockLoops(session, SettleWait);
    // Earlier bits move up: reading 1, 0, 1 gives 1, 2, then 5.
    value = (value << 1) | (DoRead(session) ? 1u : 0u);
    Wait(session);
    SkLow(session);
    Wait(session);
  }
  return value;
}

bool MicrowireBus::LookWhileSelected(Session& session) const {
  Wait(session);
  CsHigh(session);
  ClockLoops(session, SettleWait);
  const bool high = DoRead(session);
  // Ends deselected, so the look can be repeated.
  CsLow(session);
  Wait(session);
  return high;
}

}  // namespace tormix
