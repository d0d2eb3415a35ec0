#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/simpc/VirtualClock.h"

namespace tormix::bench {

// The faults the bench can play, one row each. The generic rows act in the socket on any
// target; a family adds the rows its chip models ask for at their own decision points
// (an enumerator here, its row in FaultTable(), in the same order).
enum class Fault : std::uint8_t {
  SupplyOff,  // a power-on does not reach the target
  PullOut,    // the target leaves the socket at a line change, mid-operation
  DropDrive,  // a target's pull to low does not happen: a lost acknowledge, a 0 read as 1
  FlipDrive,  // a target's change of drive comes out inverted: a flipped bit
  // The serial programmer box, at each reply it owes.
  ProgrammerSilent,  // no reply at all
  ProgrammerShort,   // the reply stops a byte short
  ProgrammerBadAck,  // the reply's status byte is not the acknowledge
  ReadyLost,  // a Microwire EEPROM's programming cycle never ends: READY never comes
  EchoWrong,  // a serial peer that echoes what it gets sends back a byte with its low bit flipped
  kCount
};
constexpr std::size_t kFaultCount = static_cast<std::size_t>(Fault::kCount);

struct FaultRow {
  Fault fault;
  std::string_view name;  // as a bench profile names it
  std::string_view description;
};

std::span<const FaultRow> FaultTable();
const FaultRow* FindFault(std::string_view name);
const FaultRow& RowOf(Fault fault);

struct FaultSetting {
  Fault fault;
  double chance;  // of striking at each occasion, 0..1
};

struct FaultPlan {
  std::uint64_t seed = 0;
  std::vector<FaultSetting> settings;  // none: no fault ever strikes
};

// The faults of one run. Each row draws from a stream of its own, seeded from the plan's
// seed and the row, so a seed gives the same strikes at the same occasions whatever the
// other rows do. Everything runs with the simulated PC's bus held.
class FaultHooks {
 public:
  struct Strike {
    Fault fault;
    simpc::VirtualTime at;
    std::uint64_t occasion;  // counted per row from 1
    bool operator==(const Strike&) const = default;
  };

  explicit FaultHooks(FaultPlan plan = {});

  // Cheap enough for every line change: false at once for a row the plan leaves out.
  bool Armed(Fault fault) const { return chance_[Index(fault)] > 0.0; }
  // One occasion for `fault`: whether it strikes now.
  bool Strikes(Fault fault, simpc::VirtualTime now);

  const FaultPlan& Plan() const { return plan_; }
  const std::vector<Strike>& History() const { return history_; }
  // "fault seed 42: drop-drive 0.01", for the start of a run and every failure message;
  // empty when no fault is armed.
  std::string Describe() const;

 private:
  static std::size_t Index(Fault fault) { return static_cast<std::size_t>(fault); }

  // xoshiro256**, seeded through splitmix64.
  struct Stream {
    std::array<std::uint64_t, 4> state;
    std::uint64_t Next();
  };

  FaultPlan plan_;
  std::array<double, kFaultCount> chance_{};
  std::array<Stream, kFaultCount> streams_{};
  std::array<std::uint64_t, kFaultCount> occasions_{};
  std::vector<Strike> history_;
};

}  // namespace tormix::bench
