#pragma once

#include <array>
#include <cstdint>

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

// The byte written by the two digits at `text`, or a negative value when either is none.
inline int DecodeByte(const char* text) {
  return (kDigitValue[static_cast<unsigned char>(text[0])] * 16) |
         kDigitValue[static_cast<unsigned char>(text[1])];
}

// Every byte as its two upper-case digits, "000102...FEFF".
constexpr std::array<char, 512> kDigitPairs = [] {
  std::array<char, 512> pairs{};
  constexpr char kDigits[] = "0123456789ABCDEF";
  for (int b = 0; b < 256; ++b) {
    pairs[static_cast<std::size_t>(2 * b)] = kDigits[b >> 4];
    pairs[static_cast<std::size_t>(2 * b + 1)] = kDigits[b & 15];
  }
  return pairs;
}();

// Writes `value`'s two digits at `out` and returns the position behind them.
inline char* EncodeByte(char* out, std::uint8_t value) {
  out[0] = kDigitPairs[2u * value];
  out[1] = kDigitPairs[2u * value + 1];
  return out + 2;
}

}  // namespace tormix::hextext
