// capture: one analyser capture on the adapter, saved as a recording file (".ltf"), as VCD,
// or both. On the bench a signal source plays on the inputs (by default an I2C random read
// of a 24C02) and the Stop Button ends the capture when the source has played.
#include <ostream>
#include <string>

#include "analyser/AnalyserSettings.h"
#include "analyser/Capture.h"
#include "analyser/LtfFile.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/RecordingFiles.h"
#include "cli/RunFiles.h"
#include "cli/VisibleText.h"
#include "ports/CalibrationWarning.h"

namespace tormix::cli {

namespace {

constexpr const char* kDefaultSource = "i2c";

// --channels 124: the inputs to record, each digit 1..4 once.
std::array<bool, 4> ParseChannels(const CommandLine& line) {
  const auto text = line.Value("channels");
  if (!text) return {true, true, true, true};
  std::array<bool, 4> ticked{};
  for (char digit : *text) {
    if (digit < '1' || digit > '4' || ticked[static_cast<std::size_t>(digit - '1')]) {
      throw UsageError("--channels takes the inputs 1 to 4, each once, such as 124, not \"" + *text + "\"");
    }
    ticked[static_cast<std::size_t>(digit - '1')] = true;
  }
  if (text->empty()) throw UsageError("--channels names at least one input, such as 1234");
  return ticked;
}

std::uint32_t ParseEvents(const CommandLine& line, std::uint32_t fallback) {
  const auto text = line.Value("events");
  if (!text) return fallback;
  std::size_t used = 0;
  long long events = -1;
  try {
    events = std::stoll(*text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text->size() || events < kMinSizeBuffer || events > kMaxSizeBuffer) {
    throw UsageError("--events takes a buffer of " + std::to_string(kMinSizeBuffer) + " to " +
                     std::to_string(kMaxSizeBuffer) + " events, not \"" + *text + "\"");
  }
  return static_cast<std::uint32_t>(events);
}

}  // namespace

Command CaptureCommand() {
  return {"capture", "", "record the adapter's four inputs into a recording file (.ltf, .vcd or both)",
          {{"output", "FILE.ltf", "the recording file to write", 'o'},
           {"vcd", "FILE.vcd", "the recording to write as VCD too (or instead of -o)"},
           TimebaseOption(),
           {"channels", "1234", "the inputs to record (default: all four)"},
           {"events", "N", "the buffer size in events (default: the setting SizeBuffer, 64000)"},
           {"source", "SOURCE", "bench: what plays on the inputs: i2c (default), spi, microwire, clock, a bus and its script (\"i2c S A0+ .101 P\"), or a file of timed levels"},
           {"stop-after", "SECONDS", "bench: press the Stop Button this long after the source began"}},
          [](CommandContext& context) {
            const CommandLine& line = context.line;
            if (!line.Positional().empty()) throw UsageError("unexpected \"" + line.Positional()[0] + "\"");
            const auto output = line.Value("output");
            const auto vcd = line.Value("vcd");
            if (!output && !vcd) throw UsageError("capture needs -o FILE.ltf (--output FILE.ltf) or --vcd FILE.vcd");
            if (line.Value("timebase") && !vcd) throw UsageError("--timebase is the time of --vcd FILE.vcd");
            const VcdTimebase timebase = ParseTimebase(line);
            const std::array<bool, 4> channels = ParseChannels(line);
            CheckRunFiles(line);

            CliSession cli(context, "", kDefaultSource);
            Session* session = cli.Get();
            if (!session) return kExitUsage;
            if (NeedsCalibration(session->portSettings)) ShowWarning(session->Ui(), kCalibrationWarningText);
            const std::uint32_t events = ParseEvents(line, ReadSizeBuffer(*session));
            for (std::size_t input = 0; input < channels.size(); ++input) {
              session->runAnalyserForm.SetInputTicked(input, channels[input]);
            }

            Recording recording(session->portSettings.CycleTime);
            recording.FileName = session->NextUntitledName();
            context.operationBegun = true;
            if (!RunCapture(*session, recording, events)) return kExitDeviceFailure;
            // Each file written whole or not at all; one that fails leaves the other saved.
            std::string savedTo;
            bool failed = false;
            const auto save = [&](const std::string& path, const FileResult& saved) {
              if (!saved) {
                context.err << "tormix-cli: the recording was not saved: " << VisibleText(saved.problem) << '\n';
                failed = true;
              } else {
                savedTo += (savedTo.empty() ? "" : " and ") + VisibleText(path);
              }
            };
            if (output) save(*output, WriteLtf(recording, *output));
            if (vcd) save(*vcd, WriteVcdFile(recording, *vcd, timebase));
            context.out << "Captured " << recording.SampleCount() << " events in " << recording.Duration() << " ns ("
                        << recording.CycleTime << " ns a sample)" << (savedTo.empty() ? "" : "; saved to " + savedTo) << '\n';
            return failed ? kExitUsage : kExitSuccess;
          },
          "tormix-cli capture -o capture.ltf --source spi"};
}

}  // namespace tormix::cli
