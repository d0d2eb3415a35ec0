#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tormix::script {

// Numbers to text and back as the library's strtoint, StrToFloat and FloatToStr give them,
// with '.' as the decimal point whatever the process's locale.

// Leading blanks or tabs, an optional sign, then decimal digits or hexadecimal after '$' or
// "0x", octal after '&', binary after '%'. A decimal value must fit Longint; the others are
// 32-bit patterns ($FFFFFFFF is -1). Anything else, trailing blanks included, is refused.
std::optional<std::int32_t> ParseLongint(std::string_view text);

// Decimal digits with an optional fraction and exponent, blanks around them allowed. Empty
// when the text is not a number; a number beyond Extended's range is infinite.
std::optional<long double> ParseExtended(std::string_view text);

// 15 significant digits without trailing zeros, in fixed notation for 1E-5 <= |x| < 1E15
// and as "1.5E-7" otherwise.
std::string FormatExtended(long double value);

}  // namespace tormix::script
