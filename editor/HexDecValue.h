#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tormix {

// The converter's Value: a double, with the exact 64-bit integer beside it when the text
// was one (a hexadecimal text, or a decimal one without fraction or exponent that fits),
// so that 7FFFFFFFFFFFFFFF or a 16-digit bit pattern keeps its low bits.
struct HexDecValue {
  double value = 0;
  std::optional<std::int64_t> exact;
};

// A hexadecimal text of up to 64 significant bits (leading zeros do not count), digits of
// either case and nothing else; 16 digits may make a negative number (8000000000000000 is
// the most negative). Nothing for an empty or unreadable text.
std::optional<HexDecValue> ReadHexValue(std::string_view text);

// A decimal text: [blanks][sign]digits[.digits][E[sign]digits], with '.' whatever the
// locale, 'E' of either case. Nothing for anything else, including "INF" and "NAN", and
// for a number beyond the double range; one below it reads as zero.
std::optional<HexDecValue> ReadDecimalValue(std::string_view text);

}  // namespace tormix
