// capture: one analyser capture on the adapter, saved as a recording file (".ltf"). On the
// bench a signal source plays on the inputs (by default an I2C random read of a 24C02)
// and the Stop Button ends the capture when the source has played.
#include <ostream>
#include <string>

#include "analyser/AnalyserSettings.h"
#include "analyser/Capture.h"
#include "analyser/LtfFile.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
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
  return {"capture", "", "record the adapter's four inputs into a recording file (.ltf)",
          {{"output", "FILE.ltf", "the recording file to write", 'o'},
           {"channels", "1234", "the inputs to record (default: all four)"},
           {"events", "N", "the buffer size in events (default: the setting SizeBuffer, 64000)"},
           {"source", "SOURCE", "bench: what plays on the inputs: i2c (default), spi, microwire, clock, or a file of timed levels"},
           {"stop-after", "SECONDS", "bench: press the Stop Button this long after the source began"}},
          [](CommandContext& context) {
            const CommandLine& line = context.line;
            if (!line.Positional().empty()) throw UsageError("unexpected \"" + line.Positional()[0] + "\"");
            const auto output = line.Value("output");
            if (!output) throw UsageError("capture needs -o FILE.ltf (--output FILE.ltf)");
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
            if (const FileResult saved = WriteLtf(recording, *output); !saved) {
              context.err << "tormix-cli: the recording was not saved: " << VisibleText(saved.problem) << '\n';
              return kExitUsage;
            }
            context.out << "Captured " << recording.SampleCount() << " events in " << recording.Duration() << " ns ("
                        << recording.CycleTime << " ns a sample); saved to " << VisibleText(*output) << '\n';
            return kExitSuccess;
          },
          "tormix-cli capture -o capture.ltf --source spi"};
}

}  // namespace tormix::cli
