#pragma once

#include <cstdint>
#include <string>

namespace tormix {

// The program's hexadecimal numbers: upper-case digits, no prefix, zero-padded to at
// least `minDigits` ("%x" is FormatHex(v), "%2.2x" is FormatHex(v, 2)). Wider values keep
// all their digits.
std::string FormatHex(std::uint64_t value, int minDigits = 1);

}  // namespace tormix
