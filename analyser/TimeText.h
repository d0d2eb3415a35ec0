#pragma once

#include <cstdint>
#include <string>

namespace tormix {

// A time in nanoseconds as the analyser writes it: in the largest of ns, us, ms and s that
// keeps the number at 1 or more, with three decimals ("12.500us"), and the divisor used.
struct TimeText {
  std::string text;
  std::int64_t divisor = 1;
};
TimeText FormatTime(std::int64_t nanoseconds);

}  // namespace tormix
