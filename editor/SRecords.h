#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/HexDocument.h"
#include "editor/HexText.h"
#include "editor/TextImageLoad.h"
#include "platform/SafeSave.h"

namespace tormix {

// Reads Motorola S-records one line at a time: the header S0 (its checksum checked, its data
// ignored), data S1, S2, S3 with 16-, 24- and 32-bit addresses, the count S5 and the start
// addresses S7, S8, S9 (ignored). An S2 or S3 record sets the upper address part that later
// S1 records stand above.
class SRecordParser {
 public:
  template <class Store>
  RecordVerdict Parse(std::string_view line, Store& store) {
    if (line[0] != 'S') return {RecordVerdict::NotThisFormat, "a record begins with 'S'"};
    if (line.size() < 4) return {RecordVerdict::Unreadable, "the line is shorter than its fields"};
    int addressBytes = 0;
    switch (line[1]) {
      case '0':
      case '1':
      case '5':
      case '9': addressBytes = 2; break;
      case '2':
      case '6':
      case '8': addressBytes = 3; break;
      case '3':
      case '7': addressBytes = 4; break;
      default: return {RecordVerdict::NotThisFormat, "the record type is not one of S0-S3, S5-S9"};
    }
    const char* text = line.data();
    const int count = hextext::DecodeByte(text + 2);
    if (count < 0) return NotHexadecimal();
    if (line.size() != 4 + 2 * static_cast<std::size_t>(count)) {
      return {RecordVerdict::NotThisFormat, "the line's length does not match its byte count"};
    }
    if (count < addressBytes + 1) return {RecordVerdict::NotThisFormat, "the byte count leaves no room for the address"};
    std::uint8_t bytes[255];
    int sum = count;
    if (!hextext::DecodeBytes(text + 4, count, bytes, &sum)) return NotHexadecimal();
    // The checksum is the ones' complement of the sum of the other bytes.
    if (((sum + 1) & 0xFF) != 0) {
      return {RecordVerdict::NotThisFormat, "the checksum does not hold"};
    }
    if (line[1] < '1' || line[1] > '3') return {};
    std::int64_t address = 0;
    for (int i = 0; i < addressBytes; ++i) address = address << 8 | bytes[i];
    if (addressBytes > 2) upper_ = address >> 16;
    const int dataCount = count - addressBytes - 1;
    if (dataCount > 0) store((upper_ << 16) + (address & 0xFFFF), bytes + addressBytes, dataCount);
    return {};
  }

 private:
  static RecordVerdict NotHexadecimal() {
    return {RecordVerdict::Unreadable, "a field holds a character that is no hexadecimal digit"};
  }
  std::int64_t upper_ = 0;
};

// Loads an S-record file into `document` (see LoadTextImage).
TextLoad LoadSRecords(HexDocument& document, const std::string& path, std::int64_t limit);

// The largest image data records with `addressBytes` address bytes reach.
std::int64_t SRecordReach(int addressBytes);

// Writes the image as S-records: an S0 header holding `header` (at most 32 of its bytes),
// data records of 16 bytes with `addressBytes` address bytes (S1, S2 or S3), and the
// matching start record (S9, S8 or S7) for address 0; upper-case digits, CR LF line ends. The
// image must lie within SRecordReach(addressBytes).
bool WriteSRecords(const HexDocument& document, int addressBytes, std::string_view header, SaveSink& sink);

}  // namespace tormix
