/*
 * Decides at random, but repeatably for a given seed, whether a fault strikes on each occasion it
 * could. The constructor copies the chances from the plan and seeds a separate random stream for
 * each fault; Strikes then draws from that fault's stream and records the hits. The table ties
 * each fault to its name and description, for lookup and for Describe.
 */
#include "bench/faults/Faults.h"

#include <cstdio>

namespace tormix::bench {

namespace {

constexpr std::array<FaultRow, kFaultCount> kFaultTable{{
    {Fault::SupplyOff, "supply-off", "a power-on does not reach the target"},
    {Fault::PullOut, "pull-out", "the target leaves the socket at a line change"},
    {Fault::DropDrive, "drop-drive", "a target's pull to low does not happen"},
    {Fault::FlipDrive, "flip-drive", "a target's change of drive comes out inverted"},
    {Fault::ProgrammerSilent, "programmer-silent", "the serial programmer does not answer a frame"},
    {Fault::ProgrammerShort, "programmer-short", "the serial programmer's reply stops a byte short"},
    {Fault::ProgrammerBadAck, "programmer-bad-ack", "the serial programmer's reply has a wrong acknowledge byte"},
    {Fault::ReadyLost, "ready-lost", "a Microwire EEPROM's write or erase never becomes READY"},
    {Fault::EchoWrong, "echo-wrong", "a serial peer echoes a byte other than the one it got"},
}};

// RowOf indexes the table by the enumerator's value, so a row out of place must stop the build.
constexpr bool TableInEnumOrder() {
  for (std::size_t i = 0; i < kFaultTable.size(); ++i) {
    if (static_cast<std::size_t>(kFaultTable[i].fault) != i) return false;
  }
  return true;
}
static_assert(TableInEnumOrder(), "one row per Fault, in the enumeration's order");

// SplitMix64: moves `x` on and returns a scrambled word, so repeated calls spread one seed over a
// whole state.
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// `k` must be 1 to 63, since a shift by 64 is undefined.
std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

std::span<const FaultRow> FaultTable() { return kFaultTable; }

// Null when no row has exactly this name.
const FaultRow* FindFault(std::string_view name) {
  for (const FaultRow& row : kFaultTable) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

const FaultRow& RowOf(Fault fault) { return kFaultTable[static_cast<std::size_t>(fault)]; }

// One step of the xoshiro256** generator; the result is taken before the state changes.
std::uint64_t FaultHooks::Stream::Next() {
  const std::uint64_t result = RotateLeft(state[1] * 5, 7) * 9;
  const std::uint64_t t = state[1] << 17;
  state[2] ^= state[0];
  state[3] ^= state[1];
  state[1] ^= state[2];
  state[0] ^= state[3];
  state[2] ^= t;
  state[3] = RotateLeft(state[3], 45);
  return result;
}

FaultHooks::FaultHooks(FaultPlan plan) : plan_(std::move(plan)) {
  // If the plan names a fault twice, the later chance holds.
  for (const FaultSetting& setting : plan_.settings) chance_[Index(setting.fault)] = setting.chance;
  for (std::size_t i = 0; i < kFaultCount; ++i) {
    // A start value per fault keeps the streams apart: asking about one fault more often does not
    // shift the draws of another.
    std::uint64_t x = plan_.seed ^ (0xD1B54A32D192ED03ULL * (i + 1));
    for (std::uint64_t& word : streams_[i].state) word = SplitMix(x);
  }
}

bool FaultHooks::Strikes(Fault fault, simpc::VirtualTime now) {
  const std::size_t i = Index(fault);
  // A fault without a chance uses no draw and counts no occasion.
  if (chance_[i] <= 0.0) return false;
  // Counts from 1 and includes occasions that pass without a strike, so the history tells which
  // one was hit.
  const std::uint64_t occasion = ++occasions_[i];
  // 53 random bits make a uniform double in [0, 1).
  const double draw = static_cast<double>(streams_[i].Next() >> 11) * 0x1.0p-53;
  // The draw stays below 1, so a chance of 1 strikes on each occasion.
  if (draw >= chance_[i]) return false;
  history_.push_back({fault, now, occasion});
  return true;
}

// Gives, for example, "fault seed 7: supply-off 0.5, pull-out 0.1", or an empty string when no
// chance is above zero.
std::string FaultHooks::Describe() const {
  std::string text;
  for (const FaultSetting& setting : plan_.settings) {
    if (setting.chance <= 0.0) continue;
    char chance[32];
    std::snprintf(chance, sizeof chance, "%g", setting.chance);
    text += (text.empty() ? "" : ", ") + std::string(RowOf(setting.fault).name) + " " + chance;
  }
  if (text.empty()) return text;
  return "fault seed " + std::to_string(plan_.seed) + ": " + text;
}

}  // namespace tormix::bench
