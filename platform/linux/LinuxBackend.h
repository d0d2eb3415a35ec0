#pragma once

#include <memory>

#include "platform/Backend.h"

namespace tormix::linuxpc {

// Real ports on a Linux PC. Linux user space may use port instructions once the kernel
// grants them, and cannot mask interrupts, so the program behaves as on the 9x family:
// no driver, the timing and capture loops in user mode under real-time scheduling.
std::unique_ptr<Backend> CreateLinuxBackend(const BackendOptions& options);

}  // namespace tormix::linuxpc
