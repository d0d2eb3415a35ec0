// Every registered family that has a chip on the bench, against every row of the bench's
// fault table and every device operation, in both modes: a fault that strikes ends the
// operation in a failed result and its error line (never " Success"), or, where nothing on
// the bus can see it, leaves damage that the check which follows finds. A family or a fault
// row joins this table by being registered; nothing here names one.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "bench/chips/ChipCatalogue.h"
#include "bench/faults/Faults.h"
#include "devices/FamilyModules.h"
#include "session/status/StatusTexts.h"
#include "tests/devices/FamilyOnTheBench.h"

namespace tormix {
namespace {

// A family with a chip on the bench, by the smallest of its rows that has one (the table
// runs many operations, and a small part shows the same faults as a large one).
struct BenchFamily {
  std::string code;
  std::string part;
  std::string adapter;
};

// How a case names its family in the test's output.
void PrintTo(const BenchFamily& family, std::ostream* out) { *out << family.code << " (" << family.part << ")"; }

std::vector<BenchFamily> BenchFamilies() {
  std::vector<BenchFamily> families;
  for (const FamilyDescriptor* descriptor : FamilyModules()) {
    const TE2Info* smallest = nullptr;
    const bench::ChipModelRow* model = nullptr;
    for (const TE2Info& row : DeviceTable()) {
      if (row.FamilyCode() != descriptor->code || !row.Categories.Has(kCatAllDevices)) continue;
      const bench::ChipModelRow* found = bench::FindChipModel(bench::ChipModels(), row.Name);
      if (found && (!smallest || row.Size < smallest->Size)) {
        smallest = &row;
        model = found;
      }
    }
    if (smallest) families.push_back({std::string(descriptor->code), std::string(smallest->Name), std::string(model->adapter)});
  }
  return families;
}

constexpr DeviceOperation kOperations[] = {DeviceOperation::Read, DeviceOperation::Program, DeviceOperation::Verify,
                                           DeviceOperation::BlankCheck, DeviceOperation::Erase};

OperationCode CodeOf(DeviceOperation operation) {
  switch (operation) {
    case DeviceOperation::Read: return OperationCode::Reading;
    case DeviceOperation::Program: return OperationCode::Programming;
    case DeviceOperation::Verify: return OperationCode::Verifying;
    case DeviceOperation::BlankCheck: return OperationCode::BlankChecking;
    default: return OperationCode::Erasing;
  }
}

// How often a fault strikes: at every occasion (so it meets the operation's first step), or
// now and then, so that it meets the operation somewhere in the middle. A row's occasions
// come at very different rates (a power-on per operation, a line change per bit), hence a
// rate per row for the second kind; a row not named here takes the default.
double MidRunChance(bench::Fault fault) {
  switch (fault) {
    case bench::Fault::SupplyOff: return 0.5;
    case bench::Fault::PullOut:
    case bench::Fault::DropDrive:
    case bench::Fault::FlipDrive: return 0.002;
    default: return 0.05;
  }
}

struct Plan {
  std::uint64_t seed;
  double chance;  // 0: the sound bench
};

// What one operation left behind.
struct Outcome {
  OperationResult result = OperationResult::NotSupported;
  std::vector<std::uint8_t> imageBefore;
  std::vector<std::uint8_t> image;
  std::vector<std::uint8_t> cells;
  std::string lastLine;  // the message window's
  std::string status;    // the status window's closing event, if it was shown
  std::vector<std::string> dialogs;
  std::string faults;  // the fault hooks' description
  bool struck = false;
};

using Param = std::tuple<BenchFamily, fixtures::Mode, std::size_t /* fault row */>;

class FaultTable : public fixtures::FamilyOnTheBench<TFamilyFrame>, public ::testing::WithParamInterface<Param> {
 protected:
  fixtures::Mode BenchMode() const override { return std::get<1>(GetParam()); }
  const BenchFamily& Family() const { return std::get<0>(GetParam()); }
  const bench::FaultRow& Row() const { return bench::FaultTable()[std::get<2>(GetParam())]; }

