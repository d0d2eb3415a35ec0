/*
 * Turns offsets and byte values into the text the hex editor shows, and names the characters that
 * may be typed in each base. The public functions that take a mode bring it into range first, so
 * an unknown number falls back to hexadecimal. Cell texts come from tables built once, while
 * offsets are formatted on each call from the digit count that HexOffsetFormat holds.
 */
#include "editor/HexFormat.h"

#include <algorithm>
#include <cstdio>

namespace tormix {

TOffsetMode ValidOffsetMode(int mode) { return mode == omDec || mode == omOctal ? static_cast<TOffsetMode>(mode) : omHex; }

THexMode ValidHexMode(int mode) {
  return mode == hmDec || mode == hmOctal || mode == hmBin ? static_cast<THexMode>(mode) : hmHex;
}

namespace {

// Both letter cases may be typed, though the formatted output uses capitals.
const std::string kHexDigits = "0123456789ABCDEFabcdef";
const std::string kDecimalDigits = "0123456789";
const std::string kOctalDigits = "01234567";
const std::string kBinaryDigits = "01";

std::array<std::string, 256> MakeCellTexts(THexMode mode) {
  std::array<std::string, 256> texts;
  for (int value = 0; value < 256; ++value) {
    // Sized for the longest text, eight binary digits and the terminator.
    char text[9];
    switch (mode) {
      case hmDec: std::snprintf(text, sizeof text, "%3.3d", value); break;
      case hmOctal: std::snprintf(text, sizeof text, "%03o", static_cast<unsigned>(value)); break;
      case hmBin:
        // The highest bit comes first, so 5 becomes 00000101.
        for (int bit = 0; bit < 8; ++bit) text[bit] = (value >> (7 - bit) & 1) ? '1' : '0';
        text[8] = '\0';
        break;
      default: std::snprintf(text, sizeof text, "%2.2X", static_cast<unsigned>(value)); break;
    }
    texts[static_cast<std::size_t>(value)] = text;
  }
  return texts;
}

}  // namespace

const std::string& OffsetModeDigits(TOffsetMode mode) {
  switch (ValidOffsetMode(mode)) {
    case omDec: return kDecimalDigits;
    case omOctal: return kOctalDigits;
    default: return kHexDigits;
  }
}

const std::string& HexModeDigits(THexMode mode) {
  switch (ValidHexMode(mode)) {
    case hmDec: return kDecimalDigits;
    case hmOctal: return kOctalDigits;
    case hmBin: return kBinaryDigits;
    default: return kHexDigits;
  }
}

const std::array<std::string, 256>& CellTexts(THexMode mode) {
  // The order must follow the THexMode values, because the mode is the index. The tables are built
  // on the first call and live until the program ends, so callers may keep the reference.
  static const std::array<std::array<std::string, 256>, 4> texts{MakeCellTexts(hmHex), MakeCellTexts(hmDec),
                                                                 MakeCellTexts(hmOctal), MakeCellTexts(hmBin)};
  return texts[static_cast<std::size_t>(ValidHexMode(mode))];
}

const char* CellWidthSample(THexMode mode) {
  switch (ValidHexMode(mode)) {
    case hmDec:
    case hmOctal: return "000";
    case hmBin: return "00000000";
    default: return "AA";
  }
}

std::uint8_t TextChar(std::uint8_t value, char maskChar, bool allChars) {
  return value < 32 && !allChars ? static_cast<std::uint8_t>(maskChar) : value;
}

void HexOffsetFormat::SetDigits(int digits) {
  // The upper bound of 8 is what a 32-bit value needs in hexadecimal.
  if (digits >= 1 && digits <= 8) digits_ = digits;
}

std::string HexOffsetFormat::DigitText(std::int32_t value, TOffsetMode mode) const {
  // The precision pads with zeros but never cuts. With six digits, 255 gives 0000FF, 00000255 or
  // 00000377. The longest results, 11 characters for a negative decimal or a full octal value, fit
  // easily.
  char text[24];
  switch (ValidOffsetMode(mode)) {
    case omDec: std::snprintf(text, sizeof text, "%.*d", DecimalDigits(), value); break;
    case omOctal: std::snprintf(text, sizeof text, "%.*o", DecimalDigits(), static_cast<std::uint32_t>(value)); break;
    default: std::snprintf(text, sizeof text, "%.*X", digits_, static_cast<std::uint32_t>(value)); break;
  }
  return text;
}

std::string HexOffsetFormat::Format(std::int32_t value, TOffsetMode mode, const std::string& separator) const {
  return DigitText(value, mode) + separator;
}

std::string HexOffsetFormat::WidthTemplate(TOffsetMode mode, const std::string& separator, std::int32_t largest) const {
  const TOffsetMode valid = ValidOffsetMode(mode);
  const std::size_t minimum = valid == omHex ? static_cast<std::size_t>(digits_) : valid == omOctal ? 8 : static_cast<std::size_t>(DecimalDigits());
  // Measuring the real text of the largest offset widens the column when needed: six hexadecimal
  // digits and a largest offset of 0x1234567 give seven Es.
  const std::size_t width = std::max(minimum, DigitText(largest, valid).size());
  return std::string(width, valid == omHex ? 'E' : '0') + separator;
}

}  // namespace tormix
