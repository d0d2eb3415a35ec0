/*
 * Turns a recording into VCD text: header, marker comments, timescale and wire declarations, then
 * the opening levels as a dump, the level changes with their times, and a closing time. Marker
 * numbering and change output share one test of which events show, so both count the same merged
 * events. Text gathers in a buffer that is flushed when its writer is destroyed, which the early
 * return for an empty recording relies on.
 */
#include "analyser/VcdWriter.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "analyser/VcdComments.h"

namespace tormix {

namespace {

// Lets "_a1" pass, while "2nd", "my line" and an empty name fail. The casts are needed because the
// character tests are undefined for negative values, which a plain char can hold.
bool IsVcdName(const std::string& name) {
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  for (const char c : name) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  }
  return true;
}

// The timescale that shows CycleTime as one tick, or 1 ns and a multiplier.
std::string Timescale(std::uint32_t cycleTime, std::uint64_t& multiplier) {
  // A cycle time of 10 gives "10 ns" and 10000 gives "10 us", both with multiplier 1. 250 matches
  // no step and falls through to "1 ns" with multiplier 250.
  static const char* const kUnits[] = {"ns", "us", "ms", "s"};
  std::uint64_t scale = 1;
  for (const char* unit : kUnits) {
    for (const std::uint64_t step : {1u, 10u, 100u}) {
      if (cycleTime == scale * step) {
        multiplier = 1;
        return std::to_string(step) + " " + unit;
      }
    }
    scale *= 1000;
  }
  multiplier = cycleTime == 0 ? 1 : cycleTime;
  return "1 ns";
}

class ChangeWriter {
 public:
  explicit ChangeWriter(std::ostream& out) : out_(out) { buffer_.reserve(kFlushAt + 256); }
  ~ChangeWriter() { Flush(); }
  ChangeWriter(const ChangeWriter&) = delete;
  ChangeWriter& operator=(const ChangeWriter&) = delete;

  void Time(std::uint64_t time) {
    char text[24];
    const int length = std::snprintf(text, sizeof text, "#%llu\n", static_cast<unsigned long long>(time));
    buffer_.append(text, static_cast<std::size_t>(length));
  }
  // One line per input whose level differs between `from` and `to`.
  void Changes(std::uint8_t from, std::uint8_t to, bool all) {
    // Input 0 is the top bit: going from 0x80 to 0xC0 differs in 0x40, so one line is written, a 1
    // for the second input.
    for (int input = 0; input < 4; ++input) {
      const int bit = 0x80 >> input;
      if (!all && ((from ^ to) & bit) == 0) continue;
      buffer_ += (to & bit) ? '1' : '0';
      buffer_ += vcd_comments::kWireIds[static_cast<std::size_t>(input)];
      buffer_ += '\n';
    }
    if (buffer_.size() >= kFlushAt) Flush();
  }
  void Text(const std::string& text) { buffer_ += text; }
  void Flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kFlushAt = 1 << 16;
  std::ostream& out_;
  std::string buffer_;
};

}  // namespace

void WriteVcd(const Recording& recording, VcdTimebase timebase, std::ostream& out) {
  const auto& values = recording.SampleValues();
  const auto& times = recording.SampleTimes();
  const std::uint32_t count = recording.SampleCount();
  std::uint64_t multiplier = 1;
  const std::string timescale = timebase == VcdTimebase::Event ? "1 us" : Timescale(recording.CycleTime, multiplier);
  // A capture's opening event of no duration cannot be shown in real time: a comment
  // keeps it.
  const bool lead = timebase == VcdTimebase::Clock && count > 1 && times[0] == 0;
  // The count test above leaves at least one event to show once the opening one is set aside.
  const std::uint32_t firstShown = lead ? 1 : 0;

  ChangeWriter writer(out);
  writer.Text("$version tormix $end\n");
  writer.Text(vcd_comments::Header(recording, lead ? std::optional<std::uint8_t>(values[0]) : std::nullopt));
  // An event the file can show: one that changes the levels, and in real time lasts.
  auto shows = [&](std::uint32_t i, std::uint8_t level) {
    return values[i] != level && (timebase == VcdTimebase::Event || recording.ClocksOf(i) != 0);
  };
  // Markers by the event they fall on once merged the way an import merges.
  std::string markers;
  if (count > 0) {
    std::uint32_t at = firstShown;
    std::uint32_t lastMarked = 0xFFFFFFFF;
    if (lead && recording.SampleMarkers()[0] != 0) markers += vcd_comments::Marker(0, recording.SampleMarkers()[0]);
    std::uint8_t level = values[firstShown];
    // Lasting events of 0x80, 0x80 and 0x00 merge into two, so a marker on the second is dropped
    // if the first has one, and the third's takes the next number.
    for (std::uint32_t i = firstShown; i < count; ++i) {
      if (i != firstShown && shows(i, level)) {
        level = values[i];
        ++at;
      }
      const std::uint16_t marker = recording.SampleMarkers()[i];
      if (marker != 0 && at != lastMarked) {
        markers += vcd_comments::Marker(at, marker);
        lastMarked = at;
      }
    }
  }
  writer.Text(markers);
  writer.Text("$timescale " + timescale + " $end\n$scope module tormix $end\n");
  for (std::size_t input = 0; input < 4; ++input) {
    std::string name = recording.InputName(input);
    bool repeated = false;
    for (std::size_t other = 0; other < input; ++other) repeated = repeated || recording.InputName(other) == name;
    // With "SDA" on the first two inputs, the second is declared as Input2.
    if (repeated || !IsVcdName(name)) name = "Input" + std::to_string(input + 1);
    writer.Text(std::string("$var wire 1 ") + vcd_comments::kWireIds[input] + " " + name + " $end\n");
  }
  writer.Text("$upscope $end\n$enddefinitions $end\n");
  if (count == 0) return;

  auto tick = [&](std::uint32_t i) -> std::uint64_t {
    return timebase == VcdTimebase::Event ? i : static_cast<std::uint64_t>(recording.StartOf(i)) * multiplier;
  };
  writer.Time(0);
  writer.Text("$dumpvars\n");
  writer.Changes(0, values[firstShown], true);
  writer.Text("$end\n");
  std::uint8_t level = values[firstShown];
  for (std::uint32_t i = firstShown + 1; i < count; ++i) {
    // The level compared is the last one written, so 0x80, a 0x00 of no duration and 0x80 again
    // add no line in real time.
    if (!shows(i, level)) continue;
    writer.Time(tick(i));
    writer.Changes(level, values[i], false);
    level = values[i];
  }
  // Gives the last event its length: in event time, three events start at ticks 0, 1 and 2 and the
  // file ends at 3.
  writer.Time(timebase == VcdTimebase::Event ? count : static_cast<std::uint64_t>(times[count - 1]) * multiplier);
}

}  // namespace tormix
