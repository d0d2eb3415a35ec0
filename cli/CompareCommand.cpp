// compare: the bytes in which two image files differ, as the compare window lists them for
// two documents. Exit status as cmp and diff give it: 0 equal, 1 different, 2 trouble.
#include <ostream>

#include "cli/Commands.h"
#include "cli/ImageFiles.h"
#include "editor/ImageFormat.h"
#include "editor/compare.h"

namespace tormix::cli {

namespace {

std::span<const std::uint8_t> Bytes(const HexDocument& image) {
  return {image.Data(), static_cast<std::size_t>(image.DataSize())};
}

int RunCompare(CommandContext& context) {
  const CommandLine& line = context.line;
  const std::string& first = line.Require(0, "the first file");
  const std::string& second = line.Require(1, "the second file");
  if (line.Positional().size() > 2) throw UsageError("unexpected \"" + line.Positional()[2] + "\" after the two files");
  HexDocument image1, image2;
  LoadImageArgument(context.err, first, kLargestImage, image1);
  LoadImageArgument(context.err, second, kLargestImage, image2);
  const CompareResult result = CompareImages(Bytes(image1), Bytes(image2));
  for (const std::string& difference : result.lines) context.out << difference << '\n';
  context.out << DifferencesText(result.count) << '\n';
  return result.count == 0 ? kExitSuccess : kExitDeviceFailure;
}

}  // namespace

Command CompareCommand() {
  return {"compare", "FILE1 FILE2",
          "list the bytes in which two image files differ, over the shorter one's length; each loaded by its name as "
          "the hex editor opens it; exit status 0 equal, 1 different, 2 usage or file error",
          {},
          RunCompare,
          "tormix-cli compare old.hex new.bin"};
}

}  // namespace tormix::cli
