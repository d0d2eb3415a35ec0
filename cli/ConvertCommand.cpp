// convert: an image file into another format, or a recording between ".ltf" and ".vcd",
// each format chosen by its file name, as the hex editor and the analyser load and save
// them. No session starts: nothing of the bench is touched.
#include <ostream>
#include <vector>

#include "cli/Commands.h"
#include "cli/ImageFiles.h"
#include "cli/RecordingFiles.h"
#include "cli/VisibleText.h"
#include "editor/ImageFiles.h"
#include "platform/SafeSave.h"

namespace tormix::cli {

namespace {

bool IsRecordingName(const std::string& path) { return IsLtfName(path) || IsVcdName(path); }

// The options that only a recording's conversion takes.
std::vector<OptionSpec> RecordingOptions() { return {TimebaseOption(), MapOption(), CycleOption()}; }

void ConvertRecording(const CommandLine& line, const std::string& input, const std::string& output) {
  if (!IsRecordingName(input) || !IsRecordingName(output)) {
    const std::string& image = IsRecordingName(input) ? output : input;
    throw UsageError("a recording converts only between .ltf and .vcd, and " + VisibleText(image) + " is an image file");
  }
  const VcdTimebase timebase = ParseTimebase(line);
  const Recording recording = LoadRecordingFile(input, ParseImportOptions(line));
  SaveRecordingFile(recording, output, timebase);
}

int RunConvert(CommandContext& context) {
  const CommandLine& line = context.line;
  const std::string& input = line.Require(0, "the file to convert");
  const std::string& output = line.Require(1, "the file to write");
  if (line.Positional().size() > 2) throw UsageError("unexpected \"" + line.Positional()[2] + "\" after the two files");
  // Known before the input is read: the output can be written at all.
  if (const FileResult target = CheckSaveTarget(output); !target) throw UsageError("cannot write " + target.problem);
  if (IsRecordingName(input) || IsRecordingName(output)) {
    ConvertRecording(line, input, output);
    return kExitSuccess;
  }
  for (const OptionSpec& option : RecordingOptions()) {
    if (line.Value(option.name)) throw UsageError("--" + option.name + " is for recordings (.ltf, .vcd), not image files");
  }
  HexDocument image;
  LoadImageArgument(context.err, input, kLargestImage, image);
  if (const FileResult written = WriteImageFile(image, output); !written) throw UsageError("cannot write " + written.problem);
  return kExitSuccess;
}

}  // namespace

Command ConvertCommand() {
  return {"convert", "IN OUT",
          "convert an image file or a recording; each format by its name: .hex Intel HEX, .s19/.s28/.s37/.mot S-records, "
          "else binary; a recording between .ltf and .vcd (VCD as sigrok, PulseView and GTKWave read it)",
          RecordingOptions(),
          RunConvert,
          "tormix-cli convert image.bin image.s19"};
}

}  // namespace tormix::cli
