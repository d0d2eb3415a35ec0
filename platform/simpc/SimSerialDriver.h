#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "platform/SerialPorts.h"
#include "platform/simpc/SimFiles.h"
#include "platform/simpc/Uart16550.h"

namespace tormix::simpc {

// The system's serial driver on one UART of the simulated PC. Opening the port by name
// claims the chip: the driver programs the line settings, enables the FIFOs and the
// receive, transmit, line and modem interrupts, sets OUT2 and raises DTR (and RTS unless
// told otherwise); closing it turns the interrupts off and drops DTR, RTS and OUT2. The
// line settings stay with the port from one open to the next; the time-outs start at none.
// What the program then writes to the registers itself takes effect on the same chip, so
// clearing the interrupt enable register stops the driver from receiving or sending.
//
// Every call costs one bus access of virtual time. A call that waits (a read for bytes not
// yet there, a write the transmitter cannot take yet) jumps the clock under fast pacing to
// its deadline or to the line's next event, whichever comes first; under realtime pacing
// it lets the wall clock run.
class SimSerialDriver : public UartDriverHooks {
 public:
  static constexpr std::size_t kInputQueueSize = 4096;

  SimSerialDriver(Uart16550& uart, SimBus& bus);

  Uart16550& Uart() { return uart_; }

  // Each returns a system error code, 0 for success.
  std::uint32_t Open();
  void Close();
  std::uint32_t GetState(SerialState* state);
  std::uint32_t SetState(const SerialState& state);
  std::uint32_t GetTimeouts(SerialTimeouts* timeouts);
  std::uint32_t SetTimeouts(const SerialTimeouts& timeouts);
  std::uint32_t EscapeFunction(SerialFunction function);
  std::uint32_t Read(void* buffer, std::uint32_t size, std::uint32_t* transferred);
  std::uint32_t Write(const void* buffer, std::uint32_t size, std::uint32_t* transferred);

  // The divisor the driver programs for `baud`; 0 when the chip cannot come within 3 % of
  // it (beyond that a receiver loses step within a character).
  static std::uint16_t DivisorFor(std::uint32_t baud);

  void ReceivedByInterrupt(std::uint8_t data, std::uint8_t lineErrors, VirtualTime now) override;
  std::optional<std::uint8_t> NextByteToSend(VirtualTime now) override;

 private:
  struct QueuedByte {
    std::uint8_t data;
    VirtualTime at;
  };
  enum class Step { Done, Again, Sleep };

  VirtualTime ChargeCall();  // bus held
  void ApplyLineSettings(VirtualTime now);
  void WriteRegister(std::uint16_t offset, std::uint8_t value, VirtualTime now);
  std::uint8_t ReadRegister(std::uint16_t offset, VirtualTime now);
  // One step of a wait that ends at `deadline` (if any), bus held.
  Step WaitStep(std::optional<VirtualTime> deadline, VirtualTime* sleepUntilWall);
  void Sleep(VirtualTime untilWall) const;

  Uart16550& uart_;
  SimBus& bus_;
  VirtualClock& clock_;
  bool open_ = false;
  SerialState state_;
  SerialTimeouts timeouts_;
  std::deque<QueuedByte> input_;
  std::deque<std::uint8_t> output_;
};

// One open instance of a COM port: the driver is claimed while it exists.
class SimSerialHandle : public SimOpenDevice {
 public:
  explicit SimSerialHandle(SimSerialDriver& driver) : driver_(driver) {}
  ~SimSerialHandle() override { driver_.Close(); }
  SimSerialDriver& Driver() { return driver_; }

 private:
  SimSerialDriver& driver_;
};

// The serial API of the simulated PC, on the handles of its device namespace.
class SimSerialPorts : public SerialPorts {
 public:
  explicit SimSerialPorts(SimFiles& files) : files_(files) {}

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
  bool OnPort(FileHandle handle, Call&& call);

  SimFiles& files_;
};

}  // namespace tormix::simpc
