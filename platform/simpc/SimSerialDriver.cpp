/*
 * Drives one emulated UART as a system serial driver would and offers it through handles. Received
 * bytes arrive from the chip through ReceivedByInterrupt into an input queue that Read drains;
 * Write fills an output queue that the chip empties through NextByteToSend. Read and Write work
 * with the bus held but give it up between steps, so that other threads can go on while they wait.
 * The handle layer at the end finds the driver behind a handle and keeps the last error code per
 * thread.
 */
#include "platform/simpc/SimSerialDriver.h"

#include <algorithm>
#include <thread>

namespace tormix::simpc {

namespace {
thread_local std::uint32_t lastError = syserror::kSuccess;

// Offsets 0 and 1 have two meanings: they reach the divisor while the latch bit in the line
// control register is set, and data and interrupt enable while it is clear.
constexpr std::uint16_t kData = 0, kDivisorHigh = 1, kInterruptEnable = 1, kFifoControl = 2,
                        kLineControl = 3, kModemControl = 4;
constexpr std::uint8_t kMcrDtr = 0x01, kMcrRts = 0x02, kMcrOut2 = 0x08;
constexpr std::uint8_t kLcrBreak = 0x40, kLcrDivisorLatch = 0x80;
constexpr std::uint8_t kAllInterrupts = 0x0F;
constexpr std::uint8_t kFifoOnClearTrigger14 = 0xC7;
constexpr VirtualTime kPoll = 1'000'000;  // 1 ms of wall time between looks at the line
constexpr std::uint32_t kBaudClock = 115'200;  // the UART's clock over 16
}  // namespace

SimSerialDriver::SimSerialDriver(Uart16550& uart, SimBus& bus) : uart_(uart), bus_(bus), clock_(bus.Clock()) {}

std::uint16_t SimSerialDriver::DivisorFor(std::uint32_t baud) {
  if (baud == 0) return 0;
  // Adding half the baud rate rounds to the nearest divisor. For 56,000 baud, 143,200 / 56,000
  // gives 2, whose product 112,000 is off by 3,200, about 2.9 %, and passes. For 80,000 the
  // divisor is 1 and the product is off by 35,200, so the result is 0.
  const std::uint64_t divisor = (kBaudClock + baud / 2) / baud;
  if (divisor == 0 || divisor > 0xFFFF) return 0;
  const std::uint64_t product = divisor * baud;
  const std::uint64_t error = product > kBaudClock ? product - kBaudClock : kBaudClock - product;
  if (error * 100 > 3 * product) return 0;
  return static_cast<std::uint16_t>(divisor);
}

VirtualTime SimSerialDriver::ChargeCall() {
  VirtualTime t = clock_.Now() + clock_.BusCost();
  if (clock_.GetPacing() == Pacing::Realtime) t = std::max(t, clock_.WallNow());
  bus_.AdvanceHeldClockTo(t);
  return clock_.Now();
}

void SimSerialDriver::WriteRegister(std::uint16_t offset, std::uint8_t value, VirtualTime now) {
  uart_.Write(offset, value, now);
}

std::uint8_t SimSerialDriver::ReadRegister(std::uint16_t offset, VirtualTime now) { return uart_.Read(offset, now); }

// Relies on a valid frame in state_, since byteSize and parity are used here unchecked, as a bit
// field and a table index. Seven data bits, parity 2 and two stop bits give 0x02 | 0x18 | 0x04 =
// 0x1E.
void SimSerialDriver::ApplyLineSettings(VirtualTime now) {
  const std::uint16_t divisor = DivisorFor(state_.baudRate);
  std::uint8_t lcr = static_cast<std::uint8_t>(state_.byteSize - 5);
  if (state_.stopBits != serial::kOneStopBit) lcr |= 0x04;
  static constexpr std::uint8_t kParityBits[] = {0x00, 0x08, 0x18, 0x28, 0x38};
  lcr |= kParityBits[state_.parity];
  // A break that is being sent goes on across a change of settings.
  lcr |= static_cast<std::uint8_t>(ReadRegister(kLineControl, now) & kLcrBreak);
  WriteRegister(kLineControl, lcr | kLcrDivisorLatch, now);
  WriteRegister(kData, static_cast<std::uint8_t>(divisor & 0xFF), now);
  WriteRegister(kDivisorHigh, static_cast<std::uint8_t>(divisor >> 8), now);
  // Clearing the latch bit again matters to Open, whose next write to offset 1 has to reach the
  // interrupt enable register.
  WriteRegister(kLineControl, lcr, now);
  std::uint8_t mcr = ReadRegister(kModemControl, now);
  mcr = state_.rtsControl == RtsControl::Enable ? (mcr | kMcrRts) : (mcr & ~kMcrRts);
  WriteRegister(kModemControl, mcr, now);
}

std::uint32_t SimSerialDriver::Open() {
  return bus_.WithBusHeld([&] {
    if (open_) return syserror::kAccessDenied;
    const VirtualTime now = ChargeCall();
    open_ = true;
    timeouts_ = {};
    input_.clear();
    output_.clear();
    uart_.AttachDriver(this, now);
    WriteRegister(kFifoControl, kFifoOnClearTrigger14, now);
    // Written before the line settings, which read this register back and change RTS alone.
    WriteRegister(kModemControl, kMcrDtr | kMcrOut2, now);
    ApplyLineSettings(now);
    WriteRegister(kInterruptEnable, kAllInterrupts, now);
    return syserror::kSuccess;
  });
}

void SimSerialDriver::Close() {
  bus_.WithBusHeld([&] {
    if (!open_) return;
    const VirtualTime now = ChargeCall();
    WriteRegister(kInterruptEnable, 0, now);
    WriteRegister(kModemControl, 0, now);
    uart_.AttachDriver(nullptr, now);
    input_.clear();
    output_.clear();
    open_ = false;
  });
}

std::uint32_t SimSerialDriver::GetState(SerialState* state) {
  return bus_.WithBusHeld([&] {
    ChargeCall();
    *state = state_;
    return syserror::kSuccess;
  });
}

std::uint32_t SimSerialDriver::SetState(const SerialState& state) {
  return bus_.WithBusHeld([&] {
    const VirtualTime now = ChargeCall();
    // Checked before anything is stored, so a refused state leaves the old settings in force.
    if (!IsValidSerialFrame(state) || DivisorFor(state.baudRate) == 0) return syserror::kInvalidParameter;
    state_ = state;
    ApplyLineSettings(now);
    return syserror::kSuccess;
  });
}

std::uint32_t SimSerialDriver::GetTimeouts(SerialTimeouts* timeouts) {
  return bus_.WithBusHeld([&] {
    ChargeCall();
    *timeouts = timeouts_;
    return syserror::kSuccess;
  });
}

std::uint32_t SimSerialDriver::SetTimeouts(const SerialTimeouts& timeouts) {
  return bus_.WithBusHeld([&] {
    ChargeCall();
    timeouts_ = timeouts;
    return syserror::kSuccess;
  });
}

std::uint32_t SimSerialDriver::EscapeFunction(SerialFunction function) {
  return bus_.WithBusHeld([&] {
    const VirtualTime now = ChargeCall();
    // Read, changed and written back so that OUT2 and the other line keep their state. state_ is
    // not updated: after ClearRts, a SetState with RTS enabled raises it again.
    std::uint8_t mcr = ReadRegister(kModemControl, now);
    switch (function) {
      case SerialFunction::SetRts: mcr |= kMcrRts; break;
      case SerialFunction::ClearRts: mcr &= ~kMcrRts; break;
      case SerialFunction::SetDtr: mcr |= kMcrDtr; break;
      case SerialFunction::ClearDtr: mcr &= ~kMcrDtr; break;
    }
    WriteRegister(kModemControl, mcr, now);
    return syserror::kSuccess;
  });
}

// Takes no lock itself, so the bus has to be held by the caller. The arrival time is stored for
// Read's time-out.
void SimSerialDriver::ReceivedByInterrupt(std::uint8_t data, std::uint8_t, VirtualTime now) {
  // A full input queue loses what comes, as the system's driver does.
  if (input_.size() < kInputQueueSize) input_.push_back({data, now});
}

std::optional<std::uint8_t> SimSerialDriver::NextByteToSend(VirtualTime) {
  if (output_.empty()) return std::nullopt;
  const std::uint8_t data = output_.front();
  output_.pop_front();
  return data;
}

// Looks for the earlier of the line's next event and the deadline. With now at 10 ms, an event at
// 11 and a deadline at 15, fast pacing jumps to 11 and looks again. Under realtime pacing the
// caller sleeps towards the same target, but at most 1 ms at a time, so that work of other threads
// is noticed.
SimSerialDriver::Step SimSerialDriver::WaitStep(std::optional<VirtualTime> deadline, VirtualTime* sleepUntilWall) {
  const VirtualTime now = clock_.Now();
  if (deadline && *deadline <= now) return Step::Done;
  std::optional<VirtualTime> target = uart_.NextEvent();
  if (deadline) target = target ? std::min(*target, *deadline) : *deadline;
  const VirtualTime wall = clock_.WallNow();
  if (clock_.GetPacing() == Pacing::Fast) {
    if (target) {
      bus_.AdvanceHeldClockTo(*target);
      return Step::Again;
    }
    // Nothing on the line can change by itself; only another thread can help.
    *sleepUntilWall = wall + kPoll;
    return Step::Sleep;
  }
  *sleepUntilWall = target ? std::min(*target, wall + kPoll) : wall + kPoll;
  return Step::Sleep;
}

void SimSerialDriver::Sleep(VirtualTime untilWall) const {
  const VirtualTime wall = clock_.WallNow();
  if (untilWall > wall) std::this_thread::sleep_for(std::chrono::nanoseconds(std::min(untilWall - wall, kPoll)));
}

// Ends when the rule is satisfied or its deadline passes. A time-out still returns success, so the
// caller has to look at the count.
std::uint32_t SimSerialDriver::Read(void* buffer, std::uint32_t size, std::uint32_t* transferred) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  std::uint32_t received = 0;
  VirtualTime start = 0;
  std::optional<VirtualTime> lastByte;
  std::optional<SerialReadRule> rule;
  for (;;) {
    VirtualTime sleepUntil = 0;
    const Step step = bus_.WithBusHeld([&] {
      if (!rule) {
        start = ChargeCall();
        rule.emplace(timeouts_, size);
      }
      if (clock_.GetPacing() == Pacing::Realtime) bus_.AdvanceHeldClockTo(clock_.WallNow());
      while (received < size && !input_.empty()) {
        bytes[received++] = input_.front().data;
        lastByte = input_.front().at;
        input_.pop_front();
      }
      // Tested after the queue is drained, so a read that must not wait still gets what was there.
      if (rule->Satisfied(received) || rule->ReturnAtOnce()) return Step::Done;
      return WaitStep(rule->Deadline(start, lastByte), &sleepUntil);
    });
    if (step == Step::Done) break;
    if (step == Step::Sleep) Sleep(sleepUntil);
  }
  if (transferred) *transferred = received;
  return syserror::kSuccess;
}

