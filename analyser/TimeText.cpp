/*
 * Writes a time with the largest unit whose threshold the whole nanoseconds reach; 1000 becomes
 * 1.000us, while anything smaller, negative times included, stays in ns with divisor 1.
 */
#include "analyser/TimeText.h"

#include <cstdio>

namespace tormix {

TimeText FormatTime(std::int64_t nanoseconds) {
  const char* unit = "ns";
  std::int64_t divisor = 1;
  if (nanoseconds >= 1'000'000'000) {
    unit = "s";
    divisor = 1'000'000'000;
  } else if (nanoseconds >= 1'000'000) {
    unit = "ms";
    divisor = 1'000'000;
  } else if (nanoseconds >= 1000) {
    unit = "us";
    divisor = 1000;
  }
  // Single precision, as the program always wrote its times.
  const float value = static_cast<float>(nanoseconds) / static_cast<float>(divisor);
  char text[64];
  std::snprintf(text, sizeof text, "%3.3f%s", static_cast<double>(value), unit);
  return {text, divisor};
}

}  // namespace tormix
