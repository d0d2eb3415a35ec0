#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tormix {

// Number base of the offset column; values outside the list act as omHex.
enum TOffsetMode : int { omHex, omDec, omOctal };
// Number base of the cells; values outside the list act as hmHex.
enum THexMode : int { hmHex, hmDec, hmOctal, hmBin };

TOffsetMode ValidOffsetMode(int mode);
THexMode ValidHexMode(int mode);

// The characters a number in that base may be typed with.
const std::string& OffsetModeDigits(TOffsetMode mode);
const std::string& HexModeDigits(THexMode mode);

// The texts of a cell and of a character for every byte value, made once per mode so that
// painting only looks them up.
const std::array<std::string, 256>& CellTexts(THexMode mode);
// The widest text a cell of that mode shows, for measuring it.
const char* CellWidthSample(THexMode mode);
// The byte as the text area shows it (Latin-1, one character per byte).
std::uint8_t TextChar(std::uint8_t value, char maskChar, bool allChars);

// How the offsets of one control are written: `OffsetDigits` hexadecimal digits, one more
// in decimal and octal (two more beyond four hexadecimal digits), each followed by the
// separator. A value wider than the digits shows whole.
class HexOffsetFormat {
 public:
  static constexpr int kDefaultDigits = 6;

  int Digits() const { return digits_; }
  // Accepts 1 .. 8; other values change nothing.
  void SetDigits(int digits);
  int DecimalDigits() const { return digits_ + 1 + (digits_ > 4 ? 1 : 0); }

  // The value as the offset column shows it, the separator behind it. Hexadecimal and
  // octal show the 32 bits unsigned, decimal signed.
  std::string Format(std::int32_t value, TOffsetMode mode, const std::string& separator) const;
  // What the column is measured by: "E"s for hexadecimal, "0"s otherwise, as many as the
  // widest of `largest` and the digits need, the separator behind them.
  std::string WidthTemplate(TOffsetMode mode, const std::string& separator, std::int32_t largest) const;

 private:
  std::string DigitText(std::int32_t value, TOffsetMode mode) const;

  int digits_ = kDefaultDigits;
};

}  // namespace tormix
