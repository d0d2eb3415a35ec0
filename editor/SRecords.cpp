/*
 * Loads S-records through the two-pass text loader and writes an image as a header, data records
 * and an end record. Record formats each of these into space reserved from the BlockWriter, and
 * the final Flush gives the result. The address width decides the data and end types as well as
 * how large an image can be addressed.
 */
#include "editor/SRecords.h"

#include <algorithm>

#include "editor/BlockWriter.h"

namespace tormix {

TextLoad LoadSRecords(HexDocument& document, const std::string& path, std::int64_t limit) {
  return LoadTextImage<SRecordParser>(document, path, limit);
}

// Two address bytes give 65536; four give 2^32, which is why the shift is done in 64 bits.
std::int64_t SRecordReach(int addressBytes) { return std::int64_t{1} << (8 * addressBytes); }

namespace {

// One record: "S", its type, the count, the address, the data and the checksum.
char* Record(char* out, char type, int addressBytes, std::uint32_t address, const std::uint8_t* data, int count) {
  // The count covers the address, the data and the checksum: 2 + 16 + 1 = 19, written as 13.
  const int byteCount = addressBytes + count + 1;
  unsigned sum = static_cast<unsigned>(byteCount);
  *out++ = 'S';
  *out++ = type;
  out = hextext::EncodeByte(out, static_cast<std::uint8_t>(byteCount));
  for (int shift = 8 * (addressBytes - 1); shift >= 0; shift -= 8) {
    const auto value = static_cast<std::uint8_t>(address >> shift);
    sum += value;
    out = hextext::EncodeByte(out, value);
  }
  out = hextext::EncodeBytes(out, data, count, &sum);
  // Sum and checksum add up to 0xFF in the low byte, which SRecordParser tests by adding 1.
  out = hextext::EncodeByte(out, static_cast<std::uint8_t>(~sum));
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

}  // namespace

bool WriteSRecords(const HexDocument& document, int addressBytes, std::string_view header, SaveSink& sink) {
  constexpr int kRecordBytes = 16;
  constexpr std::size_t kLongestRecord = 4 + 2 * (4 + 32 + 1) + 2;
  const char dataType = static_cast<char>('0' + addressBytes - 1);  // S1, S2, S3
  const char endType = static_cast<char>('0' + 11 - addressBytes);  // S9, S8, S7
  BlockWriter writer(sink);

  // kLongestRecord has room for 32 data bytes, so a longer header must be cut before it is
  // written.
  header = header.substr(0, 32);
  char* out = writer.Reserve(kLongestRecord);
  writer.Commit(Record(out, '0', 2, 0, reinterpret_cast<const std::uint8_t*>(header.data()), static_cast<int>(header.size())));

  const std::uint8_t* data = document.Data();
  const std::int64_t size = document.DataSize();
  for (std::int64_t offset = 0; offset < size; offset += kRecordBytes) {
    const int count = static_cast<int>(std::min<std::int64_t>(kRecordBytes, size - offset));
    out = writer.Reserve(kLongestRecord);
    writer.Commit(Record(out, dataType, addressBytes, static_cast<std::uint32_t>(offset), data + offset, count));
  }
  out = writer.Reserve(kLongestRecord);
  writer.Commit(Record(out, endType, addressBytes, 0, nullptr, 0));
  return writer.Flush();
}

}  // namespace tormix
