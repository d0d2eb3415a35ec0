/*
 * Derives a file's format and its S-record address width from the lower-cased extension of its
 * name; the file itself is not opened.
 */
#include "editor/ImageFormat.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tormix {

namespace {

std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // tolower is defined only for unsigned char values and EOF, so a byte above 0x7F must not reach
  // it as a negative char.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace

ImageFormat ImageFormatOf(const std::string& path) {
  const std::string extension = LowerExtension(path);
  if (extension == ".hex") return ImageFormat::IntelHex;
  if (extension == ".s19" || extension == ".s28" || extension == ".s37" || extension == ".mot") return ImageFormat::SRecords;
  return ImageFormat::Binary;
}

const char* ImageFormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::IntelHex: return "Intel HEX";
    case ImageFormat::SRecords: return "S-record";
    case ImageFormat::Binary: break;
  }
  return "binary";
}

int SRecordAddressBytes(const std::string& path, std::int64_t imageSize) {
  const std::string extension = LowerExtension(path);
  if (extension == ".s19") return 2;
  if (extension == ".s28") return 3;
  if (extension == ".s37") return 4;
  // For .mot, 0x10000 bytes still end at address 0xFFFF, so two address bytes do; one byte more
  // takes three.
  if (imageSize <= 0x10000) return 2;
  return imageSize <= 0x1000000 ? 3 : 4;
}

}  // namespace tormix
