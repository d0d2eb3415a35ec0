#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace tormix::hextext {

// The value of each character as a hexadecimal digit (either case), or -1.
constexpr std::array<std::int8_t, 256> kDigitValue = [] {
  std::array<std::int8_t, 256> values{};
  for (auto& value : values) value = -1;
  for (int c = '0'; c <= '9'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'a' + 10);
  return values;
}();

// The byte of every pair of characters (the first in the low half of the index), or -1:
// one look-up per byte in the loops that read records.
inline const std::array<std::int16_t, 65536> kPairValue = [] {
  std::array<std::int16_t, 65536> values{};
  for (std::size_t pair = 0; pair < values.size(); ++pair) {
    const int high = kDigitValue[pair & 0xFF];
    const int low = kDigitValue[pair >> 8];
    values[pair] = static_cast<std::int16_t>(high < 0 || low < 0 ? -1 : high * 16 + low);
  }
  return values;
}();

// The byte written by the two digits at `text`, or a negative value when either is none.
inline int DecodeByte(const char* text) {
  unsigned char pair[2];
  std::memcpy(pair, text, 2);
  return kPairValue[static_cast<std::size_t>(pair[0] | pair[1] << 8)];
}

// Every byte as its two upper-case digits, in the order they are written, for one 16-bit
// copy per byte.
inline const std::array<std::uint16_t, 256> kDigitPairs = [] {
  std::array<std::uint16_t, 256> pairs{};
  constexpr char kDigits[] = "0123456789ABCDEF";
  for (std::size_t b = 0; b < pairs.size(); ++b) {
    const char text[2] = {kDigits[b >> 4], kDigits[b & 15]};
    std::memcpy(&pairs[b], text, 2);
  }
  return pairs;
}();

// Writes `value`'s two digits at `out` and returns the position behind them.
inline char* EncodeByte(char* out, std::uint8_t value) {
  std::memcpy(out, &kDigitPairs[value], 2);
  return out + 2;
}

}  // namespace tormix::hextext
