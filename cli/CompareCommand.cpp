// compare: the bytes in which two image files differ, as the compare window lists them for
// two documents. Exit status as cmp and diff give it: 0 equal, 1 different, 2 trouble.
#include <memory>
#include <ostream>

#include "cli/Commands.h"
#include "cli/ImageFiles.h"
#include "editor/ImageFormat.h"
#include "editor/compare.h"
#include "platform/MappedFile.h"

namespace tormix::cli {

namespace {

// One file's image. A binary file is compared where it lies, through a read-only mapping:
// its bytes are the ones a load gives, without copying hundreds of megabytes into fresh
// memory first. Text formats, and any file the mapping does not take, load as the hex
// editor loads them (with its messages).
class ComparedImage {
 public:
  ComparedImage(std::ostream& err, const std::string& path) {
    if (ImageFormatOf(path) == ImageFormat::Binary) mapping_ = MappedFile::Open(path, kLargestImage);
    if (!mapping_) LoadImageArgument(err, path, kLargestImage, document_);
  }
  std::span<const std::uint8_t> Bytes() const {
    if (mapping_) return mapping_->Bytes();
    return {document_.Data(), static_cast<std::size_t>(document_.DataSize())};
  }

 private:
  std::unique_ptr<MappedFile> mapping_;
  HexDocument document_;
};

int RunCompare(CommandContext& context) {
  const CommandLine& line = context.line;
  const std::string& first = line.Require(0, "the first file");
  const std::string& second = line.Require(1, "the second file");
  if (line.Positional().size() > 2) throw UsageError("unexpected \"" + line.Positional()[2] + "\" after the two files");
  const ComparedImage image1(context.err, first);
  const ComparedImage image2(context.err, second);
  const CompareResult result = CompareImages(image1.Bytes(), image2.Bytes());
  for (const std::string& difference : result.lines) context.out << difference << '\n';
  context.out << DifferencesText(result.count) << '\n';
  return result.count == 0 ? kExitSuccess : kExitDeviceFailure;
}

}  // namespace

Command CompareCommand() {
  return {"compare", "FILE1 FILE2",
          "list the bytes in which two image files differ, over the shorter one's length; each loaded by its name as "
          "the hex editor opens it",
          {},
          RunCompare,
          "tormix-cli compare old.hex new.bin",
          "0: no byte differs; 1: some differ; 2: the call or a file was wrong (as cmp and diff)"};
}

}  // namespace tormix::cli
