#include "editor/HexDecValue.h"

#include <charconv>
#include <string>

#include "editor/HexText.h"

namespace tormix {

namespace {

constexpr int kHexDigitsOf64Bits = 16;
constexpr long long kHugeExponent = 1'000'000'000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of decimal digits; false when there is none.
bool SkipDigits(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at > start;
}

// The power of ten of the first non-zero digit of a number that is not zero.
long long LeadingPower(std::string_view mantissa, long long exponent) {
  const std::size_t point = mantissa.find('.');
  const std::size_t integerDigits = point == std::string_view::npos ? mantissa.size() : point;
  const std::size_t first = mantissa.find_first_of("123456789");
  const long long place = first < integerDigits ? static_cast<long long>(integerDigits - first) - 1
                                                : -static_cast<long long>(first - integerDigits);
  return place + exponent;
}

}  // namespace

std::optional<HexDecValue> ReadHexValue(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t bits = 0;
  int significant = 0;
  for (char c : text) {
    const int digit = hextext::kDigitValue[static_cast<unsigned char>(c)];
    if (digit < 0) return std::nullopt;
    if (significant > 0 || digit != 0) ++significant;
    if (significant > kHexDigitsOf64Bits) return std::nullopt;
    bits = bits << 4 | static_cast<std::uint64_t>(digit);
  }
  const auto number = static_cast<std::int64_t>(bits);
  return HexDecValue{static_cast<double>(number), number};
}

std::optional<HexDecValue> ReadDecimalValue(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  // from_chars takes a minus but no plus, so the number is passed on without a plus sign.
  std::string number;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    if (text[at] == '-') number += '-';
    ++at;
  }
  const std::size_t mantissaStart = at;
  if (!SkipDigits(text, at)) return std::nullopt;
  bool integral = true;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!SkipDigits(text, at)) return std::nullopt;
    integral = false;
  }
  const std::string_view mantissa = text.substr(mantissaStart, at - mantissaStart);
  long long exponent = 0;
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    ++at;
    const bool negativeExponent = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t digitsStart = at;
    if (!SkipDigits(text, at)) return std::nullopt;
    // A huge exponent only needs its sign here; capped, it leaves room to add the
    // mantissa's place without overflow.
    const auto parsed = std::from_chars(text.data() + digitsStart, text.data() + at, exponent);
    if (parsed.ec != std::errc() || exponent > kHugeExponent) exponent = kHugeExponent;
    if (negativeExponent) exponent = -exponent;
    integral = false;
  }
  if (at != text.size()) return std::nullopt;
  number.append(text.substr(mantissaStart));
  HexDecValue result;
  const auto read = std::from_chars(number.data(), number.data() + number.size(), result.value);
  if (read.ec == std::errc::result_out_of_range) {
    // Beyond the double range is unreadable; below it is zero of that sign.
    if (LeadingPower(mantissa, exponent) >= 0) return std::nullopt;
    result.value = number[0] == '-' ? -0.0 : 0.0;
  } else if (read.ec != std::errc() || read.ptr != number.data() + number.size()) {
    return std::nullopt;
  }
  if (integral) {
    std::int64_t exact = 0;
    const auto whole = std::from_chars(number.data(), number.data() + number.size(), exact);
    if (whole.ec == std::errc() && whole.ptr == number.data() + number.size()) result.exact = exact;
  }
  return result;
}

}  // namespace tormix
