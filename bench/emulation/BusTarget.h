#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "bench/emulation/TargetReport.h"
#include "bench/signals/SourcePlayback.h"
#include "bench/target/Target.h"

namespace tormix::bench {

struct AdapterRow;

// The target system a bench profile puts on the emulator's bus: which bus, the memory's
// address and word bits for Microwire, the script file, the bit clock and where its report
// goes. Empty `bus`: none.
struct BusTargetSetup {
  std::string bus;  // "i2c" or "microwire"
  int addressBits = 0;
  int wordBits = 0;
  std::string script;
  std::uint32_t rate = kDefaultRate;
  std::string log;  // empty: not written

  static constexpr std::uint32_t kDefaultRate = 10'000;
  // How long after the script's end the bench presses the Stop Button.
  static constexpr std::uint64_t kStopMargin = 1'000'000;  // 1 ms
};

// "i2c FILE" or "microwire ADDRESSBITS WORDBITS FILE", FILE taken from `baseDirectory` when
// relative, in place of `setup`'s bus, memory and script (its rate and log stay); throws
// std::invalid_argument saying what is wrong.
BusTargetSetup ParseBusTarget(std::string_view value, const std::string& baseDirectory, BusTargetSetup setup = {});
// "10000", "100kHz", "1MHz": a bit clock in Hz; throws std::invalid_argument.
std::uint32_t ParseBitRate(std::string_view value);
// The adapter the target sits in.
const AdapterRow& BusTargetAdapter(const BusTargetSetup& setup);

// The master of `setup`, playing its script (read now; std::invalid_argument for a file
// that cannot be read or a line that is wrong) into `report`.
struct BusTarget {
  std::unique_ptr<Target> master;
  std::shared_ptr<TargetReport> report;
};
BusTarget MakeBusTarget(const BusTargetSetup& setup, std::shared_ptr<SourcePlayback> playback);

}  // namespace tormix::bench
