/*
 * Turns a number with a unit into whole nanoseconds: the text is cut where digits and dots stop,
 * the unit is looked up for its scale, and misfits are rejected before rounding.
 */
#include "bench/TimeText.h"

#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

namespace tormix::bench {

namespace {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The longest time the bench takes, a year and more: far beyond any run, far below where
// the clock's nanoseconds would wrap.
constexpr double kLongestTime = 1e16;

}  // namespace

simpc::VirtualTime ParseTimeText(std::string_view text) {
  text = Trim(text);
  const auto unitAt = text.find_first_not_of("0123456789.");
  const std::string_view number = Trim(text.substr(0, unitAt));
  const std::string_view unit = unitAt == std::string_view::npos ? std::string_view{} : Trim(text.substr(unitAt));
  double value = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  static const std::map<std::string_view, double> kUnits{{"ns", 1.0}, {"us", 1e3}, {"ms", 1e6}, {"s", 1e9}};
  const auto scale = kUnits.find(unit);
  // A bare number has an empty unit and fails the lookup; "1.2.3s" parses only as far as 1.2, so
  // the end check rejects it.
  if (number.empty() || error != std::errc() || end != number.data() + number.size() || scale == kUnits.end()) {
    throw std::invalid_argument("\"" + std::string(text) + "\" is not a time such as 2.5s, 100ms, 20us or 500ns");
  }
  if (value * scale->second > kLongestTime) {
    throw std::invalid_argument("\"" + std::string(text) + "\" is longer than a profile's times may be");
  }
  // 2.5s becomes 2.5 * 1e9 = 2500000000, and fractions of a nanosecond round to the nearest, so
  // 0.4ns gives 0.
  return static_cast<simpc::VirtualTime>(std::llround(value * scale->second));
}

}  // namespace tormix::bench
