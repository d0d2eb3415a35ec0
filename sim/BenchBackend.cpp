#include "sim/BenchBackend.h"

namespace tormix::bench {

BenchBackend::BenchBackend(simpc::SimPcConfig config) : pc_(std::move(config)) {}

}  // namespace tormix::bench
