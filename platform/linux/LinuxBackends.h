#pragma once

#include <memory>

#include "platform/Backend.h"
#include "platform/linux/ParportDevice.h"
#include "platform/linux/PortInstructions.h"
#include "platform/linux/TtyIo.h"

namespace tormix::linuxpc {

// Real ports on a Linux PC. Linux user space cannot mask interrupts and loads no driver of
// the program's, so both backends behave as the 9x family: port access is the process's
// own, the timing and capture loops run in user mode under real-time scheduling.
//
// In both, the serial port's registers go to a bridge onto its tty while the serial API
// holds the port open (SerialRegisterBus), so a USB adapter serves them too.
//
// "direct": the printer port, the serial port's UART and the clock by port instructions,
// granted for exactly the ports the settings name; needs root or CAP_SYS_RAWIO.
std::unique_ptr<Backend> CreateDirectBackend(const BackendOptions& options,
                                             PortInstructions& instructions = ProcessorPortInstructions(),
                                             TtyIo& tty = SystemTtyIo());
// "ppdev": the printer port through /dev/parportN (the lp group), the clock by a stand-in.
std::unique_ptr<Backend> CreatePpdevBackend(const BackendOptions& options,
                                            ParportDevice& device = SystemParportDevice(), TtyIo& tty = SystemTtyIo());

}  // namespace tormix::linuxpc
