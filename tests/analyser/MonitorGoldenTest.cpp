// The monitor lists against golden files: a transaction text in, the list lines out, each
// with the events a click on it selects ("FIRST-LAST"), as `tormix-cli decode --events`
// prints them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/MonitorPanel.h"
#include "devices/e2device.h"
#include "tests/analyser/BusTrace.h"

namespace tormix {
namespace {

struct GoldenCase {
  std::string title;
  std::string device;
  std::string bus;
  bool lead = false;
  std::optional<EventRange> selection;
  std::string trace;
  std::string expected;
};

std::filesystem::path DataDir() { return TORMIX_TEST_DATA; }

// Cases: "== title", then "device", "bus", "lead", "select FIRST-LAST" and "trace" lines,
// then "--" and the expected lines up to a blank line.
std::vector<GoldenCase> ReadCases(const std::filesystem::path& path) {
  // A file that cannot be opened gives no cases rather than an error; the caller's minimum count
  // catches that.
  std::ifstream in(path);
  std::vector<GoldenCase> cases;
  bool inExpected = false;
  for (std::string line; std::getline(in, line);) {
    // Tested first, so a new title ends the expected lines even when no blank line comes before
    // it. A line starting with # ends them too.
    if (line.rfind("== ", 0) == 0) {
      cases.emplace_back();
      cases.back().title = line.substr(3);
      inExpected = false;
    } else if (cases.empty() || line.empty() || line[0] == '#') {
      inExpected = false;
    } else if (inExpected) {
      cases.back().expected += line + '\n';
    } else if (line == "--") {
      inExpected = true;
    } else {
      // Without a space, find returns npos and the whole line is the key with an empty value, as
      // for "lead".
      const std::string key = line.substr(0, line.find(' '));
      const std::string value = line.size() > key.size() ? line.substr(key.size() + 1) : "";
      GoldenCase& c = cases.back();
      if (key == "device") c.device = value;
      if (key == "bus") c.bus = value;
      if (key == "lead") c.lead = true;
      // The added space keeps tokens of successive trace lines apart: "S A0+" and "55+ P" join to
      // "S A0+ 55+ P ".
      if (key == "trace") c.trace += value + ' ';
      if (key == "select") {
        const auto dash = value.find('-');
        // "12-40" selects 12 to 40. Without a dash, npos + 1 wraps to 0 and both ends read the
        // whole value, so "12" selects event 12 alone.
        c.selection = EventRange{static_cast<std::uint32_t>(std::stoul(value.substr(0, dash))),
                                 static_cast<std::uint32_t>(std::stoul(value.substr(dash + 1)))};
      }
    }
  }
  return cases;
}

// Writes the golden format: the line, then a tab and FIRST-LAST if the line selects events, then a
// newline. A line that selects nothing gets no tab.
std::string Listed(const MonitorPanel& panel, const Recording& recording) {
  std::string text;
  for (std::size_t line = 0; line < panel.Lines().size(); ++line) {
    text += panel.Lines()[line];
    if (const auto range = panel.LineSelection(line, recording)) {
      text += '\t' + std::to_string(range->first) + '-' + std::to_string(range->last);
    }
    text += '\n';
  }
  return text;
}

TEST(MonitorGoldenTest, EveryCaseListsItsLinesAndSelectsItsEvents) {
  const std::vector<GoldenCase> cases = ReadCases(DataDir() / "monitor_cases.txt");
  ASSERT_GE(cases.size(), 10u);
  for (const GoldenCase& c : cases) {
    fixtures::BusTrace trace(c.bus, c.lead);
    trace.Add(c.trace);
    Recording recording = trace.Build();
    const auto row = FindRowByName(c.device);
    // An unknown device ends the test here, since the row is dereferenced below; a differing list
    // only fails its own case and the rest still run.
    ASSERT_TRUE(row) << c.title;
    MonitorPanel panel;
    panel.RunMonitor(recording, &DeviceInfo(*row), c.selection);
    EXPECT_EQ(Listed(panel, recording), c.expected) << c.title;
  }
}

}  // namespace
}  // namespace tormix
