#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/adapter/BaseUnit.h"
#include "bench/chips/ChipMemory.h"
#include "devices/programmer.h"
#include "ports/ComPort.h"
#include "tests/support/BenchSession.h"
#include "tests/support/RecordingStatusUi.h"

namespace tormix::fixtures {

// How the program reaches the adapter: through the printer port, or through the serial
// programmer box on COM2, which drives the same adapter's lines.
enum class Mode { Adapter, SerialProgrammer };

inline std::string ModeName(const ::testing::TestParamInfo<Mode>& info) {
  return info.param == Mode::Adapter ? "PrinterPortAdapter" : "SerialProgrammer";
}

// A serial-EEPROM family end to end: the programmer frame on a bench whose profile plugs
// `adapter` and fills its socket, with the status and message windows recorded. `Module` is
// the family's frame, as Choose hands it out. The mode is the printer-port adapter unless
// the test is parametrised over it (InBothModes).
template <class Module>
class FamilyOnTheBench : public ::testing::Test {
 protected:
  virtual Mode BenchMode() const { return Mode::Adapter; }
  bool Serial() const { return BenchMode() == Mode::SerialProgrammer; }

  void SetUpBench(const std::string& adapter, const std::string& socket, const std::string& more = {}) {
    bench_ = BenchSession::WithProfile(std::string(Serial() ? "serial-programmer = COM2\n" : "") +
                                       "adapter = " + adapter + "\nsocket = " + socket + "\n" + more);
    if (Serial()) {
      session().portSettings.TormixSerialProgrammer = true;
      session().portSettings.ComPort = "COM2";
      session().portSettings.ComPortAddress = 0x2F8;
      SetComRegisters(session(), 0x2F8);
    }
    session().Status().SetDisplay(&ui_);
    session().Messages().SetDisplay(&ui_);
    programmer_ = std::make_unique<TProgrammerFrame>(session());
    programmer_->SetHexEdit(&image_);
  }
  // Takes away what the mode needs besides the chip (the printer port, or the programmer),
  // and returns the message that says so.
  std::string RemoveTheHardware() {
    if (Serial()) {
      session().portSettings.ComPort = "COM1";  // a port with nothing on it
      SetComRegisters(session(), 0x3F8);
      return "Tormix Serial Programmer not found!";
    }
    session().portSettings.PrinterPort = "LPT4";
    session().portSettings.PrinterPortAddress = 0;
    return "LPT4 is not open! See Options Parallel Port.";
  }
  // With the mode's hardware taken away, each operation fails before it starts, with the
  // message that names what is missing.
  void ExpectNothingStartsWithoutTheHardware(Module& module, std::initializer_list<DeviceOperation> operations) {
    const std::string missing = RemoveTheHardware();
    for (const DeviceOperation operation : operations) {
      SCOPED_TRACE(static_cast<int>(operation));
      EXPECT_EQ(module.Perform(operation), OperationResult::Failed);
      EXPECT_EQ(bench_->dialogs().Texts().back(), missing);
    }
    EXPECT_TRUE(Lines().empty()) << "no operation started";
  }
  Session& session() { return bench_->session(); }
  // The unit whose socket holds the adapter and the chip: the box's in serial-programmer
  // mode, else the base unit on the printer port.
  bench::BaseUnit& Unit() { return *bench_->backend().SocketUnit(); }
  // The cells of the chip in the socket.
  bench::ChipMemory& ChipCells() { return *Unit().InSocket()->Memory(); }
  // Chooses the device as a user does and returns its module.
  Module& Choose(const char* name) {
    const std::optional<DeviceRow> row = FindRowByName(name);
    EXPECT_TRUE(row) << name;
    programmer_->Dispatch(row.value());
    return *dynamic_cast<Module*>(programmer_->Front());
  }
  void FillPattern(std::uint8_t seed) {
    for (std::int32_t i = 0; i < image_.DataSize(); ++i) image_.SetByte(i, static_cast<std::uint8_t>(i * 7 + seed));
  }
  const std::vector<std::string>& Lines() { return session().Messages().Lines(); }

  std::unique_ptr<BenchSession> bench_;
  RecordingStatusUi ui_;
  HexDocument image_;
  std::unique_ptr<TProgrammerFrame> programmer_;
};

// A family's fixture parametrised over the mode:
//   INSTANTIATE_TEST_SUITE_P(BothModes, Name, kBothModes, ModeName)
template <class Fixture>
class InBothModes : public Fixture, public ::testing::WithParamInterface<Mode> {
 protected:
  Mode BenchMode() const override { return this->GetParam(); }
};

inline const auto kBothModes = ::testing::Values(Mode::Adapter, Mode::SerialProgrammer);

}  // namespace tormix::fixtures
