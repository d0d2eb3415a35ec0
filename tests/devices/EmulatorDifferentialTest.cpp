// One target script against the bench's chip model and against the emulator: the target
// reads the same bytes and leaves the same memory, for the commands the emulator plays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string_view>

#include "bench/chips/ChipCatalogue.h"
#include "bench/chips/ChipMemory.h"
#include "bench/emulation/BusTarget.h"
#include "tests/devices/EmulatorOnTheBench.h"

namespace tormix {
namespace {

// The target system and a chip model on one open-collector bus, with no adapter between
// them; lines that name the same wire by two names (the Microwire clock is CLK to the chip
// and SK to the master) are one line, and a pin can be tied low (ORG, WP).
class TwoTargetBus {
 public:
  TwoTargetBus(std::vector<std::vector<std::string>> wires, std::vector<std::string> tiedLow)
      : wires_(std::move(wires)), tiedLow_(std::move(tiedLow)), low_(wires_.size()) {}

  // Plays until the master's report says its script has ended (at most a bench minute).
  void Play(bench::Target& master, bench::Target& chip, const bench::TargetReport& report) {
    targets_ = {&master, &chip};
    chip.Inserted(sides_[1]);
    master.Inserted(sides_[0]);
    chip.SupplyChanged(true, now_);
    master.SupplyChanged(true, now_);
    while (!report.Done() && now_ < 60'000'000'000) {
      now_ += 1'000;  // as often as the emulator looks at the bus
      chip.Advance(now_);
      master.Advance(now_);
    }
  }

 private:
  class Side final : public bench::Socket {
   public:
    Side(TwoTargetBus& bus, int side) : bus_(bus), side_(side) {}
    bench::LineId FindLine(std::string_view pin) const override { return bus_.Find(pin); }
    bool IsHigh(bench::LineId line) const override { return bus_.High(line); }
    void Drive(bench::LineId line, bool high, simpc::VirtualTime now) override { bus_.Drive(side_, line, high, now); }
    bool SupplyOn() const override { return true; }
    bench::FaultHooks& Faults() override { return bus_.faults_; }

   private:
    TwoTargetBus& bus_;
    int side_;
  };

  bench::LineId Find(std::string_view pin) const {
    for (std::size_t i = 0; i < wires_.size(); ++i) {
      for (const std::string& name : wires_[i]) {
        if (name == pin) return static_cast<bench::LineId>(i);
      }
    }
    for (std::size_t i = 0; i < tiedLow_.size(); ++i) {
      if (tiedLow_[i] == pin) return static_cast<bench::LineId>(wires_.size() + i);
    }
    return bench::kNoLine;
  }
  bool High(bench::LineId line) const {
    if (line >= wires_.size()) return line == bench::kNoLine;
    return !low_[line][0] && !low_[line][1];
  }
  void Drive(int side, bench::LineId line, bool high, simpc::VirtualTime now) {
    if (line >= wires_.size()) return;
    const bool before = High(line);
    low_[line][static_cast<std::size_t>(side)] = !high;
    if (High(line) != before && targets_[static_cast<std::size_t>(1 - side)]) {
      targets_[static_cast<std::size_t>(1 - side)]->LineChanged(line, High(line), now);
    }
  }

  std::vector<std::vector<std::string>> wires_;
  std::vector<std::string> tiedLow_;
  std::vector<std::array<bool, 2>> low_;
  std::array<bench::Target*, 2> targets_{};
  std::array<Side, 2> sides_{Side(*this, 0), Side(*this, 1)};
  bench::FaultHooks faults_;
  simpc::VirtualTime now_ = 1'000'000;
};

struct Differential {
  const char* device;
  const char* bus;  // as the bench profile names the target system
  std::vector<std::vector<std::string>> wires;
  std::vector<std::string> tiedLow;
  const char* script;
};

class EmulatorAgainstTheChip : public fixtures::EmulatorOnTheBench, public ::testing::WithParamInterface<Differential> {};

TEST_P(EmulatorAgainstTheChip, TheTargetReadsTheSameAndLeavesTheSameMemory) {
  const Differential& c = GetParam();
  // The chip first: its memory as the part comes (erased), which the emulator starts from too.
  const std::string script = files_.File("script.txt");
  std::ofstream(script) << c.script;
  bench::BusTargetSetup setup = bench::ParseBusTarget(std::string(c.bus) + " " + script, {});
  bench::BusTarget target = bench::MakeBusTarget(setup, nullptr);
  const bench::ChipModelRow* model = bench::FindChipModel(bench::ChipModels(), c.device);
  ASSERT_TRUE(model);
  std::unique_ptr<bench::Target> chip = model->make(bench::ChipSetup{c.device, {}});
  const bench::ChipMemory& cells = *chip->Memory();
  image_.SetLastAddress(static_cast<std::int32_t>(cells.Size()) - 1);
  for (std::size_t i = 0; i < cells.Size(); ++i) image_.SetByte(static_cast<std::int32_t>(i), cells.Get(i));

  TwoTargetBus(c.wires, c.tiedLow).Play(*target.master, *chip, *target.report);
  const std::vector<std::string> fromChip = target.report->Lines();
  ASSERT_TRUE(target.report->Done()) << "the script played to its end on the chip";
  std::string all;
  for (const std::string& line : fromChip) all += line + "|";
  SCOPED_TRACE("the chip gave: " + all);

  Emulate(c.device, c.script);
  EXPECT_EQ(result_, OperationResult::Done);
  EXPECT_EQ(TargetSaw(), fromChip);
  EXPECT_EQ(all.find("BUSY"), std::string::npos) << "every write had its time";
  for (std::size_t i = 0; i < cells.Size(); ++i) {
    ASSERT_EQ(image_.GetByte(static_cast<std::int32_t>(i)), cells.Get(i)) << "offset " << i;
  }
}

const char kI2cScript[] =
    "S A0 10 11 22 33 44 P\nwait 10\n"  // one page write within a page (the part's write cycle follows)
    "S A0 0E S A1 r4 P\n"                // sequential read over the page's end
    "S A0 FE S A1 r4 P\n"                // and over the memory's end
    "S A0 80 5A P\nwait 10\nS A0 80 S A1 r1 P\n"
    "S B0 00 P\n";                       // another device type: no acknowledge
const char kMicrowireScript[] =
    "EWEN\nWRITE 3 5A\npoll\nWRITE 7F C3\npoll\nREAD 3\nREAD 7F\nREAD 0\ncut 6 READ 3\nREAD 3\n";
const char kMicrowireWordScript[] = "EWEN\nWRITE 3 1234\npoll\nWRITE 3F ABCD\npoll\nREAD 3\nREAD 3F\nREAD 1\n";

INSTANTIATE_TEST_SUITE_P(
    Emulator, EmulatorAgainstTheChip,
    ::testing::Values(Differential{"24C02", "i2c", {{"SCL"}, {"SDA"}}, {"WP"}, kI2cScript},
                      Differential{"93C46", "microwire 7 8", {{"CS"}, {"SK", "CLK"}, {"DI"}, {"DO"}}, {"ORG"},
                                   kMicrowireScript},
                      Differential{"93C46 x16", "microwire 6 16", {{"CS"}, {"SK", "CLK"}, {"DI"}, {"DO"}, {"ORG"}}, {},
                                   kMicrowireWordScript}),
    [](const auto& test) {
      std::string name;  // the device's name without its spaces: "93C46 x16" is 93C46x16
      for (const char c : std::string_view(test.param.device)) {
        if (c != ' ') name += c;
      }
      return name;
    });

}  // namespace
}  // namespace tormix
