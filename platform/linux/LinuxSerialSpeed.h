#pragma once

#include <cstdint>

namespace tormix::linuxpc {

// Any baud rate on a tty, not only the standard ones, through the kernel's termios2 (which
// cannot share a translation unit with <termios.h>).
bool SetLineSpeed(int fd, std::uint32_t baud);
bool GetLineSpeed(int fd, std::uint32_t* baud);

}  // namespace tormix::linuxpc
