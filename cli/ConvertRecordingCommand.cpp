// convert-recording: a recording file into another format, each chosen by its extension
// (".ltf", ".vcd"). No session starts.
#include "cli/Commands.h"
#include "cli/RecordingFiles.h"

namespace tormix::cli {

Command ConvertRecordingCommand() {
  return {"convert-recording", "IN OUT", "convert a recording between .ltf and .vcd (VCD as sigrok, PulseView and GTKWave read it)",
          {TimebaseOption(), MapOption(), CycleOption()},
          [](CommandContext& context) {
            const CommandLine& line = context.line;
            const std::string& input = line.Require(0, "the recording to convert");
            const std::string& output = line.Require(1, "the file to write");
            if (line.Positional().size() > 2) throw UsageError("unexpected \"" + line.Positional()[2] + "\" after the two files");
            const VcdTimebase timebase = ParseTimebase(line);
            const Recording recording = LoadRecordingFile(input, ParseImportOptions(line));
            SaveRecordingFile(recording, output, timebase);
            return kExitSuccess;
          },
          "tormix-cli convert-recording capture.ltf capture.vcd --timebase event"};
}

}  // namespace tormix::cli
