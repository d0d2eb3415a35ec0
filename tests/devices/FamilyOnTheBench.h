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
  // The range start .. end (end -1: the device's last address), a pattern programmed over
  // it, the image cleared and read back: the image and the chip's cells must hold the
  // pattern over the range. A failure is fatal to the calling test.
  void ProgramAndReadBack(Module& module, std::int32_t start, std::int32_t end) {
    module.StartAddress = start;
    if (end >= 0) module.EndAddress = end;
    FillPattern(0x35);
    const std::vector<std::uint8_t> pattern(image_.Data(), image_.Data() + image_.DataSize());
    ASSERT_TRUE(module.ProgramDevice()) << Lines().back();
    for (std::int32_t i = 0; i < image_.DataSize(); ++i) image_.SetByte(i, 0);
    ASSERT_TRUE(module.ReadDevice()) << Lines().back();
    for (std::int32_t i = module.StartAddress; i <= module.EndAddress; ++i) {
      ASSERT_EQ(image_.GetByte(i), pattern[static_cast<std::size_t>(i)]) << "offset " << i;
      ASSERT_EQ(ChipCells().Get(static_cast<std::size_t>(i)), pattern[static_cast<std::size_t>(i)]) << "offset " << i;
    }
  }

  std::unique_ptr<BenchSession> bench_;
  RecordingStatusUi ui_;
  HexDocument image_;
  std::unique_ptr<TProgrammerFrame> programmer_;
};

// A device and the range a round trip covers.
struct PartRange {
  const char* part;
  std::int32_t start;
  std::int32_t end;  // -1: the device's last address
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
