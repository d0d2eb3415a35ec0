// convert: an image file into another format, each chosen by its file name, as the hex
// editor loads and saves them. No session starts: nothing of the bench is touched.
#include <ostream>

#include "cli/Commands.h"
#include "cli/ImageFiles.h"
#include "editor/ImageFiles.h"
#include "platform/SafeSave.h"

namespace tormix::cli {

namespace {

int RunConvert(CommandContext& context) {
  const CommandLine& line = context.line;
  const std::string& input = line.Require(0, "the file to convert");
  const std::string& output = line.Require(1, "the file to write");
  if (line.Positional().size() > 2) throw UsageError("unexpected \"" + line.Positional()[2] + "\" after the two files");
  // Known before the input is read: the output can be written at all.
  if (const FileResult target = CheckSaveTarget(output); !target) throw UsageError("cannot write " + target.problem);
  HexDocument image;
  LoadImageArgument(context.err, input, kLargestImage, image);
  if (const FileResult written = WriteImageFile(image, output); !written) throw UsageError("cannot write " + written.problem);
  return kExitSuccess;
}

}  // namespace

Command ConvertCommand() {
  return {"convert", "IN OUT",
          "convert an image file; each format by its name: .hex Intel HEX, .s19/.s28/.s37/.mot S-records, else binary",
          {},
          RunConvert,
          "tormix-cli convert image.bin image.s19"};
}

}  // namespace tormix::cli
