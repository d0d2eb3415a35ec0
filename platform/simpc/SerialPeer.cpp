#include "platform/simpc/SerialPeer.h"

namespace tormix::simpc {

namespace {
constexpr std::uint64_t kPicosecondsPerSecond = 1'000'000'000'000;

bool ParityBit(std::uint8_t data, std::uint8_t dataBits, SerialParity parity) {
  const std::uint8_t mask = static_cast<std::uint8_t>((1u << dataBits) - 1);
  const bool oddOnes = (__builtin_popcount(data & mask) & 1) != 0;
  switch (parity) {
    case SerialParity::Odd: return !oddOnes;
    case SerialParity::Even: return oddOnes;
    case SerialParity::Mark: return true;
    case SerialParity::Space: return false;
    case SerialParity::None: break;
  }
  return true;
}
}  // namespace

SerialFrame SerialFrame::ForBaud(std::uint32_t baud, std::uint8_t dataBits, SerialParity parity,
                                 std::uint8_t stopHalfBits) {
  SerialFrame frame;
  frame.bitTimePs = baud == 0 ? 0 : (kPicosecondsPerSecond + baud / 2) / baud;
  frame.dataBits = dataBits;
  frame.parity = parity;
  frame.stopHalfBits = stopHalfBits;
  return frame;
}

std::uint32_t SerialFrame::Baud() const {
  if (bitTimePs == 0) return 0;
  return static_cast<std::uint32_t>((kPicosecondsPerSecond + bitTimePs / 2) / bitTimePs);
}

bool SerialCharacter::LevelAt(VirtualTime offset) const {
  if (frame.bitTimePs == 0) return true;
  const std::uint64_t bit = offset * 1000 / frame.bitTimePs;
  if (bit == 0) return false;  // the start bit
  if (bit <= frame.dataBits) return ((data >> (bit - 1)) & 1) != 0;
  if (frame.parity != SerialParity::None && bit == frame.dataBits + 1u) {
    return ParityBit(data, frame.dataBits, frame.parity);
  }
  return true;  // stop bits, then the idle line
}

SampledCharacter SampleCharacter(const SerialCharacter& sent, const SerialFrame& receiver) {
  SampledCharacter result;
  if (receiver.bitTimePs == 0) return result;
  auto sample = [&](unsigned bit) { return sent.LevelAt(receiver.Offset(2 * bit + 1)); };
  if (sample(0)) return result;  // no start bit where the receiver looks for one
  result.started = true;
  bool allSpace = true;
  for (unsigned bit = 1; bit <= receiver.dataBits; ++bit) {
    if (sample(bit)) {
      result.data = static_cast<std::uint8_t>(result.data | (1u << (bit - 1)));
      allSpace = false;
    }
  }
  unsigned next = receiver.dataBits + 1u;
  if (receiver.parity != SerialParity::None) {
    const bool parity = sample(next++);
    allSpace = allSpace && !parity;
    result.parityError = parity != ParityBit(result.data, receiver.dataBits, receiver.parity);
  }
  const bool stop = sample(next);
  result.framingError = !stop;
  result.breakSeen = allSpace && !stop;
  return result;
}

std::string_view SerialSignalName(SerialSignal signal) {
  switch (signal) {
    case SerialSignal::Txd: return "TXD";
    case SerialSignal::Rxd: return "RXD";
    case SerialSignal::Rts: return "RTS";
    case SerialSignal::Dtr: return "DTR";
    case SerialSignal::Cts: return "CTS";
  }
  return "?";
}

}  // namespace tormix::simpc
