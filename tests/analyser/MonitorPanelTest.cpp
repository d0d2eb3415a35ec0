// The monitor panel's model: what a run changes, which events each line selects, and the
// list's own commands.
#include <gtest/gtest.h>

#include "analyser/MonitorPanel.h"
#include "tests/analyser/BusTrace.h"
#include "tests/support/TempDirectory.h"

#include <fstream>
#include <sstream>

namespace tormix {
namespace {

// The lookup result is dereferenced unchecked, so the name must be in the device table.
const TE2Info& Row(std::string_view name) { return DeviceInfo(*FindRowByName(name)); }

// Decodes to five lines, the count several tests rely on: START with A0, the bytes 10 and 55,
// STOP, and the item still open at the end.
Recording I2cWrite() {
  fixtures::BusTrace trace("i2c", false);
  trace.Add("S A0+ 10+ 55+ P");
  return trace.Build();
}

TEST(MonitorPanelTest, ARunOnARecordingWithoutEventsOrWithoutAnEntryChangesNothing) {
  MonitorPanel panel;
  panel.AppendLine("kept");
  Recording empty;
  panel.RunMonitor(empty, &Row("I2C Protocol"), std::nullopt);
  EXPECT_EQ(panel.Lines(), std::vector<std::string>{"kept"});
  EXPECT_EQ(empty.DeviceId(), "");
  EXPECT_FALSE(empty.Modified());

  Recording recording = I2cWrite();
  panel.RunMonitor(recording, nullptr, std::nullopt);
  EXPECT_EQ(panel.Lines(), std::vector<std::string>{"kept"});
  EXPECT_FALSE(recording.Modified());
}

TEST(MonitorPanelTest, TheRunStoresTheEntrysIdentifierOnlyWhenItDiffers) {
  Recording recording = I2cWrite();
  MonitorPanel panel;
  panel.RunMonitor(recording, &Row("24C02"), std::nullopt);
  EXPECT_EQ(recording.DeviceId(), "i2cn02");
  EXPECT_TRUE(recording.Modified());
  // Cleared so that the second run, with the same identifier already stored, can be seen to leave
  // it alone.
  recording.SetModified(false);
  panel.RunMonitor(recording, &Row("24C02"), std::nullopt);
  EXPECT_FALSE(recording.Modified());
  // Five lines, not ten: a run replaces the list of the run before.
  EXPECT_EQ(panel.Lines().size(), 5u);
}

TEST(MonitorPanelTest, AFamilyWithoutADecoderClearsTheListAndStillStoresTheIdentifier) {
  Recording recording = I2cWrite();
  MonitorPanel panel;
  // Fills the list first, so that its being empty afterwards is the second run's doing.
  panel.RunMonitor(recording, &Row("24C02"), std::nullopt);
  panel.RunMonitor(recording, &Row("93S46"), std::nullopt);
  EXPECT_TRUE(panel.Lines().empty());
  EXPECT_TRUE(panel.LineEnds().empty());
  EXPECT_EQ(recording.DeviceId(), "miws46");
}

TEST(MonitorPanelTest, LinesAfterClearListOrFromAScriptSelectNothing) {
  Recording recording = I2cWrite();
  MonitorPanel panel;
  panel.RunMonitor(recording, &Row("I2C Protocol"), std::nullopt);
  panel.AppendLine("from a script");
  // Index 4 is the last of the five decoded lines; index 5 is the appended one, which has no item
  // behind it.
  EXPECT_TRUE(panel.LineSelection(4, recording).has_value());
  EXPECT_FALSE(panel.LineSelection(5, recording).has_value());
  panel.ClearList();
  panel.AppendLine("after the clear");
  // Index 0 belonged to a decoded item before the clear, so an answer here would be a stale
  // selection.
  EXPECT_FALSE(panel.LineSelection(0, recording).has_value());
}

TEST(MonitorPanelTest, PastTheLogsCapacityEveryLineStillSelectsItsOwnItem) {
  // 33000 bytes in one transfer: more items than the log keeps.
  fixtures::BusTrace trace("i2c", false);
  std::string bytes = "S A0+";
  for (int i = 0; i < 33000; ++i) bytes += " 5A+";
  trace.Add(bytes + " P");
  Recording recording = trace.Build();
  MonitorPanel panel;
  panel.RunMonitor(recording, &Row("I2C Protocol"), std::nullopt);
  // Items 0 to 33002 are 33003 in all. The oldest line left is 302, so 33002 - 302 + 1 = 32701
  // lines remain and line index 0 stands for item 302.
  ASSERT_EQ(panel.Lines().size(), ItemLog::kKept);
  ASSERT_EQ(panel.LineEnds().size(), ItemLog::kKept);
  // Items are 0 (START with A0) .. 33000 (the bytes), 33001 (STOP), 33002 (open).
  EXPECT_EQ(panel.Lines().front().substr(0, 5), "00302");
  EXPECT_EQ(panel.Lines().back().substr(0, 5), "33002");
  // Each 5A with its acknowledge is 24 events: 18 clock edges and 6 SDA changes.
  const auto middle = panel.LineSelection(100, recording);
  const auto next = panel.LineSelection(101, recording);
  ASSERT_TRUE(middle && next);
  EXPECT_EQ(next->first, middle->last + 1);
  EXPECT_EQ(next->last - middle->last, 24u);
  const auto last = panel.LineSelection(panel.Lines().size() - 1, recording);
  ASSERT_TRUE(last);
  // The open item must reach the final event, so that nothing at the end of the recording is left
  // unselectable.
  EXPECT_EQ(last->last, recording.SampleCount() - 1);
  EXPECT_LE(last->first, last->last);
}

TEST(MonitorPanelTest, TheSelectorListsTheMonitorRowsAndItsRunButtonRunsTheChosenOne) {
  MonitorPanel panel;
  Recording recording = I2cWrite();
  panel.RunMonitor(recording, std::nullopt);  // nothing chosen: nothing happens
  EXPECT_TRUE(panel.Lines().empty());
  EXPECT_FALSE(recording.Modified());
  // The selector refuses a name that is not among the monitor rows, so 27C64 cannot be chosen.
  EXPECT_FALSE(panel.DeviceFrame1.SelectByName("27C64"));
  ASSERT_TRUE(panel.DeviceFrame1.SelectByName("24C02"));
  panel.RunMonitor(recording, std::nullopt);
  EXPECT_EQ(panel.Lines().size(), 5u);
  EXPECT_EQ(recording.DeviceId(), "i2cn02");
}

TEST(MonitorPanelTest, AfterALoadTheStoredIdentifiersEntryRunsOnceAndNoOtherDoes) {
  Recording loaded = I2cWrite();
  loaded.SetDeviceId("i2cnpro");
  MonitorPanel panel;
  // A different row is chosen beforehand, so the text can only become "I2C Protocol" through
  // AfterLoad.
  ASSERT_TRUE(panel.DeviceFrame1.SelectByName("SPI Protocol 0,0"));
  panel.AfterLoad(loaded);
  EXPECT_EQ(panel.DeviceFrame1.Text(), "I2C Protocol");
  EXPECT_EQ(panel.Lines().size(), 5u);
  // The entry's identifier equals the stored one, so the automatic run does not mark a freshly
  // loaded recording as changed.
  EXPECT_FALSE(loaded.Modified());

  for (const char* stored : {"nothing", "fl32p64", ""}) {  // no row; a row without a monitor; none
    Recording other = I2cWrite();
    other.SetDeviceId(stored);
    MonitorPanel fresh;
    // With a usable row already chosen, the empty list shows that AfterLoad does not fall back on
    // the selector's current entry.
    ASSERT_TRUE(fresh.DeviceFrame1.SelectByName("24C02"));
    fresh.AfterLoad(other);
    EXPECT_EQ(fresh.DeviceFrame1.Text(), "24C02") << stored;
    EXPECT_TRUE(fresh.Lines().empty()) << stored;
    EXPECT_EQ(other.DeviceId(), stored);
    EXPECT_FALSE(other.Modified()) << stored;
  }
}

TEST(MonitorPanelTest, SaveWritesTheLinesWithLfEnds) {
  Recording recording = I2cWrite();
  MonitorPanel panel;
  fixtures::TempDirectory directory;
  const std::string path = directory.File("list.txt");
  // An empty list is saved as an empty file and counts as success.
  ASSERT_TRUE(panel.SaveList(path));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  panel.RunMonitor(recording, &Row("I2C Protocol"), std::nullopt);
  ASSERT_TRUE(panel.SaveList(path));
  // Read in binary so that a CR before the LF would stay visible in the comparison.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The first line has 27 characters, its trailing space included; the 28th must be the LF and the
  // 29th starts the next line.
  EXPECT_EQ(text.str().substr(0, 29), "00000   Start      A0  Ack \n0");
  // Missing folders are not created; the save reports failure.
  EXPECT_FALSE(panel.SaveList(directory.File("no/such/folder/list.txt")));
}

}  // namespace
}  // namespace tormix
