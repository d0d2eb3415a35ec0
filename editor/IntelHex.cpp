/*
 * Reads Intel HEX through the two-pass text loader and writes an image as such records. The writer
 * walks the image in steps of 16 bytes, formats the lines straight into space reserved from the
 * BlockWriter and commits each step before it reserves again; its result is that of the final
 * Flush.
 */
#include "editor/IntelHex.h"

#include "editor/BlockWriter.h"

namespace tormix {

TextLoad LoadIntelHex(HexDocument& document, const std::string& path, std::int64_t limit) {
  return LoadTextImage<IntelHexParser>(document, path, limit);
}

namespace {

char* LinearAddressRecord(char* out, std::uint32_t upper) {
  const auto high = static_cast<std::uint8_t>(upper >> 8);
  const auto low = static_cast<std::uint8_t>(upper);
  for (const char c : std::string_view(":02000004")) *out++ = c;
  out = hextext::EncodeByte(out, high);
  out = hextext::EncodeByte(out, low);
  // The two's complement of the other bytes' sum, where 6 is the count 02 plus the type 04: upper
  // 1 gives 0xF9.
  out = hextext::EncodeByte(out, static_cast<std::uint8_t>(0u - 6u - high - low));
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

}  // namespace

bool WriteIntelHex(const HexDocument& document, SaveSink& sink) {
  constexpr int kRecordBytes = 16;
  constexpr std::size_t kLongestLines = 15 + 13 + 2 * kRecordBytes;  // an address record and a data record
  BlockWriter writer(sink);
  const std::uint8_t* data = document.Data();
  const std::int64_t size = document.DataSize();
  std::uint32_t upper = 1;  // none written yet: the first line is always an address record
  for (std::int64_t offset = 0; offset < size; offset += kRecordBytes) {
    char* out = writer.Reserve(kLongestLines);
    // Offset 0x10000 gives 1 and so a new address record. As 16 divides 65536, no data record runs
    // across such a boundary.
    const auto recordUpper = static_cast<std::uint32_t>(offset >> 16);
    if (recordUpper != upper) {
      upper = recordUpper;
      out = LinearAddressRecord(out, upper);
    }
    const int count = static_cast<int>(std::min<std::int64_t>(kRecordBytes, size - offset));
    const auto high = static_cast<std::uint8_t>(offset >> 8);
    const auto low = static_cast<std::uint8_t>(offset);
    unsigned sum = static_cast<unsigned>(count) + high + low;
    *out++ = ':';
    out = hextext::EncodeByte(out, static_cast<std::uint8_t>(count));
    out = hextext::EncodeByte(out, high);
    out = hextext::EncodeByte(out, low);
    *out++ = '0';
    *out++ = '0';
    out = hextext::EncodeBytes(out, data + offset, count, &sum);
    // A sum of 0x1F8 gives 0x08, so the whole record adds up to 0 modulo 256, as IntelHexParser
    // checks.
    out = hextext::EncodeByte(out, static_cast<std::uint8_t>(0u - sum));
    *out++ = '\r';
    *out++ = '\n';
    writer.Commit(out);
  }
  char* out = writer.Reserve(13);
  for (const char c : std::string_view(":00000001FF\r\n")) *out++ = c;
  writer.Commit(out);
  return writer.Flush();
}

}  // namespace tormix
