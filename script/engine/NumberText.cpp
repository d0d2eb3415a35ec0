/*
 * Converts between text and numbers without consulting the locale. Both parsers must use up the
 * entire text and return an empty optional otherwise, leaving it to the caller to raise an error
 * or use a default. ParseExtended checks the syntax itself before std::from_chars computes the
 * value, and FormatExtended lays out the digits that std::to_chars has rounded.
 */
#include "script/engine/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tormix::script {
namespace {

// 99 is above every radix in use, so the one test digit >= radix refuses stray characters as well
// as digits too large for the base, such as '8' after '&'.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::int32_t> ParseLongint(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int radix = 10;
  if (i < text.size() && text[i] == '$') {
    radix = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    radix = 16;
    i += 2;
  } else if (i < text.size() && (text[i] == '&' || text[i] == '%')) {
    radix = text[i++] == '&' ? 8 : 2;
  }
  // Refuses empty text, a lone sign and a prefix without digits, such as "$".
  if (i >= text.size()) return std::nullopt;
  // Decimal values may reach 2^31 (for -2147483648); the others fill 32 bits.
  const std::uint64_t limit = radix == 10 ? (negative ? 0x80000000ull : 0x7FFFFFFFull) : 0xFFFFFFFFull;
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i]);
    if (digit >= radix) return std::nullopt;
    magnitude = magnitude * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
    // Checked per digit, so magnitude stays far below the range of 64 bits however long the text
    // is.
    if (magnitude > limit) return std::nullopt;
  }
  const auto pattern = static_cast<std::uint32_t>(magnitude);
  // Negating as unsigned wraps instead of overflowing: 0x80000000 from "-2147483648" maps to
  // itself and becomes the lowest Longint, and "-$1" gives -1.
  return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
}

std::optional<long double> ParseExtended(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  const std::string_view number = text.substr(first, last - first);
  std::size_t i = 0;
  if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
  const std::size_t mantissa = i;
  std::size_t digits = 0;
  for (; i < number.size() && IsDigit(number[i]); ++i) ++digits;
  if (i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && IsDigit(number[i]); ++i) ++digits;
  }
  // Counts digits on both sides of the dot, so "5." and ".5" pass while "." does not. This also
  // keeps out "inf" and "nan", which from_chars would accept.
  if (digits == 0) return std::nullopt;
  bool negativeExponent = false;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    if (i < number.size() && (number[i] == '-' || number[i] == '+')) negativeExponent = number[i++] == '-';
    if (i >= number.size() || !IsDigit(number[i])) return std::nullopt;
    while (i < number.size() && IsDigit(number[i])) ++i;
  }
  if (i != number.size()) return std::nullopt;
  long double value = 0;
  // Starts behind the sign because from_chars takes no leading '+'; the sign is applied on return.
  const auto [end, error] = std::from_chars(number.data() + mantissa, number.data() + number.size(), value);
  // On this error value is left unset for too large and too small alike, so the exponent's sign
  // decides: "1e-99999" gives 0 and "1e99999" infinity.
  if (error == std::errc::result_out_of_range) {
    value = negativeExponent ? 0.0L : HUGE_VALL;
  } else if (error != std::errc() || end != number.data() + number.size()) {
    return std::nullopt;
  }
  return number[0] == '-' ? -value : value;
}

std::string FormatExtended(long double value) {
  if (value == 0) return "0";
  if (std::isnan(value)) return "Nan";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "+Inf";
  // Rounded to 15 digits first: the rounding decides the exponent and so the notation.
  char buffer[64];
  // One digit before the point and 14 after it. 999999999999999.9 becomes 1.00000000000000e+15
  // here and so prints as "1E15".
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
  const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
  const std::size_t e = scientific.find('e');
  std::string digits;
  for (const char c : scientific.substr(0, e)) {
    if (c != '.') digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());

  std::string text = value < 0 ? "-" : "";
  if (exponent >= -5 && exponent < 15) {
    if (exponent < 0) {
      // 0.00012 has digits "12" and exponent -4, so three zeros go in between.
      text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
      // Number of digits before the point: 12345.678 has exponent 4, so five of "12345678" come
      // first, while 1500 has only "15" and is filled up with two zeros.
      const auto whole = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= whole) {
        text += digits + std::string(whole - digits.size(), '0');
      } else {
        text += digits.substr(0, whole) + "." + digits.substr(whole);
      }
    }
    return text;
  }
  text += digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  return text + "E" + std::to_string(exponent);
}

}  // namespace tormix::script
