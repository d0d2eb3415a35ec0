#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "editor/HexDocument.h"

namespace tormix::cli {

// The size of the largest device of the table: no image a device command takes is longer.
std::size_t LargestDeviceSize();

// Loads the image file at `path` (any format, by its name) into `image`, as the editor
// does. A text file read as binary instead is a "note:" line on `err`; UsageError for a
// file that cannot be read or holds more than `limit` bytes.
void LoadImageArgument(std::ostream& err, const std::string& path, std::int64_t limit, HexDocument& image);

}  // namespace tormix::cli
