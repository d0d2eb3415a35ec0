#include "devices/eeprom/e2Base.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "tests/support/RecordingStatusUi.h"
#include "ports/ComPort.h"
#include "ports/Delays.h"
#include "ports/LptPins.h"
#include "tests/support/BenchSession.h"
#include "tests/support/ScriptedFamily.h"

namespace tormix {
namespace {

using Events = std::vector<std::string>;

using fixtures::ScriptedFamily;

class E2Base : public ::testing::Test {
 protected:
  E2Base() {
    session().portSettings.PrinterPortAddress = 0x378;
    session().Status().SetDisplay(&ui_);
    session().Messages().SetDisplay(&ui_);
    family_.HexEdit = &image_;
  }
  Session& session() { return bench_.session(); }
  void Choose(const char* name) {
    const std::optional<DeviceRow> row = FindRowByName(name);
    ASSERT_TRUE(row) << name;
    family_.SetDevice(*row);
  }
  // The first 16-bit serial EEPROM of the table.
  void ChooseWordDevice() {
    for (int row = 0; row < kDeviceRowCount; ++row) {
      const TE2Info& info = DeviceInfo(static_cast<DeviceRow>(row));
      if (info.WordBits == 16 && info.FamilyCode() == "miwi") return family_.SetDevice(static_cast<DeviceRow>(row));
    }
    FAIL() << "no 16-bit Microwire row";
  }
  const std::vector<std::string>& bench_messages() { return session().Messages().Lines(); }
  std::string LastLine() { return bench_messages().back(); }

