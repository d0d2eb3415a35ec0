#pragma once

#include <string_view>
#include <vector>

namespace tormix::bench {

// The words of `text`: what stands between blanks, tabs and line ends.
std::vector<std::string_view> Words(std::string_view text);

}  // namespace tormix::bench
