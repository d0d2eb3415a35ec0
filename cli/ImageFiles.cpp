/*
 * Finds the size limit for images by going through the whole device table, and loads an image
 * named on the command line, turning a failed load into a UsageError.
 */
#include "cli/ImageFiles.h"

#include <algorithm>
#include <ostream>

#include "cli/CommandLine.h"
#include "cli/VisibleText.h"
#include "devices/e2device.h"
#include "editor/ImageFiles.h"

namespace tormix::cli {

std::size_t LargestDeviceSize() {
  std::int32_t largest = 0;
  for (int row = 0; row < kDeviceRowCount; ++row) largest = std::max(largest, DeviceInfo(static_cast<DeviceRow>(row)).Size);
  return static_cast<std::size_t>(largest);
}

void LoadImageArgument(std::ostream& err, const std::string& path, std::int64_t limit, HexDocument& image) {
  const ImageLoad load = LoadImageFile(image, path, limit);
  // notAsText can be set on success and on failure alike: with a successful load it becomes the
  // note, with a failed one it joins the error, and a failure without it gives the read problem
  // alone.
  if (!load.notAsText.empty() && load) {
    err << "note: " << VisibleText(path) << " is no valid " << ImageFormatName(ImageFormatOf(path)) << " file ("
        << load.notAsText << "); it was read as binary\n";
  }
  if (!load && !load.notAsText.empty()) {
    throw UsageError("cannot read " + load.problem + "; nor is it a valid " + ImageFormatName(ImageFormatOf(path)) +
                     " file (" + load.notAsText + ")");
  }
  if (!load) throw UsageError("cannot read " + load.problem);
}

}  // namespace tormix::cli
