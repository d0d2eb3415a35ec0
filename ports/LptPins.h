#pragma once

#include <cstdint>

#include "ports/PinRoutines.h"
#include "session/Session.h"

namespace tormix {

// The adapter's pin operations on the printer port. Each is one register access, with no
// argument checking, because device algorithms call them through these routine pointers
// for every clock edge. A port whose base is 0 (one that could not be opened) is never
// touched: the operations then do nothing, rather than write the DMA controller at 0..2,
// and its inputs read as released lines, so a protocol sees no device answer.

namespace lptpins {
constexpr std::uint8_t kAck = 0x40;       // status bit 6: Input2
constexpr std::uint8_t kPaperEnd = 0x20;  // status bit 5: Input3
constexpr std::uint8_t kSupply = 0x01;    // control bit 0: adapter supply on

inline std::uint16_t Base(const Session& session) { return session.portSettings.PrinterPortAddress; }

template <int bit>
void SetOutputBit(Session& session) {
  const std::uint16_t base = Base(session);
  if (base == 0) return;
  const auto shadow = static_cast<std::uint8_t>(session.OutputShadow.load(std::memory_order_relaxed) | (1u << bit));
  session.OutputShadow.store(shadow, std::memory_order_relaxed);
  session.Ports().Out8(base, shadow);
}

template <int bit>
void ClearOutputBit(Session& session) {
  const std::uint16_t base = Base(session);
  if (base == 0) return;
  const auto shadow = static_cast<std::uint8_t>(session.OutputShadow.load(std::memory_order_relaxed) & ~(1u << bit));
  session.OutputShadow.store(shadow, std::memory_order_relaxed);
  session.Ports().Out8(base, shadow);
}

template <std::uint8_t mask>
bool StatusBitClear(Session& session) {
  const std::uint16_t base = Base(session);
  if (base == 0) return true;
  return (session.Ports().In8(static_cast<std::uint16_t>(base + 1)) & mask) == 0;
}
}  // namespace lptpins

inline void SetOutput1(Session& s) { lptpins::SetOutputBit<0>(s); }
inline void SetOutput2(Session& s) { lptpins::SetOutputBit<1>(s); }
inline void SetOutput3(Session& s) { lptpins::SetOutputBit<2>(s); }
inline void SetOutput4(Session& s) { lptpins::SetOutputBit<3>(s); }
inline void SetOutput5(Session& s) { lptpins::SetOutputBit<4>(s); }
inline void SetOutput6(Session& s) { lptpins::SetOutputBit<5>(s); }
inline void SetOutput7(Session& s) { lptpins::SetOutputBit<6>(s); }
inline void SetOutput8(Session& s) { lptpins::SetOutputBit<7>(s); }
inline void ClearOutput1(Session& s) { lptpins::ClearOutputBit<0>(s); }
inline void ClearOutput2(Session& s) { lptpins::ClearOutputBit<1>(s); }
inline void ClearOutput3(Session& s) { lptpins::ClearOutputBit<2>(s); }
inline void ClearOutput4(Session& s) { lptpins::ClearOutputBit<3>(s); }
inline void ClearOutput5(Session& s) { lptpins::ClearOutputBit<4>(s); }
inline void ClearOutput6(Session& s) { lptpins::ClearOutputBit<5>(s); }
inline void ClearOutput7(Session& s) { lptpins::ClearOutputBit<6>(s); }
inline void ClearOutput8(Session& s) { lptpins::ClearOutputBit<7>(s); }

// True when ACK (Input2) reads 0.
inline bool ReadInput2Inverted(Session& s) { return lptpins::StatusBitClear<lptpins::kAck>(s); }
// True when PE (Input3) reads 0.
inline bool ReadInput3Inverted(Session& s) { return lptpins::StatusBitClear<lptpins::kPaperEnd>(s); }

// What Connect shows when the printer port could not be opened (its base is 0): the
// port's name, then this.
inline constexpr char kPrinterPortNotOpenText[] = " is not open! See Options Parallel Port.";
// True when the printer port is there; otherwise the warning above, and false, so that an
// operation on the printer-port adapter ends before it starts.
bool RequirePrinterPort(Session& session);

// The shadow becomes `value` XOR 0xFF and is written whole (scripts drive all eight lines).
void WriteOutputsInverted(Session& session, std::uint8_t value);
// The shadow becomes `shadow` and is written whole: a family's preset of every line at once.
void WriteOutputs(Session& session, std::uint8_t shadow);

// The adapter supply on control bit 0. PowerOn waits 200 ms for the supply to settle,
// PowerOff 400 ms for it to drain, then drops DTR on the serial port.
void PowerOn(Session& session);
void PowerOff(Session& session);
bool IsPowerOn(Session& session);

}  // namespace tormix