std::uint32_t SimSerialDriver::Write(const void* buffer, std::uint32_t size, std::uint32_t* transferred) {
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  bool started = false;
  std::optional<VirtualTime> deadline;
  std::uint32_t sent = 0;
  for (;;) {
    VirtualTime sleepUntil = 0;
    const Step step = bus_.WithBusHeld([&] {
      if (!started) {
        started = true;
        const VirtualTime now = ChargeCall();
        deadline = SerialWriteDeadline(timeouts_, size, now);
        // The bytes are queued in the first pass, before the chip is told, because it fetches them
        // through NextByteToSend.
        output_.insert(output_.end(), bytes, bytes + size);
        uart_.DriverHasOutput(now);
      }
      if (clock_.GetPacing() == Pacing::Realtime) bus_.AdvanceHeldClockTo(clock_.WallNow());
      // The call ends once the chip has taken every byte, as the system's does.
      if (output_.empty()) {
        sent = size;
        return Step::Done;
      }
      const Step next = WaitStep(deadline, &sleepUntil);
      if (next == Step::Done) {  // time-out: what the chip has not taken is dropped
        // With 10 bytes written and 3 still queued, 7 were sent. The min keeps the count from
        // wrapping if the queue holds more than this call's size.
        sent = size - static_cast<std::uint32_t>(std::min<std::size_t>(output_.size(), size));
        output_.clear();
      }
      return next;
    });
    if (step == Step::Done) break;
    if (step == Step::Sleep) Sleep(sleepUntil);
  }
  if (transferred) *transferred = sent;
  return syserror::kSuccess;
}

