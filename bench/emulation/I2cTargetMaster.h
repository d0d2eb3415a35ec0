#pragma once

#include <vector>

#include "bench/emulation/BusTargetMaster.h"
#include "bench/emulation/TargetScript.h"

namespace tormix::bench {

// An I2C master as the 24Cxx datasheets draw it: SDA changes only while SCL is low, START
// and STOP move SDA while SCL is high, a bit is taken from SDA in the middle of SCL high,
// and the master lets go of SDA for every acknowledge and every bit it reads. SCL is low
// for half a bit period and high for the other half. A byte it sends that is not
// acknowledged ends its transaction: the rest up to the transaction's STOP is left out and
// a STOP follows at once. Pins `SCL` and `SDA`.
class I2cTargetMaster final : public BusTargetMaster {
 public:
  I2cTargetMaster(std::vector<I2cScriptLine> script, std::uint32_t rateHz, std::shared_ptr<TargetReport> report,
                  std::shared_ptr<SourcePlayback> playback);

 private:
  enum class Op : std::uint8_t { SclLow, SclHigh, SdaLow, SdaHigh, Hold, SampleBit, SampleAck };

  void FindPins(Socket& socket) override;
  void Idle(simpc::VirtualTime now) override;
  void Rewind() override;
  bool Step(simpc::VirtualTime now) override;
  // Queues the next piece of the script; false when there is none.
  bool Refill();
  void Execute(Op op, simpc::VirtualTime now);
  void QueueStart();
  void QueueStop();
  void QueueSend(std::uint8_t byte);
  void QueueReceive(bool acknowledge);

  std::vector<I2cScriptLine> script_;
  LineId scl_ = kNoLine;
  LineId sda_ = kNoLine;
  std::vector<Op> ops_;
  std::size_t at_ = 0;
  std::size_t line_ = 0;
  std::size_t step_ = 0;
  std::uint64_t readsLeft_ = 0;
  bool refused_ = false;
  unsigned received_ = 0;
  int receivedBits_ = 0;
};

}  // namespace tormix::bench
