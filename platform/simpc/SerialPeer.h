#pragma once

#include <cstdint>
#include <string_view>

#include "platform/simpc/VirtualClock.h"

namespace tormix::simpc {

// The lines of a PC's serial connector besides the data lines, at the bit positions of the
// UART's modem-control register (the PC's outputs) and modem-status register (its inputs).
// A set bit is an asserted line.
namespace serialline {
constexpr std::uint8_t kDtr = 0x01;
constexpr std::uint8_t kRts = 0x02;
constexpr std::uint8_t kBreak = 0x40;  // the PC holds TxD at space
constexpr std::uint8_t kCts = 0x10;
constexpr std::uint8_t kDsr = 0x20;
constexpr std::uint8_t kRi = 0x40;
constexpr std::uint8_t kDcd = 0x80;
constexpr std::uint8_t kStatusLines = kCts | kDsr | kRi | kDcd;
}  // namespace serialline

enum class SerialParity : std::uint8_t { None, Odd, Even, Mark, Space };

// How a sender builds its characters: a start bit, the data bits (least significant
// first), an optional parity bit and the stop bits, each bit `bitTimePs` long.
struct SerialFrame {
  std::uint64_t bitTimePs = 0;  // 0: no bit clock, nothing moves
  std::uint8_t dataBits = 8;
  SerialParity parity = SerialParity::None;
  std::uint8_t stopHalfBits = 2;  // 2: one stop bit, 3: one and a half, 4: two

  static SerialFrame ForBaud(std::uint32_t baud, std::uint8_t dataBits = 8,
                             SerialParity parity = SerialParity::None, std::uint8_t stopHalfBits = 2);
  // Bits in one character, stop bits included, counted in half bits.
  unsigned HalfBits() const { return 2u * (1u + dataBits + (parity == SerialParity::None ? 0u : 1u)) + stopHalfBits; }
  // When `halfBits` half bits after the character's start have passed, in nanoseconds,
  // rounded up so that the next bit has begun by then.
  VirtualTime Offset(unsigned halfBits) const { return (bitTimePs * halfBits + 1999) / 2000; }
  VirtualTime Length() const { return Offset(HalfBits()); }
  std::uint32_t Baud() const;
};

// One character on the wire: its data, the sender's frame and when its start bit begins.
struct SerialCharacter {
  std::uint8_t data = 0;
  SerialFrame frame;
  VirtualTime start = 0;

  VirtualTime End() const { return start + frame.Length(); }
  // The line level (true = mark) `offset` ns after the start; mark again after the end.
  bool LevelAt(VirtualTime offset) const;
};

// What a receiver makes of `sent` when it samples at its own `receiver` frame: the middle of
// each of its bits. Differing rates give wrong data and framing errors, as on a real line.
struct SampledCharacter {
  bool started = false;  // the middle of the start bit was at space
  std::uint8_t data = 0;
  bool parityError = false;
  bool framingError = false;  // the stop bit was at space
  bool breakSeen = false;     // the whole character was at space
};
SampledCharacter SampleCharacter(const SerialCharacter& sent, const SerialFrame& receiver);

// The peer's end of a PC's serial line. Calls only with the bus held: from the peer's own
// callbacks, or inside SimBus::WithBusHeld.
class SerialPeerLine {
 public:
  virtual ~SerialPeerLine() = default;
  // Sends a character towards the PC, starting at `start` (not before now, and not before
  // the peer's previous character has ended).
  virtual void SendCharacter(std::uint8_t data, const SerialFrame& frame, VirtualTime start) = 0;
  // Holds the PC's RxD at space (a break) or releases it, from `at` (not before now).
  virtual void SetBreak(bool on, VirtualTime at) = 0;
  // The PC's CTS, DSR, RI and DCD inputs (serialline::kStatusLines bits) from `at` on.
  virtual void SetStatusLines(std::uint8_t lines, VirtualTime at) = 0;
  // The PC's DTR, RTS and break as the connector shows them now.
  virtual std::uint8_t ControlLines() const = 0;
  // The frame the PC's UART is set to now (a peer that follows the PC's rate uses it).
  virtual SerialFrame PcFrame() const = 0;
};

// What hangs on a PC's serial connector. Callbacks come with the bus held, in time order.
class SerialPeer {
 public:
  virtual ~SerialPeer() = default;
  // Plugged into `line`; the peer may keep the reference until it is unplugged.
  virtual void Connected(SerialPeerLine& line, VirtualTime now) = 0;
  virtual void Disconnected(VirtualTime now) = 0;
  // The PC starts sending `character` now; it has arrived whole at character.End().
  virtual void CharacterFromPc(const SerialCharacter& character, VirtualTime now) = 0;
  // The PC's DTR, RTS or break changed (serialline::kDtr, kRts, kBreak).
  virtual void ControlLinesChanged(std::uint8_t lines, VirtualTime now) = 0;
  // The PC is about to read its modem inputs: a peer whose status lines follow something
  // that moves by itself (a chip's output) sets them now.
  virtual void StatusLinesSampled(VirtualTime now) { (void)now; }
};

// The serial line as a trace records it. Data lines: true = mark (idle, stop bit, data 1);
// modem lines: true = asserted.
enum class SerialSignal : std::uint8_t { Txd, Rxd, Rts, Dtr, Cts };
constexpr SerialSignal kSerialSignals[] = {SerialSignal::Txd, SerialSignal::Rxd, SerialSignal::Rts,
                                           SerialSignal::Dtr, SerialSignal::Cts};
std::string_view SerialSignalName(SerialSignal signal);  // "TXD", "RXD", "RTS", "DTR", "CTS"

class SerialLineListener {
 public:
  virtual ~SerialLineListener() = default;
  // Called with the bus held, in time order with every other report on the bus.
  virtual void SerialLineChanged(SerialSignal signal, bool level, VirtualTime at) = 0;
};

}  // namespace tormix::simpc
