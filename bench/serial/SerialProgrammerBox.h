#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/simpc/SerialPeer.h"
#include "bench/adapter/BaseUnit.h"
#include "bench/faults/Faults.h"

namespace tormix::bench {

// The Tormix Serial Programmer on a PC's COM port. It listens at its own 38400 baud, 8N1,
// for 9-byte command frames
//   55 75 command P1 P2 P3 P4 P5 checksum   (checksum: the low 8 bits of bytes 1..7 summed)
// and answers each whole frame with 8 bytes
//   75 status command D1 D2 D3 D4 sum       (status 0x12: accepted; sum of the seven before)
// after a short turnaround. A frame with a wrong checksum, or a command it does not know,
// is answered with a refusal status. It knows identify (0x1C), version (0x15, the four
// numbers in D1..D4) and the line commands 0x1E/0x1F (Output1 pulled low / released) and
// 0x1A/0x1B (the same for Output2); a byte that arrives broken (a framing error, a break)
// drops the frame it was part of, and so does a pause of more than kFrameGap inside a frame.
//
// It carries a base unit of its own, with its plug-in adapter and socket, whose outputs
// follow the PC's lines: asserted RTS pulls Output5 low, dropped DTR Output4, a break on
// TxD Output3, and the line commands Output1 and Output2. CTS is asserted while the
// adapter's input line is low. So the bench's adapters and chip models serve it as they
// serve the printer-port base unit: on the I2C adapter SCL follows RTS, SDA follows DTR
// and comes back on CTS.
//
// The box feeds its socket from its own supply for as long as it is on the line: DTR is
// a data line here (the one the program's power-off drops), so it cannot be the supply.
class SerialProgrammerBox : public simpc::SerialPeer {
 public:
  static constexpr std::uint32_t kBaud = 38400;
  static constexpr std::uint8_t kAccepted = 0x12;
  static constexpr std::uint8_t kRefused = 0xEE;
  static constexpr std::uint8_t kWrongAcknowledge = 0x21;  // what the bad-acknowledge fault sends
  static constexpr simpc::VirtualTime kTurnaround = 100'000;  // ns from a frame's end to the reply
  static constexpr simpc::VirtualTime kFrameGap = 5'000'000;   // ns of silence that ends a frame

  // `trace`: where the socket's pins go (its port scope is ignored: the box has no
  // printer port).
  SerialProgrammerBox(const AdapterRow& adapter, FaultHooks& faults, std::array<std::uint8_t, 4> version,
                      BaseUnitTrace trace = {});

  // The box's base unit: its adapter and socket. Calls with the bus held.
  BaseUnit& Unit() { return unit_; }
  const std::array<std::uint8_t, 4>& Version() const { return version_; }
  // The latest frames taken whole (checksum right or wrong, at most kHistory), oldest first.
  static constexpr std::size_t kHistory = 4096;
  const std::deque<std::array<std::uint8_t, 9>>& Frames() const { return frames_; }

  void Connected(simpc::SerialPeerLine& line, simpc::VirtualTime now) override;
  void Disconnected(simpc::VirtualTime now) override;
  void CharacterFromPc(const simpc::SerialCharacter& character, simpc::VirtualTime now) override;
  void ControlLinesChanged(std::uint8_t lines, simpc::VirtualTime now) override;
  // CTS is looked at: the target catches up with the time, and CTS follows its input line.
  void StatusLinesSampled(simpc::VirtualTime now) override { UpdateCts(now); }

 private:
  void Take(std::uint8_t byte, simpc::VirtualTime now, simpc::VirtualTime frameEnd);
  void Execute(const std::array<std::uint8_t, 9>& frame, simpc::VirtualTime now, simpc::VirtualTime frameEnd);
  void Answer(std::uint8_t status, std::uint8_t command, std::array<std::uint8_t, 4> data, simpc::VirtualTime at,
              simpc::VirtualTime now);
  // Drives the unit's outputs from the PC's lines and the line commands, then CTS.
  void Apply(simpc::VirtualTime now);
  void UpdateCts(simpc::VirtualTime now);

  FaultHooks& faults_;
  std::array<std::uint8_t, 4> version_;
  BaseUnit unit_;
  simpc::SerialFrame frame_ = simpc::SerialFrame::ForBaud(kBaud);
  simpc::SerialPeerLine* line_ = nullptr;
  std::uint8_t pcLines_ = 0;          // DTR, RTS, break as the PC drives them
  std::uint8_t commandOutputs_ = 0;   // Output1, Output2 pulled low by line commands (bits 0, 1)
  bool ctsAsserted_ = false;
  simpc::VirtualTime lastCharacterEnd_ = 0;
  std::vector<std::uint8_t> received_;  // the frame being taken
  std::deque<std::array<std::uint8_t, 9>> frames_;
};

}  // namespace tormix::bench
