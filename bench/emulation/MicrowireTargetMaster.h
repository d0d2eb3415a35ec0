#pragma once

#include <vector>

#include "bench/emulation/BusTargetMaster.h"
#include "bench/emulation/TargetScript.h"

namespace tormix::bench {

// A Microwire master as the 93Cxx datasheets draw it: CS high for an instruction, DI set
// while SK is low and taken by the memory on SK's rising edge, a start bit 1, two opcode
// bits and the address, then the data; DO is looked at while SK is high (after the rising
// edge that shifts a bit out), and CS goes low between instructions. After a write the
// master may raise CS and wait for DO to go high (READY). `addressBits` and `wordBits` are
// those of the memory it talks to. Pins `CS`, `SK`, `DI`, `DO`.
class MicrowireTargetMaster final : public BusTargetMaster {
 public:
  MicrowireTargetMaster(std::vector<MicrowireCommand> script, int addressBits, int wordBits, std::uint32_t rateHz,
                        std::shared_ptr<TargetReport> report, std::shared_ptr<SourcePlayback> playback);

  static constexpr simpc::VirtualTime kPollLimit = 10'000'000;  // 10 ms

  // Throws std::invalid_argument for a memory no Microwire part has: 2 to 16 address bits,
  // words of 8 or 16 bits.
  static void CheckMemory(int addressBits, int wordBits);

 private:
  enum class Op : std::uint8_t { CsLow, CsHigh, SkLow, SkHigh, DiLow, DiHigh, Hold, SampleDo, PollDo };

  void FindPins(Socket& socket) override;
  void Idle(simpc::VirtualTime now) override;
  void Rewind() override;
  bool Step(simpc::VirtualTime now) override;
  bool Refill();
  // False when the op is to be done again at the next quarter period.
  bool Execute(Op op, simpc::VirtualTime now);
  void QueueCommand(const MicrowireCommand& command);

  std::vector<MicrowireCommand> script_;
  int addressBits_;
  int wordBits_;
  LineId cs_ = kNoLine;
  LineId sk_ = kNoLine;
  LineId di_ = kNoLine;
  LineId do_ = kNoLine;
  std::vector<Op> ops_;
  std::size_t at_ = 0;
  std::size_t line_ = 0;
  bool lineOpen_ = false;
  std::uint32_t received_ = 0;
  int receivedBits_ = 0;
  bool polling_ = false;
  simpc::VirtualTime pollSince_ = 0;
};

}  // namespace tormix::bench
