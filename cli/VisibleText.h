#pragma once

#include <string>
#include <string_view>

namespace tormix::cli {

// `text` with its control characters written out ("\n", "\t", "\x1B"), so that what a
// user typed or a file held cannot move the cursor, recolour the terminal or forge a line
// when it comes back in a message.
std::string VisibleText(std::string_view text);

}  // namespace tormix::cli
