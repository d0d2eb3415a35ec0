#pragma once

#include <cstdint>
#include <string>

namespace tormix {

// The largest image a file may give: what a load would otherwise make of a type-4 record
// near the top of the 32-bit space, or of a device node, is refused instead.
constexpr std::int64_t kLargestImage = std::int64_t{256} << 20;

// The save dialog's filter for images, in the program's "description|patterns" form; the
// second to fourth entries give a name typed without extension ".bin", ".hex" or ".s19".
inline constexpr const char* kImageSaveFilter =
    "All Files (*.*)|*.*|Binary Files (*.bin)|*.bin|Intel Hex Format (*.hex)|*.hex|Motorola S Format (*.s19)|*.s19";

enum class ImageFormat { Binary, IntelHex, SRecords };

// A file's format, chosen by the extension of its name alone (any case): ".hex" Intel HEX,
// ".s19", ".s28", ".s37" and ".mot" S-records, anything else binary.
ImageFormat ImageFormatOf(const std::string& path);

// The name a message gives the format: "Intel HEX", "S-record", "binary".
const char* ImageFormatName(ImageFormat format);

// How many address bytes the data records of an S-record file get: 2 (S1) for ".s19", 3
// (S2) for ".s28", 4 (S3) for ".s37"; for ".mot" the fewest that reach every byte of an
// image of `imageSize` bytes.
int SRecordAddressBytes(const std::string& path, std::int64_t imageSize);

}  // namespace tormix