  fixtures::BenchSession bench_;
  RecordingStatusUi ui_;
  HexDocument image_;
  ScriptedFamily family_{session()};
};

TEST_F(E2Base, SetDeviceSetsTheRangeAndSizesTheImage) {
  Choose("24C02");
  EXPECT_EQ(family_.StartAddress, 0);
  EXPECT_EQ(family_.EndAddress, 0xFF);
  EXPECT_EQ(family_.Panel.Get("StartEdit").text, "0");
  EXPECT_EQ(family_.Panel.Get("EndEdit").text, "FF");
  EXPECT_EQ(image_.DataSize(), 256);
  EXPECT_TRUE(image_.Modified());
  EXPECT_FALSE(family_.Panel.Get("RegisterEdit").visible);
}

TEST_F(E2Base, RangeFieldsRefuseWhatTheDeviceCannotHold) {
  Choose("24C02");
  struct Case {
    const char* field;
    const char* typed;
    bool accepted;
  };
  const Case cases[] = {
      {"StartEdit", "10", true}, {"StartEdit", "zz", false}, {"StartEdit", "100", false},
      {"EndEdit", "80", true},   {"EndEdit", "100", false},  {"EndEdit", "", false},
      {"StartEdit", "90", false},  // the start may not lie above the end
      {"EndEdit", "08", true},      // but the end is not held against the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- " + c.typed);
    const int beeps = bench_.dialogs().Beeps();
    const std::string before = family_.Panel.Get(c.field).text;
    if (std::string(c.field) == "StartEdit") {
      family_.StartEditChange(c.typed);
    } else {
      family_.EndEditChange(c.typed);
    }
    EXPECT_EQ(bench_.dialogs().Beeps(), beeps + (c.accepted ? 0 : 1));
    EXPECT_EQ(family_.Panel.Get(c.field).text, c.accepted ? std::string(c.typed) : before);
  }
  EXPECT_EQ(family_.StartAddress, 0x10);
  EXPECT_EQ(family_.EndAddress, 0x08);
}

TEST_F(E2Base, AStartAboveTheEndStillDoesTheStartLocation) {
  Choose("24C02");
  family_.StartAddress = 0x20;
  family_.EndAddress = 0x10;
  EXPECT_TRUE(family_.ReadDevice());
  EXPECT_EQ(family_.calls, (Events{"R 32"}));
}

TEST_F(E2Base, ReadStoresTheBytesAndSwitchesTheSupplyAroundIt) {
  Choose("24C02");
  family_.EndAddress = 3;
  bool poweredDuring = false;
  family_.script = [&](char, std::uint16_t& word, std::uint32_t address) {
    poweredDuring = IsPowerOn(session());
    word = static_cast<std::uint16_t>(0x40 + address);
    return true;
  };
  EXPECT_TRUE(family_.ReadDevice());
  EXPECT_TRUE(poweredDuring);
  EXPECT_FALSE(IsPowerOn(session()));
  EXPECT_EQ(image_.GetByte(0), 0x40);
  EXPECT_EQ(image_.GetByte(3), 0x43);
  EXPECT_EQ(LastLine(), "Reading: Success  Device: 24C02 Range: 0 - 03");
}

TEST_F(E2Base, ProgramFailingAtTheFirstLocationStopsThere) {
  Choose("24C02");
  family_.script = [](char command, std::uint16_t&, std::uint32_t) { return command != 'W'; };
  EXPECT_FALSE(family_.ProgramDevice());
  EXPECT_EQ(family_.calls, (Events{"E 0", "C 0", "W 0"}));
  EXPECT_EQ(ui_.LastShown().text, " Programming... Errors Found");
}

TEST_F(E2Base, ProgramReadsTheImageEvenAfterItShrank) {
  Choose("24C02");
  family_.EndAddress = 3;
  image_.SetByte(1, 0x11);
  image_.SetLastAddress(1);  // two bytes left
  std::vector<std::uint16_t> written;
  family_.script = [&](char command, std::uint16_t& word, std::uint32_t) {
    if (command == 'W') written.push_back(word);
    return true;
  };
  EXPECT_TRUE(family_.ProgramDevice());
  EXPECT_EQ(written, (std::vector<std::uint16_t>{0x00, 0x11, 0x00, 0x00}));
}

TEST_F(E2Base, VerifyListsDifferencesAndAFailedReadCountsAsOne) {
  Choose("24C02");
  family_.EndAddress = 7;
  image_.SetByte(2, 0x22);
  family_.script = [](char, std::uint16_t& word, std::uint32_t address) {
    word = address == 5 ? 0x55 : 0x00;
    return true;
  };
  EXPECT_FALSE(family_.VerifyDevice());
  EXPECT_EQ(bench_messages(), (Events{"Verify Error [2] = 22 Read 00", "Verify Error [5] = 00 Read 55",
                                      "Verifying:  2 Errors Found  Device: 24C02 Range: 0 - 07"}));
  EXPECT_EQ(ui_.LastShown().text, " Verifying... 2 Errors Found") << "never Success with differences";

  family_.calls.clear();
  family_.script = [](char, std::uint16_t& word, std::uint32_t address) {
    word = 0;
    return address != 1;
  };
  image_.SetByte(2, 0);
  EXPECT_FALSE(family_.VerifyDevice());
  EXPECT_EQ(family_.calls, (Events{"R 0", "R 1"}));
  EXPECT_EQ(ui_.LastShown().text, " Verifying... 1 Errors Found");
}

TEST_F(E2Base, BlankCheckCoversTheWholeDeviceWhateverTheRange) {
  Choose("24C02");
  family_.StartAddress = 0x10;
  family_.EndAddress = 0x20;
  int reads = 0;
  family_.script = [&](char, std::uint16_t& word, std::uint32_t address) {
    ++reads;
    word = address == 0xFE ? 0x00 : 0xFF;
    return address != 0x03;  // a failed read neither stops the check nor passes as blank
  };
  EXPECT_FALSE(family_.BlankCheck());
  EXPECT_EQ(reads, 256);
  EXPECT_EQ(ui_.LastShown().text, " Blank Checking... 2 Errors Found");
}

TEST_F(E2Base, WordDevicesKeepTheHighByteFirst) {
  ChooseWordDevice();
  family_.EndAddress = 7;
  family_.script = [](char, std::uint16_t& word, std::uint32_t address) {
    word = static_cast<std::uint16_t>(0x1100 * (address + 1) + address);
    return true;
  };
  EXPECT_TRUE(family_.ReadDevice());
  EXPECT_EQ(family_.calls, (Events{"R 0", "R 1", "R 2", "R 3"}));
  EXPECT_EQ(image_.GetByte(0), 0x11);
  EXPECT_EQ(image_.GetByte(1), 0x00);
  EXPECT_EQ(image_.GetByte(6), 0x44);
  EXPECT_EQ(image_.GetByte(7), 0x03);

  family_.calls.clear();
  family_.EndAddress = 0x0B;
  std::vector<std::uint16_t> written;
  family_.script = [&](char command, std::uint16_t& word, std::uint32_t) {
    if (command == 'W') written.push_back(word);
    return true;
  };
  EXPECT_TRUE(family_.ProgramDevice());
  EXPECT_EQ(written.front(), 0x1100);
  EXPECT_EQ(written.size(), 6u);

  family_.calls.clear();
  family_.script = [](char, std::uint16_t& word, std::uint32_t) {
    word = 0xFFFF;
    return true;
  };
  EXPECT_TRUE(family_.BlankCheck());
  EXPECT_EQ(family_.calls.size(), 6u) << "words 0 .. EndAddress / 2";
}

TEST_F(E2Base, CancelDuringProgrammingEndsInUserBreak) {
  Choose("24C02");
  family_.script = [&](char command, std::uint16_t&, std::uint32_t address) {
    if (command == 'W' && address == 4) session().Status().Cancel();
    return true;
  };
  EXPECT_FALSE(family_.ProgramDevice());
  EXPECT_EQ(family_.calls.back(), "W 4");
  EXPECT_EQ(ui_.LastShown().text, " Programming... User Break");
  EXPECT_FALSE(IsPowerOn(session()));
}

TEST_F(E2Base, AFaultInTheMiddleStillEndsTheOperation) {
  Choose("24C02");
  family_.script = [&](char, std::uint16_t&, std::uint32_t address) -> bool {
    if (address == 2) throw std::runtime_error("the port went away");
    SetRealtimePriority(session());
    return true;
  };
  EXPECT_THROW(family_.ReadDevice(), std::runtime_error);
  EXPECT_FALSE(IsPowerOn(session()));
  EXPECT_EQ(session().Process().GetPriorityClass(), PriorityClass::Normal);
  EXPECT_FALSE(session().HardwareBusy());
  EXPECT_FALSE(ui_.LastShown().visible);
}

TEST_F(E2Base, StatusRegisterCommands) {
  Choose("24C02");
  family_.script = [](char command, std::uint16_t& word, std::uint32_t) {
    if (command == 'S') word = 0x8C;
    return true;
  };
  EXPECT_TRUE(family_.ReadStatus());
  EXPECT_EQ(family_.Panel.Get("RegisterEdit").text, "8C");

  family_.calls.clear();
  family_.RegisterEditChange("zz");
  EXPECT_FALSE(family_.WriteStatus());
  EXPECT_EQ(family_.calls, (Events{"E 0"})) << "no T with a bad value";
  EXPECT_EQ(bench_.dialogs().Texts().back(), "Wrong Register value");
  EXPECT_NE(ui_.LastShown().text.find("Errors Found"), std::string::npos);

  family_.calls.clear();
  family_.RegisterEditChange("3f");
  EXPECT_TRUE(family_.WriteStatus());
  EXPECT_EQ(family_.calls, (Events{"E 0", "T 0"}));

  family_.calls.clear();
  family_.script = [](char command, std::uint16_t&, std::uint32_t) { return command != 'E'; };
  EXPECT_FALSE(family_.WriteStatus()) << "a write enable the device did not take";
  EXPECT_EQ(family_.calls, (Events{"E 0", "T 0"}));
}

TEST_F(E2Base, ProgramLocationsTakesTheCommandBeforeEachWriteAndMayHaveNoPreliminary) {
  struct Family : fixtures::ScriptedFamily {
    using ScriptedFamily::ScriptedFamily;
    bool ProgramDevice() override { return ProgramLocations(std::nullopt, 0, E2Command::EnableWrite); }
  };
  Family family(session());
  family.SetDevice(FindRowByName("24C02").value());
  family.EndAddress = 2;
  EXPECT_TRUE(family.ProgramDevice());
  EXPECT_EQ(family.calls, (Events{"E 0", "W 0", "E 1", "W 1", "E 2", "W 2"}));

  // A command before the write that fails fails its location, unwritten.
  family.calls.clear();
  family.script = [](char command, std::uint16_t&, std::uint32_t address) { return command != 'E' || address != 1; };
  EXPECT_FALSE(family.ProgramDevice());
  EXPECT_EQ(family.calls, (Events{"E 0", "W 0", "E 1"}));
}

TEST_F(E2Base, DisconnectInSerialProgrammerModeClosesThePortAndDropsDtr) {
  SetComRegisters(session(), 0x3F8);
  session().portSettings.ComPort = "COM1";
  ASSERT_NE(OpenComPortDirect9600(session()), kInvalidFileHandle);
  DtrOn(session());
  family_.Disconnect();
  EXPECT_NE(session().Com.ComHandle, kInvalidFileHandle) << "the printer-port adapter leaves the port alone";
  session().portSettings.TormixSerialProgrammer = true;
  family_.Disconnect();
  EXPECT_EQ(session().Com.ComHandle, kInvalidFileHandle);
  EXPECT_EQ(session().Ports().In8(0x3FC) & 0x01, 0) << "DTR off";
}

TEST_F(E2Base, EraseSendsEnableThenEraseAll) {
  Choose("24C02");
  EXPECT_TRUE(family_.EraseDevice());
  EXPECT_EQ(family_.calls, (Events{"E 0", "A 0"}));
}

TEST_F(E2Base, EraseAllAfterACancelledReadReportsItsOwnResult) {
  Choose("24C02");
  family_.script = [&](char command, std::uint16_t&, std::uint32_t address) {
    if (command == 'R' && address == 3) session().Status().Cancel();
    return true;
  };
  EXPECT_FALSE(family_.ReadDevice());
  ASSERT_EQ(ui_.LastShown().text, " Reading... User Break");
  EXPECT_TRUE(family_.EraseDevice());
  EXPECT_EQ(ui_.LastShown().text, " Erasing... Success");
  EXPECT_TRUE(family_.ReadStatus());
  EXPECT_EQ(ui_.LastShown().text.find("User Break"), std::string::npos);
}

TEST_F(E2Base, ThroughTheOperationsInterfaceAReadLeavesAChangedImageAndProgramCoversTheRange) {
  Choose("24C02");
  family_.EndAddress = 3;
  image_.Select(0, 0);
  ASSERT_TRUE(image_.ReplaceSelection({0x55}));  // an edit that could be undone
  image_.SetModified(false);
  EXPECT_EQ(family_.Perform(DeviceOperation::Read), OperationResult::Done);
  EXPECT_TRUE(image_.Modified());
  EXPECT_FALSE(image_.History().CanUndo());

  image_.SetLastAddress(1);  // shorter than the range
  image_.SetByte(1, 0x11);
  std::vector<std::uint16_t> written;
  family_.script = [&](char command, std::uint16_t& word, std::uint32_t) {
    if (command == 'W') written.push_back(word);
    return true;
  };
  EXPECT_EQ(family_.Perform(DeviceOperation::Program), OperationResult::Done);
  EXPECT_EQ(image_.DataSize(), 4);
  EXPECT_EQ(written, (std::vector<std::uint16_t>{image_.GetByte(0), 0x11, 0x00, 0x00}));
}

TEST_F(E2Base, TheOperationsInterfaceTellsDoneFailedAndNotSupportedApart) {
  Choose("24C02");  // no Erase All, no register controls shown
  EXPECT_EQ(family_.Perform(DeviceOperation::Read), OperationResult::Done);
  EXPECT_EQ(family_.Perform(DeviceOperation::Erase), OperationResult::NotSupported);
  EXPECT_EQ(family_.Perform(DeviceOperation::ReadRegister), OperationResult::NotSupported);
  family_.calls.clear();
  family_.script = [](char, std::uint16_t&, std::uint32_t) { return false; };
  EXPECT_EQ(family_.Perform(DeviceOperation::Verify), OperationResult::Failed);
  EXPECT_EQ(family_.calls, (Events{"R 0"}));

  family_.calls.clear();
  family_.script = nullptr;
  family_.Panel.SetVisible("ReadStatusBtn", true);  // as a family with a status register shows it
  EXPECT_EQ(family_.Perform(DeviceOperation::ReadRegister), OperationResult::Done);
  EXPECT_EQ(family_.calls, (Events{"S 0"}));
  Choose("93C46");  // Erase All is the row's
  family_.calls.clear();
  EXPECT_EQ(family_.Perform(DeviceOperation::Erase), OperationResult::Done);
  EXPECT_EQ(family_.calls, (Events{"E 0", "A 0"}));
}

TEST_F(E2Base, ARefusedRangeLeavesTheRangeAsItWas) {
  Choose("24C02");
  EXPECT_EQ(family_.SetRange(0x10, 0x1FF), RangeError::EndOutsideDevice);
  EXPECT_EQ(family_.SetRange(0x90, 0x80), RangeError::StartAboveEnd);
  EXPECT_EQ(family_.StartAddress, 0);
  EXPECT_EQ(family_.EndAddress, 0xFF);
  EXPECT_EQ(family_.SetRange(0x80, 0x90), RangeError::None);
  EXPECT_EQ(family_.SetRange(std::nullopt, 0x40), RangeError::None) << "the end alone is not held against the start";
  EXPECT_EQ(family_.StartAddress, 0x80);
  EXPECT_EQ(family_.EndAddress, 0x40);
}

TEST_F(E2Base, ASecondOperationWhileOneRunsIsRefused) {
  Choose("24C02");
  family_.EndAddress = 0;
  bool nested = true;
  family_.script = [&](char, std::uint16_t&, std::uint32_t) {
    nested = family_.BlankCheck();
    return true;
  };
  EXPECT_TRUE(family_.ReadDevice());
  EXPECT_FALSE(nested);
}

}  // namespace
}  // namespace tormix
