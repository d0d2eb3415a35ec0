#pragma once

#include <cstdint>
#include <vector>

#include "platform/sim/SerialPeer.h"

namespace tormix::bench {

// A loopback plug on the serial connector: TxD wired to RxD, RTS to CTS, DTR to DSR and
// DCD. Whatever the PC sends is on its own receive line at the same moment, in the same
// frame, and a break comes back as a break.
class Loopback : public simpc::SerialPeer {
 public:
  void Connected(simpc::SerialPeerLine& line, simpc::VirtualTime now) override;
  void Disconnected(simpc::VirtualTime now) override;
  void CharacterFromPc(const simpc::SerialCharacter& character, simpc::VirtualTime now) override;
  void ControlLinesChanged(std::uint8_t lines, simpc::VirtualTime now) override;

  // Every character that went round, in order; read it with the bus held or while the
  // line is quiet.
  const std::vector<simpc::SerialCharacter>& Passed() const { return passed_; }

 private:
  void Mirror(std::uint8_t lines, simpc::VirtualTime now);

  simpc::SerialPeerLine* line_ = nullptr;
  bool breakOn_ = false;
  std::vector<simpc::SerialCharacter> passed_;
};

}  // namespace tormix::bench