  // The operation on a bench where, without a fault, it succeeds and changes something:
  // a Read meets cells unlike the image, a Program an image unlike the cells, Verify equal
  // ones, a Blank Check an erased chip, an Erase a written one. The range leaves a margin
  // at each end, so that a change outside it shows.
  Outcome Run(DeviceOperation operation, Plan plan) {
    std::string profile;
    if (plan.chance > 0) {
      profile = "fault-seed = " + std::to_string(plan.seed) + "\nfault = " + std::string(Row().name) + " " +
                std::to_string(plan.chance) + "\n";
    }
    SetUpBench(Family().adapter, "auto", profile);
    TFamilyFrame& module = Choose(Family().part.c_str());
    Outcome outcome;
    outcome.faults = bench_->backend().Faults().Describe();
    if (!module.Supports(operation)) return outcome;
    EXPECT_EQ(module.SetRange(2, module.RangeSize() - 3), RangeError::None);
    bench::ChipMemory& cells = ChipCells();
    const bool blank = operation == DeviceOperation::BlankCheck;
    for (std::size_t i = 0; i < cells.Size(); ++i) {
      cells.Set(i, blank ? 0xFF : static_cast<std::uint8_t>(i * 13 + 5));
    }
    for (std::int32_t i = 0; i < image_.DataSize(); ++i) {
      const bool same = operation == DeviceOperation::Verify;
      image_.SetByte(i, same ? cells.Get(static_cast<std::size_t>(i) % cells.Size())
                             : static_cast<std::uint8_t>(i * 29 + 3));
    }
    outcome.imageBefore.assign(image_.Data(), image_.Data() + image_.DataSize());
    ui_.ClearEvents();
    outcome.result = module.Perform(operation);
    outcome.image.assign(image_.Data(), image_.Data() + image_.DataSize());
    for (std::size_t i = 0; i < cells.Size(); ++i) outcome.cells.push_back(cells.Get(i));
    outcome.lastLine = Lines().empty() ? "" : Lines().back();
    for (const std::string& event : ui_.Events()) {
      if (event.rfind("status close ", 0) == 0) outcome.status = event;
    }
    outcome.dialogs = bench_->dialogs().Texts();
    outcome.struck = !bench_->backend().Faults().History().empty();
    return outcome;
  }
};

// A success after a strike. Verify and Blank Check are the checks, so theirs must be true.
// A bit that a Read gets wrong, or a write that a chip lies about (an inverted
// acknowledge), has no check on the bus that could see it; there the damage must be of the
// kind the check that follows finds: a Read's image unlike the chip inside the range
// (Verify), a Program's or an Erase's cells unlike what was asked inside the range
// (Verify, Blank Check), never the other side changed.
void ExpectOnlyWhatTheNextCheckSees(DeviceOperation operation, const Outcome& sound, const Outcome& faulty) {
  const auto margins = [](const std::vector<std::uint8_t>& bytes) {
    return std::vector<std::uint8_t>{bytes[0], bytes[1], bytes[bytes.size() - 2], bytes[bytes.size() - 1]};
  };
  switch (operation) {
    case DeviceOperation::Verify:
    case DeviceOperation::BlankCheck:
      EXPECT_EQ(faulty.image, sound.image) << "a check that succeeds after a strike must be a true one";
      EXPECT_EQ(faulty.cells, sound.cells) << "a check that succeeds after a strike must be a true one";
      break;
    case DeviceOperation::Read:
      EXPECT_EQ(faulty.cells, sound.cells) << "a Read never writes the chip";
      EXPECT_EQ(margins(faulty.image), margins(faulty.imageBefore)) << "a Read writes only its range";
      break;
    default: {
      EXPECT_EQ(faulty.image, sound.image) << "only a Read writes to the image";
      // A target that holds the bus low changes the address the chip hears, so the damage
      // may reach beyond the range; the range must then show it too.
      const auto range = [](const std::vector<std::uint8_t>& cells) {
        return std::vector<std::uint8_t>(cells.begin() + 2, cells.end() - 2);
      };
      if (faulty.cells != sound.cells) {
        EXPECT_NE(range(faulty.cells), range(sound.cells)) << "damage that a check of the range would not see";
      }
      break;
    }
  }
}

TEST_P(FaultTable, AStrikeFailsTheOperationOrLeavesWhatTheNextCheckFinds) {
  // Every occasion, then three seeds of now and then.
  const double midRun = MidRunChance(Row().fault);
  const Plan plans[] = {{1, 1.0}, {1, midRun}, {2, midRun}, {3, midRun}};
  for (const DeviceOperation operation : kOperations) {
    SCOPED_TRACE("operation " + std::string(MessagePrefix(CodeOf(operation))));
    const Outcome sound = Run(operation, {0, 0.0});
    if (sound.result == OperationResult::NotSupported) continue;
    ASSERT_EQ(sound.result, OperationResult::Done) << sound.lastLine;
    for (const Plan& plan : plans) {
      const Outcome faulty = Run(operation, plan);
      SCOPED_TRACE(faulty.faults);
      if (!faulty.struck) {
        EXPECT_EQ(faulty.result, OperationResult::Done) << "a fault that never struck changes nothing";
        continue;
      }
      if (faulty.result == OperationResult::Done) {
        ExpectOnlyWhatTheNextCheckSees(operation, sound, faulty);
        continue;
      }
      ASSERT_EQ(faulty.result, OperationResult::Failed);
      EXPECT_EQ(faulty.lastLine.find("Success"), std::string::npos) << faulty.lastLine;
      EXPECT_EQ(faulty.status.find("Success"), std::string::npos) << faulty.status;
      if (faulty.lastLine.empty()) {
        // Refused before it started: the box did not answer its identification.
        EXPECT_FALSE(faulty.dialogs.empty()) << "a failure the user is told of";
      } else {
        EXPECT_EQ(faulty.lastLine.rfind(MessagePrefix(CodeOf(operation)), 0), 0u) << faulty.lastLine;
        EXPECT_NE(faulty.lastLine.find("Errors Found"), std::string::npos) << faulty.lastLine;
      }
      if (operation == DeviceOperation::Read) {
        // Only the range is read: the margins keep what the image had.
        const std::vector<std::uint8_t>& before = faulty.imageBefore;
        for (std::size_t i : {std::size_t{0}, std::size_t{1}, before.size() - 2, before.size() - 1}) {
          EXPECT_EQ(faulty.image[i], before[i]) << "offset " << i;
        }
      } else {
        EXPECT_EQ(faulty.image, faulty.imageBefore) << "only a Read writes to the image";
      }
    }
  }
}

std::string CaseName(const ::testing::TestParamInfo<Param>& info) {
  std::string fault(bench::FaultTable()[std::get<2>(info.param)].name);
  for (char& c : fault) {
    if (c == '-') c = '_';
  }
  return std::get<0>(info.param).code + "_" + fixtures::ModeName({std::get<1>(info.param), info.index}) + "_" + fault;
}

INSTANTIATE_TEST_SUITE_P(EveryFamilyFaultAndMode, FaultTable,
                         ::testing::Combine(::testing::ValuesIn(BenchFamilies()), fixtures::kBothModes,
                                            ::testing::Range(std::size_t{0}, bench::kFaultCount)),
                         CaseName);

}  // namespace
}  // namespace tormix
