#pragma once

#include <atomic>
#include <cstdint>

#include "session/Session.h"

namespace tormix::script {

// What scripts keep for the whole program run, beyond one script: the I2C and SPI write
// waits (the clock waits are the buses' own bit waits) and the analyser functions' current
// sample. One per session (`Of`); a run resets the I2C and SPI values at its start, the
// sample position stays from run to run.
struct ScriptSettings {
  static ScriptSettings& Of(Session& session) { return session.Shared<ScriptSettings>(); }

  std::atomic<std::int64_t> I2cWriteWait{0};  // delay-loop iterations
  std::atomic<std::int64_t> SpiWriteWait{0};
  std::atomic<std::int32_t> SamplePosition{0};
};

}  // namespace tormix::script
