#pragma once

#include <memory>

#include "platform/Backend.h"
#include "platform/sim/SimPc.h"

namespace tormix::bench {

// The embedded default: the simulated PC with the bench hung on its ports.
class BenchBackend : public Backend {
 public:
  explicit BenchBackend(simpc::SimPcConfig config);

  std::string Name() const override { return "sim"; }
  PlatformFamily Family() const override { return pc_.Family(); }
  PortBus& Ports() override { return pc_.ProgramPorts(); }
  Cpu& Processor() override { return pc_.Processor(); }
  ProcessControl& Process() override { return pc_.Process(); }
  Files& FileSystem() override { return pc_.Files(); }
  SerialPorts& Serial() override { return pc_.Serial(); }
  std::string Describe() const override { return pc_.Describe(); }

  simpc::SimPc& Pc() { return pc_; }

 private:
  simpc::SimPc pc_;
};

}  // namespace tormix::bench
