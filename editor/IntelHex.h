#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/HexDocument.h"
#include "editor/HexText.h"
#include "editor/TextImageLoad.h"
#include "platform/SafeSave.h"

namespace tormix {

// Reads Intel HEX records one line at a time: data (type 0), end of file (1, records after
// it are still read), extended segment (2) and linear (4) addresses, start addresses (3, 5;
// ignored). Offsets are kept in 64 bits, so no base wraps.
class IntelHexParser {
 public:
  template <class Store>
  RecordVerdict Parse(std::string_view line, Store& store) {
    if (line[0] != ':') return {RecordVerdict::NotThisFormat, "a record begins with ':'"};
    if (line.size() < 11) return {RecordVerdict::Unreadable, "the line is shorter than its fields"};
    const char* text = line.data();
    const int count = hextext::DecodeByte(text + 1);
    const int addressHigh = hextext::DecodeByte(text + 3);
    const int addressLow = hextext::DecodeByte(text + 5);
    const int type = hextext::DecodeByte(text + 7);
    if ((count | addressHigh | addressLow | type) < 0) return NotHexadecimal();
    if (line.size() != 11 + 2 * static_cast<std::size_t>(count)) {
      return {RecordVerdict::NotThisFormat, "the line's length does not match its byte count"};
    }
    std::uint8_t data[255];
    int sum = count + addressHigh + addressLow + type;
    const int checksum = hextext::DecodeByte(text + 9 + 2 * count);
    if (!hextext::DecodeBytes(text + 9, count, data, &sum) || checksum < 0) return NotHexadecimal();
    if (((sum + checksum) & 0xFF) != 0) return {RecordVerdict::NotThisFormat, "the checksum does not hold"};
    switch (type) {
      case 0:
        if (count > 0) store(base_ + (addressHigh << 8 | addressLow), data, count);
        return {};
      case 2:
      case 4:
        if (count < 2) return {RecordVerdict::NotThisFormat, "an address record holds two bytes"};
        base_ = static_cast<std::int64_t>(data[0] << 8 | data[1]) << (type == 2 ? 4 : 16);
        return {};
      case 1:
      case 3:
      case 5: return {};
      default: return {RecordVerdict::NotThisFormat, "the record type is not one of Intel HEX"};
    }
  }

 private:
  static RecordVerdict NotHexadecimal() {
    return {RecordVerdict::Unreadable, "a field holds a character that is no hexadecimal digit"};
  }
  std::int64_t base_ = 0;
};

// Loads an Intel HEX file into `document` (see LoadTextImage).
TextLoad LoadIntelHex(HexDocument& document, const std::string& path, std::int64_t limit);

// Writes the image as Intel HEX: an extended linear address record before the first data
// record and before each one whose upper 16 offset bits differ from the last such record's,
// data records of 16 bytes, upper-case digits, CR LF line ends, and the end record (all an
// empty image gets).
bool WriteIntelHex(const HexDocument& document, SaveSink& sink);

}  // namespace tormix
