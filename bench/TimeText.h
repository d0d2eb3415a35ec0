#pragma once

#include <string_view>

#include "platform/simpc/VirtualClock.h"

namespace tormix::bench {

// "2.5s", "100 ms", "20us", "500ns" in nanoseconds. Throws std::invalid_argument with a
// line that says what is wrong: not such a time, or longer than a bench run may last.
simpc::VirtualTime ParseTimeText(std::string_view text);

}  // namespace tormix::bench
