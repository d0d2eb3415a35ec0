#pragma once

#include <string_view>

namespace tormix {

// NT: user-mode port instructions fault until the driver grants access, and the timing
// loops run inside the driver. Win9x: the program has port access itself and runs them
// in user mode.
enum class PlatformFamily { Nt, Win9x };

std::string_view PlatformFamilyName(PlatformFamily family);

}  // namespace tormix
