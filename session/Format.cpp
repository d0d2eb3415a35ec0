/*
 * Converts between unsigned numbers and hexadecimal text, one digit at a time.
 */
#include "session/Format.h"

namespace tormix {

std::string FormatHex(std::uint64_t value, int minDigits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string reversed;
  // Testing after the body gives 0 its single digit; digits arrive lowest first, so 0x1A builds
  // "A1" before the reversal.
  do {
    reversed += kDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  while (static_cast<int>(reversed.size()) < minDigits) reversed += '0';
  return {reversed.rbegin(), reversed.rend()};
}

std::optional<std::int64_t> ParseHex(const std::string& text) {
  // Eight digits reach at most 0xFFFFFFFF, so the signed 64-bit result cannot overflow or turn
  // negative.
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace tormix
