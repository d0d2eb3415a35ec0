#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tormix {

// The program's hexadecimal numbers: upper-case digits, no prefix, zero-padded to at
// least `minDigits` ("%x" is FormatHex(v), "%2.2x" is FormatHex(v, 2)). Wider values keep
// all their digits.
std::string FormatHex(std::uint64_t value, int minDigits = 1);

// A hexadecimal number as the program's hex fields take it: one to eight digits of either
// case, nothing else; nothing for any other text.
std::optional<std::int64_t> ParseHex(const std::string& text);

}  // namespace tormix
