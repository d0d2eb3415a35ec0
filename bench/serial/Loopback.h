#pragma once

#include <cstdint>
#include <deque>

#include "bench/faults/Faults.h"
#include "platform/simpc/SerialPeer.h"

namespace tormix::bench {

// A loopback plug on the serial connector: TxD wired to RxD, RTS to CTS, DTR to DSR and
// DCD. Whatever the PC sends is on its own receive line at the same moment, in the same
// frame, and a break comes back as a break. With fault hooks, the echo-wrong row may flip
// the low bit of a character on its way back (what went out is kept as it was sent).
class Loopback : public simpc::SerialPeer {
 public:
  explicit Loopback(FaultHooks* faults = nullptr) : faults_(faults) {}
  void Connected(simpc::SerialPeerLine& line, simpc::VirtualTime now) override;
  void Disconnected(simpc::VirtualTime now) override;
  void CharacterFromPc(const simpc::SerialCharacter& character, simpc::VirtualTime now) override;
  void ControlLinesChanged(std::uint8_t lines, simpc::VirtualTime now) override;

  // The latest characters that went round (at most kHistory), oldest first; read them with
  // the bus held or while the line is quiet.
  static constexpr std::size_t kHistory = 4096;
  const std::deque<simpc::SerialCharacter>& Passed() const { return passed_; }

 private:
  void Mirror(std::uint8_t lines, simpc::VirtualTime now);

  FaultHooks* faults_;
  simpc::SerialPeerLine* line_ = nullptr;
  bool breakOn_ = false;
  std::deque<simpc::SerialCharacter> passed_;
};

}  // namespace tormix::bench
