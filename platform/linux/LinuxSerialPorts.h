#pragma once

#include "platform/SerialPorts.h"
#include "platform/linux/LinuxFiles.h"

namespace tormix::linuxpc {

// The serial API on Linux ttys: termios for the line settings, the TIOCM* requests for the
// modem-control lines, poll() for the time-outs. The tty of a COM handle opens on the first
// call here (LinuxFiles::Tty). A tty without modem lines (a pty) takes the RTS control of
// a state as a no-op, and refuses the line functions with an invalid function.
class LinuxSerialPorts : public SerialPorts {
 public:
  explicit LinuxSerialPorts(LinuxFiles& files) : files_(files) {}

  bool GetState(FileHandle handle, SerialState* state) override;
  bool SetState(FileHandle handle, const SerialState& state) override;
  bool GetTimeouts(FileHandle handle, SerialTimeouts* timeouts) override;
  bool SetTimeouts(FileHandle handle, const SerialTimeouts& timeouts) override;
  bool EscapeFunction(FileHandle handle, SerialFunction function) override;
  bool Read(FileHandle handle, void* buffer, std::uint32_t size, std::uint32_t* transferred) override;
  bool Write(FileHandle handle, const void* buffer, std::uint32_t size, std::uint32_t* transferred) override;
  std::uint32_t LastError() const override;

 private:
  template <typename Call>
  bool OnTty(FileHandle handle, Call&& call);

  LinuxFiles& files_;
};

}  // namespace tormix::linuxpc
