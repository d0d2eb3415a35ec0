#pragma once

#include <stdexcept>
#include <string>

namespace tormix {

// Raised by the platform layer for what the original platform would report as a fault
// or a raised error (an ungranted port, a refused registry write). It ends the command
// that caused it and is shown by the general error box at the entry point.
class PlatformFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tormix
