#include "cli/ImageFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>

#include "cli/CommandLine.h"
#include "devices/e2device.h"

namespace tormix::cli {

std::size_t LargestDeviceSize() {
  std::int32_t largest = 0;
  for (int row = 0; row < kDeviceRowCount; ++row) largest = std::max(largest, DeviceInfo(static_cast<DeviceRow>(row)).Size);
  return static_cast<std::size_t>(largest);
}

std::vector<std::uint8_t> ReadImageFile(const std::string& path, std::size_t limit) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) throw UsageError("cannot read " + path + ": no such file");
  if (fs::is_directory(status)) throw UsageError("cannot read " + path + ": it is a folder, not an image file");
  auto tooLong = [&](const std::string& size) {
    return UsageError(path + " holds " + size + ", more than the largest device of the table (" + std::to_string(limit) +
                      " bytes)");
  };
  if (fs::is_regular_file(status)) {
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) throw UsageError("cannot read " + path + ": " + error.message());
    if (size > limit) throw tooLong(std::to_string(size) + " bytes");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError("cannot read " + path);
  // One byte more than may come tells a pipe or a growing file that is too long.
  std::vector<std::uint8_t> bytes(limit + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) throw UsageError("cannot read " + path);
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() > limit) throw tooLong("more bytes");
  return bytes;
}

FileResult WriteImageFile(const std::string& path, const HexDocument& image) {
  const auto size = static_cast<std::size_t>(std::max<std::int32_t>(image.DataSize(), 0));
  return SaveFile(path, std::span<const std::uint8_t>(image.Data(), size));
}

}  // namespace tormix::cli
