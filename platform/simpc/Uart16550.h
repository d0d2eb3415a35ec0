#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/simpc/PortDevice.h"
#include "platform/simpc/SerialPeer.h"
#include "platform/simpc/SimBus.h"

namespace tormix::simpc {

// The system's serial driver as a UART sees it: the interrupt handler that takes received
// characters and refills the transmitter. Calls come with the bus held.
class UartDriverHooks {
 public:
  virtual ~UartDriverHooks() = default;
  virtual void ReceivedByInterrupt(std::uint8_t data, std::uint8_t lineErrors, VirtualTime now) = 0;
  // The next byte the driver has to send, if any.
  virtual std::optional<std::uint8_t> NextByteToSend(VirtualTime now) = 0;
};

// A 16550 UART with its 1.8432 MHz baud clock, at a COM base of the simulated PC:
//   +0 receive buffer / transmit holding (divisor latch low while LCR bit 7 is set)
//   +1 interrupt enable (divisor latch high)   +2 interrupt identification / FIFO control
//   +3 line control   +4 modem control   +5 line status   +6 modem status   +7 scratch
// Characters take their frame time on the line in virtual time; the other end of the line
// is a SerialPeer. The system's serial driver shares the chip with direct register access,
// as on a PC: while the driver is attached, the receive-data interrupt is enabled (IER bit 0)
// and OUT2 gates the interrupt line (MCR bit 3), it takes every received character; with the
// transmit interrupt (IER bit 1) it feeds the transmitter.
class Uart16550 : public PortDevice, public TimedDevice {
 public:
  static constexpr std::uint16_t kRegisterCount = 8;
  static constexpr std::uint32_t kClockHz = 1'843'200;
  static constexpr std::size_t kFifoSize = 16;

  Uart16550(std::string name, std::uint16_t base, SimBus& bus);
  ~Uart16550() override;
  Uart16550(const Uart16550&) = delete;
  Uart16550& operator=(const Uart16550&) = delete;

  const std::string& Name() const { return name_; }
  std::uint16_t Base() const { return base_; }

  // Plugs `peer` into the connector (null: nothing). Takes the bus.
  void Connect(SerialPeer* peer);
  SerialPeer* Connected() const { return peer_; }
  // One listener for the trace (null: none). Takes the bus, and reports the five lines'
  // present levels at once.
  void Listen(SerialLineListener* listener);

  std::uint8_t Read(std::uint16_t offset, VirtualTime now) override;
  void Write(std::uint16_t offset, std::uint8_t value, VirtualTime now) override;
  void Wake(VirtualTime at) override;

  // For the system's serial driver, with the bus held.
  void AttachDriver(UartDriverHooks* driver, VirtualTime now);
  void DriverHasOutput(VirtualTime now) { Settle(now); }
  // When the line next changes by itself: a character ends, arrives, a line moves.
  std::optional<VirtualTime> NextEvent() const;
  SerialFrame Frame() const;  // as line control and divisor set it now
  std::uint16_t Divisor() const { return static_cast<std::uint16_t>(dll_ | (dlm_ << 8)); }

 private:
  class PeerEnd;
  enum class EventKind : std::uint8_t {
    TxDone,         // the shift register has sent its character
    TxdEdge,        // a bit boundary on TxD (only while a listener records the line)
    RxArrive,       // a character has come whole to the receiver
    RxdEdge,        // a bit boundary on RxD (as TxdEdge)
    PeerBreak,      // the peer holds RxD at space (value 1) or lets it go (value 0)
    RxBreakArrive,  // a break has lasted a whole character
    StatusLines,    // the peer's CTS, DSR, RI, DCD
  };
  struct Event {
    VirtualTime at = 0;
    std::uint64_t order = 0;
    EventKind kind = EventKind::TxDone;
    std::uint8_t value = 0;
    std::uint64_t tag = 0;
    SerialCharacter character;
  };
  struct Received {
    std::uint8_t data;
    std::uint8_t errors;  // line-status bits 2..4 (parity, framing, break)
  };

  void Push(Event event);
  void Process(VirtualTime upTo);
  void Handle(const Event& event);
  // After every change: run what is due, serve the driver, report the lines, ask for a wake-up.
  void Settle(VirtualTime now);
  void ServeDriver(VirtualTime now);
  void StartTransmitter(VirtualTime now);
  void StartCharacter(std::uint8_t data, VirtualTime now);
  void Receive(const SampledCharacter& character, VirtualTime now);
  void ScheduleEdges(const SerialCharacter& character, EventKind kind);
  std::size_t FifoCapacity() const { return fifoEnabled_ ? kFifoSize : 1; }
  bool Loopback() const { return (mcr_ & 0x10) != 0; }
  std::uint8_t ExternalControlLines() const;
  std::uint8_t ModemInputs() const;  // CTS, DSR, RI, DCD as the chip sees them
  void ModemInputsMayHaveChanged();
  std::array<bool, 5> Levels(VirtualTime now);  // in kSerialSignals order
  void ReportLines(VirtualTime now, bool all = false);
  bool TxdLevel(VirtualTime now) const;
  bool RxdLevel(VirtualTime now);
  std::uint8_t LineStatus(VirtualTime now) const;
  std::uint8_t InterruptIdentification(VirtualTime now) const;
  void SendFromPeer(std::uint8_t data, const SerialFrame& frame, VirtualTime start);
  void NotifyControlLines(VirtualTime now);
  void AskForWakeUp();
  VirtualTime Now() const { return bus_.Clock().Now(); }

  std::string name_;
  std::uint16_t base_;
  SimBus& bus_;
  SerialPeer* peer_ = nullptr;
  SerialLineListener* listener_ = nullptr;
  UartDriverHooks* driver_ = nullptr;
  std::unique_ptr<PeerEnd> peerEnd_;

  // Registers. The divisor latch keeps what the BIOS left there: 9600 baud.
  std::uint8_t ier_ = 0, lcr_ = 0, mcr_ = 0, scratch_ = 0, dll_ = 12, dlm_ = 0;
  bool fifoEnabled_ = false;
  std::size_t rxTrigger_ = 1;
  std::uint8_t modemDeltas_ = 0;  // MSR bits 0..3
  std::uint8_t seenInputs_ = 0;   // ModemInputs() when last compared
  bool threInterrupt_ = false;

  // Transmitter: the holding register or FIFO, and the shift register.
  std::deque<std::uint8_t> txHolding_;
  bool shifting_ = false;
  bool stalled_ = false;  // a character waits in the shift register for a baud clock
  SerialCharacter shiftingCharacter_;

  // Receiver.
  std::deque<Received> rxFifo_;
  bool overrun_ = false;
  std::uint8_t lastReceived_ = 0;
  VirtualTime lastRxActivity_ = 0;

  // The peer's side of the line.
  std::uint8_t peerStatusLines_ = 0;
  std::uint8_t peerSeesControl_ = 0;  // ExternalControlLines() when last told
  bool peerBreak_ = false;
  std::uint64_t peerBreakCount_ = 0;
  VirtualTime peerLineFree_ = 0;
  std::deque<SerialCharacter> rxWire_;  // characters from the peer still on the wire

  // Time-ordered events and the wake-up asked of the bus.
  std::vector<Event> events_;
  std::uint64_t eventOrder_ = 0;
  bool processing_ = false;
  static constexpr VirtualTime kNever = ~VirtualTime{0};
  VirtualTime wakeAsked_ = kNever;

  // Line levels last reported to the listener, in kSerialSignals order.
  std::array<bool, 5> reported_{true, true, false, false, false};
};

}  // namespace tormix::simpc
