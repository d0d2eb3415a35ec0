// Random event sequences through every decoder: whatever the bus does, the log and the
// lines stay inside the decoded events.
#include <gtest/gtest.h>

#include <random>

#include "analyser/MonitorDecode.h"
#include "analyser/MonitorPanel.h"

namespace tormix {
namespace {

// Builds events whose ends lie one clock apart, with levels only in the top four bits, where a
// recording keeps its inputs. With zero events the recording is empty, which the caller must avoid
// because it divides by the count.
Recording RandomRecording(std::mt19937& random, std::uint32_t events) {
  std::vector<std::uint8_t> values;
  std::vector<std::uint32_t> times;
  std::uint8_t value = static_cast<std::uint8_t>(random() & 0xF0);
  for (std::uint32_t i = 0; i < events; ++i) {
    // Mostly one line at a time, as buses move, now and then several.
    value = static_cast<std::uint8_t>(value ^ (random() % 4 == 0 ? random() & 0xF0 : 0x10u << (random() % 4)));
    values.push_back(value);
    // The first event ends at 0 or 1, so recordings with a zero-length first event occur too.
    times.push_back(i == 0 ? static_cast<std::uint32_t>(random() % 2) : times.back() + 1);
  }
  Recording recording(1000);
  recording.SetEvents(values, times);
  return recording;
}

TEST(MonitorCorpusTest, RandomEventsKeepEveryItemAndSelectionInsideTheRange) {
  // The fixed seed repeats the same sequences on every run. All names share one generator, so
  // adding or reordering names changes the recordings of those that follow.
  std::mt19937 random(27);
  for (const char* name : {"I2C Protocol", "93C46", "93C66 x16", "SPI Protocol 0,0", "SPI Protocol 0,1", "25C080", "25C040"}) {
    const TE2Info& entry = DeviceInfo(*FindRowByName(name));
    for (int round = 0; round < 40; ++round) {
      Recording recording = RandomRecording(random, 1 + static_cast<std::uint32_t>(random() % 3000));
      const std::uint32_t count = recording.SampleCount();
      const std::uint32_t first = static_cast<std::uint32_t>(random() % count);
      // Keeps last within first..count - 1: with 10 events and first 7, the remainder is 0..2 and
      // last is 7..9.
      const std::uint32_t last = first + static_cast<std::uint32_t>(random() % (count - first));
      ItemLog log;
      DecodeMonitor(recording, first, last, entry, log);
      // Starts at the oldest item still in the log, and the bound is inclusive: the item numbered
      // ItemCount() is checked as well.
      for (std::uint32_t item = log.FirstKept(); item <= log.ItemCount(); ++item) {
        ASSERT_GE(log.ItemEnds(item), first) << name;
        ASSERT_LE(log.ItemEnds(item), last) << name;
        if (item > log.FirstKept()) {
          ASSERT_GE(log.ItemEnds(item), log.ItemEnds(item - 1)) << name;
        }
      }
      MonitorPanel panel;
      panel.RunMonitor(recording, &entry, EventRange{first, last});
      ASSERT_EQ(panel.Lines().size(), panel.LineEnds().size()) << name;
      for (std::size_t line = 0; line < panel.Lines().size(); ++line) {
        const auto range = panel.LineSelection(line, recording);
        ASSERT_TRUE(range) << name;
        ASSERT_LE(range->first, range->last) << name;
        ASSERT_LT(range->last, count) << name;
      }
    }
  }
}

}  // namespace
}  // namespace tormix