// ---- the API on handles ----

template <typename Call>
bool SimSerialPorts::OnPort(FileHandle handle, Call&& call) {
  // The shared pointer keeps the open instance alive during the call, even if another thread
  // closes the handle meanwhile; the instance's destructor would close the driver.
  std::shared_ptr<SimOpenDevice> device = files_.OpenDevice(handle);
  if (!device) {
    lastError = syserror::kInvalidHandle;
    return false;
  }
  // A handle to a printer port is valid but has no serial driver, so it gets a different error
  // from an unknown handle.
  auto* port = dynamic_cast<SimSerialHandle*>(device.get());
  if (!port) {
    lastError = syserror::kInvalidFunction;
    return false;
  }
  lastError = call(port->Driver());
  return lastError == syserror::kSuccess;
}

bool SimSerialPorts::GetState(FileHandle handle, SerialState* state) {
  return OnPort(handle, [&](SimSerialDriver& driver) { return driver.GetState(state); });
}

bool SimSerialPorts::SetState(FileHandle handle, const SerialState& state) {
  return OnPort(handle, [&](SimSerialDriver& driver) { return driver.SetState(state); });
}

bool SimSerialPorts::GetTimeouts(FileHandle handle, SerialTimeouts* timeouts) {
  return OnPort(handle, [&](SimSerialDriver& driver) { return driver.GetTimeouts(timeouts); });
}

bool SimSerialPorts::SetTimeouts(FileHandle handle, const SerialTimeouts& timeouts) {
  return OnPort(handle, [&](SimSerialDriver& driver) { return driver.SetTimeouts(timeouts); });
}

bool SimSerialPorts::EscapeFunction(FileHandle handle, SerialFunction function) {
  return OnPort(handle, [&](SimSerialDriver& driver) { return driver.EscapeFunction(function); });
}

bool SimSerialPorts::Read(FileHandle handle, void* buffer, std::uint32_t size, std::uint32_t* transferred) {
  // Set here because the driver, which otherwise reports the count, is not reached when the handle
  // is bad.
  if (transferred) *transferred = 0;
  return OnPort(handle, [&](SimSerialDriver& driver) { return driver.Read(buffer, size, transferred); });
}

bool SimSerialPorts::Write(FileHandle handle, const void* buffer, std::uint32_t size, std::uint32_t* transferred) {
  if (transferred) *transferred = 0;
  return OnPort(handle, [&](SimSerialDriver& driver) { return driver.Write(buffer, size, transferred); });
}

std::uint32_t SimSerialPorts::LastError() const { return lastError; }

}  // namespace tormix::simpc
