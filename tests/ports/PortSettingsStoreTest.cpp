#include "ports/PortSettingsStore.h"

#include <gtest/gtest.h>

#include "tests/support/BenchSession.h"

namespace tormix {
namespace {

// Records the order in which values are read and written.
class OrderRecordingRegistry : public MemoryRegistry {
 public:
  std::optional<RegistryValue> Read(Hive hive, const std::string& key, const std::string& name) const override {
    reads.push_back(name);
    return MemoryRegistry::Read(hive, key, name);
  }
  void Write(Hive hive, const std::string& key, const std::string& name, const RegistryValue& value) override {
    writes.push_back(name);
    MemoryRegistry::Write(hive, key, name, value);
  }
  mutable std::vector<std::string> reads;
  std::vector<std::string> writes;
};

TEST(PortAddressFromName, TableThenTheOpenDecides) {
  fixtures::BenchSession bench;  // the bench has LPT1, COM1 and COM2
  Files& files = bench.session().FileSystem();
  EXPECT_EQ(PortAddressFromName(files, "LPT1"), 0x378);
  EXPECT_EQ(PortAddressFromName(files, "COM1"), 0x3F8);
  EXPECT_EQ(PortAddressFromName(files, "COM2"), 0x2F8);
  EXPECT_EQ(PortAddressFromName(files, "LPT2"), 0) << "not on this PC";
  EXPECT_EQ(PortAddressFromName(files, "LPT4"), 0);
  EXPECT_EQ(PortAddressFromName(files, "lpt1"), 0) << "the table compares names exactly";
  const FileHandle held = files.Open("COM2");
  EXPECT_EQ(PortAddressFromName(files, "COM2"), 0) << "a port someone holds does not open";
  files.Close(held);
}

TEST(PortSettings, LoadAndSaveKeepTheirOrder) {
  OrderRecordingRegistry registry;
  RecordingDialogs dialogs;
  auto backend = std::make_unique<bench::BenchBackend>(fixtures::BenchSession::DefaultConfig());
  Session session(std::move(backend), registry, dialogs);
  LoadPortSettings(session);
  EXPECT_EQ(registry.reads, (std::vector<std::string>{"CycleTime", "Delay", "PrinterPort", "PrinterPortAddress",
                                                      "ComPort", "ComPortAddress", "TormixSerialProgrammer"}));
  SavePortSettings(session);
  EXPECT_EQ(registry.writes, (std::vector<std::string>{"CycleTime", "Delay", "PrinterPort", "ComPort",
                                                       "PrinterPortAddress", "ComPortAddress",
                                                       "TormixSerialProgrammer"}));
}

TEST(PortSettings, DefaultsDeriveTheAddressesAndATypedAddressSurvives) {
  fixtures::BenchSession bench;
  Session& session = bench.session();
  LoadPortSettings(session);
  EXPECT_EQ(session.portSettings.PrinterPort, "LPT1");
  EXPECT_EQ(session.portSettings.PrinterPortAddress, 0x378);
  EXPECT_EQ(session.portSettings.ComPort, "COM2");
  EXPECT_EQ(session.portSettings.ComPortAddress, 0x2F8);
  EXPECT_EQ(session.portSettings.Delay, 0u);
  EXPECT_FALSE(session.portSettings.TormixSerialProgrammer);

  session.portSettings.PrinterPortAddress = 0x3BC;  // typed by hand for LPT1
  session.portSettings.Delay = 4'294'967'295u;
  session.portSettings.TormixSerialProgrammer = true;
  SavePortSettings(session);
  session.portSettings = {};
  LoadPortSettings(session);
  EXPECT_EQ(session.portSettings.PrinterPortAddress, 0x3BC);
  EXPECT_EQ(session.portSettings.Delay, 4'294'967'295u);
  EXPECT_TRUE(session.portSettings.TormixSerialProgrammer);
}

TEST(PortSettings, ValuesOutOfRangeReadAsMissing) {
  fixtures::BenchSession bench;
  RegistrySection section(bench.settings(), Hive::CurrentUser, ControllerKey());
  section.WriteInteger("Delay", -5);
  section.WriteInteger("CycleTime", 5'000'000'000LL);
  section.WriteInteger("PrinterPortAddress", 0x10000);
  LoadPortSettings(bench.session());
  EXPECT_EQ(bench.session().portSettings.Delay, 0u);
  EXPECT_EQ(bench.session().portSettings.CycleTime, 0u);
  EXPECT_EQ(bench.session().portSettings.PrinterPortAddress, 0x378) << "derived from the name instead";
}

TEST(DevicePaths, TheControllerSectionGivesAPortItsOwnNode) {
  MemoryRegistry settings;
  settings.Write(Hive::CurrentUser, ControllerKey(), "COM1Device", std::string("/dev/ttyUSB0"));
  settings.Write(Hive::CurrentUser, ControllerKey(), "LPT2Device", std::string(""));
  settings.Write(Hive::CurrentUser, ControllerKey(), "COM9Device", std::string("/dev/ttyACM0"));
  EXPECT_EQ(ReadDevicePaths(settings), (std::map<std::string, std::string>{{"COM1", "/dev/ttyUSB0"}}));
}

}  // namespace
}  // namespace tormix
