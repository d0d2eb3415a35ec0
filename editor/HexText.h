#pragma once

#include <array>
#include <bit>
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

// Decodes the `count` bytes written as 2 * count digits at `text` into `out` and adds them
// to `*sum`; false when a character is no hexadecimal digit. Eight digits at a time on a
// little-endian machine: the record loops spend their time here.
inline bool DecodeBytes(const char* text, int count, std::uint8_t* out, int* sum) {
  std::uint8_t* const end = out + count;
  std::uint64_t notDigits = 0;
  std::uint64_t laneSums = 0;  // four 16-bit lanes; a record's 255 bytes cannot overflow them
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHigh = kOnes * 0x80;
    constexpr std::uint64_t kLowNibbles = 0x000F000F000F000F;
    for (; end - out >= 4; out += 4, text += 8) {
      std::uint64_t x;
      std::memcpy(&x, text, 8);
      // Each lane below 0x80 compared by its own high bit: no carry crosses into the next.
      const std::uint64_t lower = x | kOnes * 0x20;
      const std::uint64_t digit = (x + kOnes * (0x80 - '0')) & ~(x + kOnes * (0x80 - '9' - 1));
      const std::uint64_t letter = (lower + kOnes * (0x80 - 'a')) & ~(lower + kOnes * (0x80 - 'f' - 1));
      notDigits |= (x & kHigh) | (~(digit | letter) & kHigh);
      const std::uint64_t nibbles = (x & kOnes * 0x0F) + ((letter & kHigh) >> 7) * 9;
      // The first digit of each pair is the high nibble.
      std::uint64_t pairs = ((nibbles & kLowNibbles) << 4) | ((nibbles >> 8) & kLowNibbles);
      laneSums += pairs;
      pairs = (pairs | (pairs >> 8)) & 0x0000FFFF0000FFFF;
      const auto packed = static_cast<std::uint32_t>(pairs | (pairs >> 16));
      std::memcpy(out, &packed, 4);
    }
  }
  int total = static_cast<int>((laneSums & 0xFFFF) + (laneSums >> 16 & 0xFFFF) + (laneSums >> 32 & 0xFFFF) + (laneSums >> 48));
  int bad = 0;
  for (; out < end; ++out, text += 2) {
    const int value = DecodeByte(text);
    bad |= value;
    *out = static_cast<std::uint8_t>(value);
    total += value;
  }
  *sum += total;
  return notDigits == 0 && bad >= 0;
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

// Writes the `count` bytes at `data` as upper-case digits at `out`, adds them to `*sum`
// and returns the position behind the digits. Four bytes at a time on a little-endian
// machine, as the writers' loops want.
inline char* EncodeBytes(char* out, const std::uint8_t* data, int count, unsigned* sum) {
  const std::uint8_t* const end = data + count;
  std::uint64_t laneSums = 0;  // four 16-bit lanes
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kLowNibbles = 0x000F000F000F000F;
    for (; end - data >= 4; data += 4, out += 8) {
      std::uint32_t four;
      std::memcpy(&four, data, 4);
      std::uint64_t spread = four;  // byte k to the low half of 16-bit lane k
      spread = (spread | spread << 16) & 0x0000FFFF0000FFFF;
      spread = (spread | spread << 8) & 0x00FF00FF00FF00FF;
      laneSums += spread;
      // The high nibble first: in the lane's low byte, which is written first.
      const std::uint64_t nibbles = ((spread >> 4) & kLowNibbles) | ((spread & kLowNibbles) << 8);
      const std::uint64_t letters = ((nibbles + kOnes * 6) >> 4) & kOnes;  // 1 in each lane of 10 .. 15
      const std::uint64_t text = nibbles + kOnes * '0' + letters * ('A' - '9' - 1);
      std::memcpy(out, &text, 8);
    }
  }
  *sum += static_cast<unsigned>((laneSums & 0xFFFF) + (laneSums >> 16 & 0xFFFF) + (laneSums >> 32 & 0xFFFF) + (laneSums >> 48));
  for (; data < end; ++data) {
    *sum += *data;
    out = EncodeByte(out, *data);
  }
  return out;
}

}  // namespace tormix::hextext
