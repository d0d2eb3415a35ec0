#include "editor/FloatText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace tormix {

namespace {

constexpr int kSignificantDigits = 21;
constexpr int kDecimals = 2;
constexpr std::size_t kLongestFixedText = 255;

// The value's digits d0 d1 ... d20, worth d0.d1d2... x 10^exponent.
struct Digits {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

Digits SignificantDigits(double value) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, kSignificantDigits - 1);
  Digits result;
  const char* p = text;
  if (*p == '-') {
    result.negative = true;
    ++p;
  }
  for (; *p != 'e'; ++p) {
    if (*p != '.') result.digits += *p;
  }
  ++p;
  if (*p == '+') ++p;
  std::from_chars(p, written.ptr, result.exponent);
  return result;
}

// Adds one unit in the last place of a string of decimal digits ("" counts as 0).
void Increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

std::string ExponentText(const Digits& value) {
  // Two significant digits, rounded half away from zero like the fixed form.
  std::string kept = value.digits.substr(0, 2);
  int exponent = value.exponent;
  if (value.digits[2] >= '5') Increment(kept);
  if (kept.size() > 2) {
    kept.pop_back();
    ++exponent;
  }
  std::string text = value.negative ? "-" : "";
  text += kept[0];
  text += '.';
  text += kept[1];
  text += exponent < 0 ? "E-" : "E+";
  std::string power = std::to_string(std::abs(exponent));
  text += std::string(power.size() < 4 ? 4 - power.size() : 0, '0') + power;
  return text;
}

}  // namespace

std::string FormatFloat(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  const Digits digits = SignificantDigits(value);
  // The digits worth at least 10^-2: the value times 100 as an integer, before rounding.
  const int last = digits.exponent + kDecimals;  // index of the hundredths digit
  std::string hundredths;
  if (last >= 0) {
    hundredths = digits.digits.substr(0, static_cast<std::size_t>(std::min(last + 1, kSignificantDigits)));
    if (last >= kSignificantDigits) hundredths.append(static_cast<std::size_t>(last + 1 - kSignificantDigits), '0');
  }
  const int next = last + 1;
  if (next >= 0 && next < kSignificantDigits && digits.digits[static_cast<std::size_t>(next)] >= '5') Increment(hundredths);
  const std::size_t firstNonZero = hundredths.find_first_not_of('0');
  if (firstNonZero == std::string::npos) return "0.00";
  hundredths.erase(0, firstNonZero);
  if (hundredths.size() < kDecimals + 1) hundredths.insert(0, kDecimals + 1 - hundredths.size(), '0');
  std::string text = digits.negative ? "-" : "";
  text += hundredths.substr(0, hundredths.size() - kDecimals);
  text += '.';
  text += hundredths.substr(hundredths.size() - kDecimals);
  return text.size() > kLongestFixedText ? ExponentText(digits) : text;
}

}  // namespace tormix
