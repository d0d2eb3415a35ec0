#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/HexDocument.h"
#include "platform/SafeSave.h"

namespace tormix::cli {

// The size of the largest device of the table: no image a device command takes is longer.
std::size_t LargestDeviceSize();

// The bytes of the image file at `path`. UsageError, before anything is read whole, for a
// file that is missing, a folder, unreadable, or longer than `limit`.
std::vector<std::uint8_t> ReadImageFile(const std::string& path, std::size_t limit);

// Saves the image to `path` whole or not at all (see SaveFile).
FileResult WriteImageFile(const std::string& path, const HexDocument& image);

}  // namespace tormix::cli
