// ltf-info: what a recording file holds: its header, its length and its first events.
#include <cstdio>
#include <ostream>
#include <string>

#include "analyser/LtfFile.h"
#include "cli/Commands.h"
#include "cli/VisibleText.h"

namespace tormix::cli {

namespace {

constexpr std::uint32_t kDefaultShown = 10;

// Without --count the default applies; otherwise the whole text has to be a number, so "10x",
// where stoll stops after 2 of 3 characters, is refused.
std::uint32_t ParseCount(const CommandLine& line) {
  const auto text = line.Value("count");
  if (!text) return kDefaultShown;
  std::size_t used = 0;
  // Wider than the result, so that a value too large for 32 bits is still seen as such: 4294967295
  // passes, while 4294967296 is refused instead of wrapping to 0.
  long long count = -1;
  try {
    count = std::stoll(*text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text->size() || count < 0 || count > 0xFFFFFFFFll) {
    throw UsageError("--count takes a number of events, not \"" + *text + "\"");
  }
  return static_cast<std::uint32_t>(count);
}

// "SD" for a marker, blank for none.
std::string MarkerText(std::uint16_t marker) {
  if (marker == 0) return "";
  // The high byte is the first character: 0x5344 gives 'S' (0x53) and then 'D' (0x44).
  return VisibleText(std::string{static_cast<char>(marker >> 8), static_cast<char>(marker & 0xFF)});
}

// Input 0 is the top bit and input 3 is bit 4, so the value 0xA0 reads as 1, 0, 1, 0. The input
// has to be from 0 to 7.
char Level(std::uint8_t value, int input) { return ((value >> (7 - input)) & 1) ? '1' : '0'; }

// The index has to be below SampleCount(), which the caller sees to. Start and end are shown in
// the recording's own count; only the end is also converted to nanoseconds.
std::string EventLine(const Recording& recording, std::uint32_t i) {
  const std::uint32_t end = recording.SampleTimes()[i];
  const std::uint8_t value = recording.SampleValues()[i];
  char text[128];
  std::snprintf(text, sizeof text, "%6u %10u %10u %15llu  %3c %3c %3c %3c  %s", i, recording.StartOf(i), end,
                static_cast<unsigned long long>(recording.TimeOf(end)), Level(value, 0), Level(value, 1), Level(value, 2),
                Level(value, 3), MarkerText(recording.SampleMarkers()[i]).c_str());
  return text;
}

// The column widths repeat those in EventLine, so the two formats have to be changed together.
std::string HeadingLine() {
  char text[128];
  std::snprintf(text, sizeof text, "%6s %10s %10s %15s  %3s %3s %3s %3s  %s", "#", "start", "end", "end (ns)", "In1", "In2",
                "In3", "In4", "Marker");
  return text;
}

}  // namespace

Command LtfInfoCommand() {
  return {"ltf-info", "FILE.ltf", "show a recording file's header, length and first events",
          {{"count", "N", "how many events to list (default 10)"}},
          [](CommandContext& context) {
            const CommandLine& line = context.line;
            const std::string& path = line.Require(0, "the recording file");
            if (line.Positional().size() > 1) throw UsageError("unexpected \"" + line.Positional()[1] + "\" after the file");
            // Read before the file is opened, so a bad --count is reported even when the file is
            // bad too.
            const std::uint32_t shown = ParseCount(line);
            const std::optional<Recording> recording = ReadLtf(path);
            if (!recording) {
              context.err << "tormix-cli: " << VisibleText(path)
                          << " is no recording file (it cannot be read, is shorter than its 260-byte header, or its "
                             "header length does not fit the file)\n";
              return kExitUsage;
            }
            std::ostream& out = context.out;
            // Loading does not check the signature; showing it tells a foreign file apart.
            const auto& header = recording->HeaderBytes();
            char signature[8];
            // The low byte comes first in the file, so the bytes F1 B6 are printed as B6F1.
            std::snprintf(signature, sizeof signature, "%04X", header[0] | header[1] << 8);
            // A foreign signature only adds a remark; the rest is still printed.
            out << "File:        " << VisibleText(path) << '\n'
                << "Signature:   " << signature << (header[0] == 0xF1 && header[1] == 0xB6 ? "" : " (not a recording's)") << '\n'
                << "Description: " << VisibleText(recording->Description()) << '\n';
            // Inputs are numbered from 0 in the recording but from 1 in the output, as in the In1
            // to In4 columns.
            for (std::size_t input = 0; input < 4; ++input) {
              out << "Input" << input + 1 << ":      " << VisibleText(recording->InputName(input)) << '\n';
            }
            out << "Device:      " << (recording->DeviceId().empty() ? "(none)" : VisibleText(recording->DeviceId())) << '\n'
                << "CycleTime:   " << recording->CycleTime << " ns\n"
                << "Events:      " << recording->SampleCount() << '\n'
                << "Duration:    " << recording->Duration() << " ns\n";
            // Keeps the loop within the samples when more are asked for than the recording holds.
            const std::uint32_t listed = std::min(shown, recording->SampleCount());
            // With --count 0 or an empty recording the output ends after the header part, without
            // a heading over no lines.
            if (listed == 0) return kExitSuccess;
            out << '\n' << HeadingLine() << '\n';
            for (std::uint32_t i = 0; i < listed; ++i) out << EventLine(*recording, i) << '\n';
            // With 25 events and the default of 10 this prints "... 15 more".
            if (listed < recording->SampleCount()) out << "... " << recording->SampleCount() - listed << " more\n";
            return kExitSuccess;
          },
          "tormix-cli ltf-info capture.ltf"};
}

}  // namespace tormix::cli
