#include "platform/linux/LinuxSerialPorts.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>

#include "platform/linux/LinuxSerialSpeed.h"

namespace tormix::linuxpc {

namespace {

thread_local std::uint32_t lastError = syserror::kSuccess;

std::uint64_t NowNs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

// poll()'s time-out in whole milliseconds, rounded up so that a wait never ends early.
int PollTimeout(std::optional<std::uint64_t> deadline) {
  if (!deadline) return -1;
  const std::uint64_t now = NowNs();
  if (*deadline <= now) return 0;
  const std::uint64_t ms = (*deadline - now + 999'999) / 1'000'000;
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

// Sets or clears modem-control lines; true when done or when the tty has no such lines
// and `quietWithoutLines` says that is fine.
std::uint32_t ChangeModemLines(int fd, int lines, bool set, bool quietWithoutLines) {
  if (ioctl(fd, set ? TIOCMBIS : TIOCMBIC, &lines) == 0) return syserror::kSuccess;
  const bool noLines = errno == ENOTTY || errno == EINVAL;
  if (noLines) return quietWithoutLines ? syserror::kSuccess : syserror::kInvalidFunction;
  return SystemErrorFromErrno(errno);
}

}  // namespace

template <typename Call>
bool LinuxSerialPorts::OnTty(FileHandle handle, Call&& call) {
  std::uint32_t error = syserror::kSuccess;
  std::shared_ptr<TtyLine> tty = files_.Tty(handle, &error);
  if (tty) error = call(*tty);
  lastError = error;
  return error == syserror::kSuccess;
}

bool LinuxSerialPorts::GetState(FileHandle handle, SerialState* state) {
  return OnTty(handle, [&](TtyLine& tty) -> std::uint32_t {
    termios settings {};
    std::uint32_t baud = 0;
    if (tcgetattr(tty.fd, &settings) != 0 || !GetLineSpeed(tty.fd, &baud)) return SystemErrorFromErrno(errno);
    SerialState result;
    result.baudRate = baud;
    switch (settings.c_cflag & CSIZE) {
      case CS5: result.byteSize = 5; break;
      case CS6: result.byteSize = 6; break;
      case CS7: result.byteSize = 7; break;
      default: result.byteSize = 8; break;
    }
    if ((settings.c_cflag & PARENB) == 0) {
      result.parity = serial::kNoParity;
    } else if (settings.c_cflag & CMSPAR) {
      result.parity = (settings.c_cflag & PARODD) ? serial::kMarkParity : serial::kSpaceParity;
    } else {
      result.parity = (settings.c_cflag & PARODD) ? serial::kOddParity : serial::kEvenParity;
    }
    if ((settings.c_cflag & CSTOPB) == 0) {
      result.stopBits = serial::kOneStopBit;
    } else {
      result.stopBits = result.byteSize == 5 ? serial::kOne5StopBits : serial::kTwoStopBits;
    }
    std::lock_guard<std::mutex> hold(tty.lock);
    result.rtsControl = tty.rtsControl;
    *state = result;
    return syserror::kSuccess;
  });
}

bool LinuxSerialPorts::SetState(FileHandle handle, const SerialState& state) {
  return OnTty(handle, [&](TtyLine& tty) -> std::uint32_t {
    if (!IsValidSerialFrame(state) || state.baudRate == 0) return syserror::kInvalidParameter;
    termios settings {};
    if (tcgetattr(tty.fd, &settings) != 0) return SystemErrorFromErrno(errno);
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    settings.c_cflag |= kSizes[state.byteSize - 5] | CLOCAL | CREAD;
    switch (state.parity) {
      case serial::kOddParity: settings.c_cflag |= PARENB | PARODD; break;
      case serial::kEvenParity: settings.c_cflag |= PARENB; break;
      case serial::kMarkParity: settings.c_cflag |= PARENB | CMSPAR | PARODD; break;
      case serial::kSpaceParity: settings.c_cflag |= PARENB | CMSPAR; break;
      default: break;
    }
    if (state.stopBits != serial::kOneStopBit) settings.c_cflag |= CSTOPB;
    if (tcsetattr(tty.fd, TCSANOW, &settings) != 0) return SystemErrorFromErrno(errno);
    if (!SetLineSpeed(tty.fd, state.baudRate)) return SystemErrorFromErrno(errno);
    const std::uint32_t rts =
        ChangeModemLines(tty.fd, TIOCM_RTS, state.rtsControl == RtsControl::Enable, true);
    if (rts != syserror::kSuccess) return rts;
    std::lock_guard<std::mutex> hold(tty.lock);
    tty.rtsControl = state.rtsControl;
    return syserror::kSuccess;
  });
}

bool LinuxSerialPorts::GetTimeouts(FileHandle handle, SerialTimeouts* timeouts) {
  return OnTty(handle, [&](TtyLine& tty) -> std::uint32_t {
    std::lock_guard<std::mutex> hold(tty.lock);
    *timeouts = tty.timeouts;
    return syserror::kSuccess;
  });
}

bool LinuxSerialPorts::SetTimeouts(FileHandle handle, const SerialTimeouts& timeouts) {
  return OnTty(handle, [&](TtyLine& tty) -> std::uint32_t {
    std::lock_guard<std::mutex> hold(tty.lock);
    tty.timeouts = timeouts;
    return syserror::kSuccess;
  });
}

bool LinuxSerialPorts::EscapeFunction(FileHandle handle, SerialFunction function) {
  return OnTty(handle, [&](TtyLine& tty) -> std::uint32_t {
    switch (function) {
      case SerialFunction::SetRts: return ChangeModemLines(tty.fd, TIOCM_RTS, true, false);
      case SerialFunction::ClearRts: return ChangeModemLines(tty.fd, TIOCM_RTS, false, false);
      case SerialFunction::SetDtr: return ChangeModemLines(tty.fd, TIOCM_DTR, true, false);
      case SerialFunction::ClearDtr: return ChangeModemLines(tty.fd, TIOCM_DTR, false, false);
    }
    return syserror::kInvalidParameter;
  });
}

bool LinuxSerialPorts::Read(FileHandle handle, void* buffer, std::uint32_t size, std::uint32_t* transferred) {
  if (transferred) *transferred = 0;
  return OnTty(handle, [&](TtyLine& tty) -> std::uint32_t {
    SerialTimeouts timeouts;
    {
      std::lock_guard<std::mutex> hold(tty.lock);
      timeouts = tty.timeouts;
    }
    const SerialReadRule rule(timeouts, size);
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    const std::uint64_t start = NowNs();
    std::optional<std::uint64_t> lastByte;
    std::uint32_t received = 0;
    for (;;) {
      if (received < size) {
        const ssize_t count = read(tty.fd, bytes + received, size - received);
        if (count > 0) {
          received += static_cast<std::uint32_t>(count);
          lastByte = NowNs();
          if (transferred) *transferred = received;
          continue;  // take everything that is there before deciding
        }
        if (count < 0 && errno != EAGAIN && errno != EINTR) return SystemErrorFromErrno(errno);
      }
      if (rule.Satisfied(received) || rule.ReturnAtOnce()) return syserror::kSuccess;
      const std::optional<std::uint64_t> deadline = rule.Deadline(start, lastByte);
      const int wait = PollTimeout(deadline);
      if (wait == 0) return syserror::kSuccess;  // time-out: not a failure
      pollfd ready{tty.fd, POLLIN, 0};
      if (poll(&ready, 1, wait) < 0 && errno != EINTR) return SystemErrorFromErrno(errno);
    }
  });
}

bool LinuxSerialPorts::Write(FileHandle handle, const void* buffer, std::uint32_t size, std::uint32_t* transferred) {
  if (transferred) *transferred = 0;
  return OnTty(handle, [&](TtyLine& tty) -> std::uint32_t {
    SerialTimeouts timeouts;
    {
      std::lock_guard<std::mutex> hold(tty.lock);
      timeouts = tty.timeouts;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    const std::optional<std::uint64_t> deadline = SerialWriteDeadline(timeouts, size, NowNs());
    std::uint32_t sent = 0;
    while (sent < size) {
      const ssize_t count = write(tty.fd, bytes + sent, size - sent);
      if (count > 0) {
        sent += static_cast<std::uint32_t>(count);
        if (transferred) *transferred = sent;
        continue;
      }
      if (count < 0 && errno != EAGAIN && errno != EINTR) return SystemErrorFromErrno(errno);
      const int wait = PollTimeout(deadline);
      if (wait == 0) break;  // time-out: the rest is not sent
      pollfd ready{tty.fd, POLLOUT, 0};
      if (poll(&ready, 1, wait) < 0 && errno != EINTR) return SystemErrorFromErrno(errno);
    }
    return syserror::kSuccess;
  });
}

std::uint32_t LinuxSerialPorts::LastError() const { return lastError; }

}  // namespace tormix::linuxpc
