/*
 * Simulates a serial chip as registers plus a heap of events in virtual time. Register accesses,
 * peer calls and bus wake-ups lead to Settle, which runs the due events, serves the driver,
 * reports line levels and asks the bus for the next wake-up. Bytes to send pass from the holding
 * queue to the shift register, whose end event starts the next one; bytes from the peer are queued
 * as arrivals, sampled with the chip's own frame and put in the receive queue. The state has no
 * lock of its own: the bus must be held, which Connect and Listen see to themselves.
 */
#include "platform/simpc/Uart16550.h"

#include <algorithm>
#include <array>

namespace tormix::simpc {

namespace {
// Register offsets and bits, as the chip names them.
constexpr std::uint16_t kData = 0, kInterruptEnable = 1, kInterruptId = 2, kLineControl = 3,
                        kModemControl = 4, kLineStatus = 5, kModemStatus = 6, kScratch = 7;
constexpr std::uint8_t kIerReceive = 0x01, kIerTransmit = 0x02, kIerLineStatus = 0x04, kIerModem = 0x08;
constexpr std::uint8_t kLcrBreak = 0x40, kLcrDivisorLatch = 0x80;
constexpr std::uint8_t kMcrOut1 = 0x04, kMcrOut2 = 0x08;
constexpr std::uint8_t kLsrDataReady = 0x01, kLsrOverrun = 0x02, kLsrParity = 0x04, kLsrFraming = 0x08,
                       kLsrBreak = 0x10, kLsrThrEmpty = 0x20, kLsrTransmitterEmpty = 0x40,
                       kLsrFifoError = 0x80;
constexpr std::uint64_t kPicosecondsPerSecond = 1'000'000'000'000;

// The standard heap functions put the greatest element in front, so comparing the wrong way round
// brings out the earliest event. Events of the same time come out in the order they were pushed.
bool Later(const auto& a, const auto& b) { return a.at != b.at ? a.at > b.at : a.order > b.order; }
}  // namespace

// The end of the line handed to the peer. Its calls queue an event and settle at once, so anything
// due now takes effect before they return, unless they come from inside a running Settle.
class Uart16550::PeerEnd : public SerialPeerLine {
 public:
  explicit PeerEnd(Uart16550& uart) : uart_(uart) {}
  void SendCharacter(std::uint8_t data, const SerialFrame& frame, VirtualTime start) override {
    uart_.SendFromPeer(data, frame, start);
    uart_.Settle(uart_.Now());
  }
  void SetBreak(bool on, VirtualTime at) override {
    // A time already past is raised to now, so the event is not dated before what has been
    // processed. The zero after it is a placeholder that Push replaces with the running order.
    uart_.Push({std::max(at, uart_.Now()), 0, EventKind::PeerBreak, static_cast<std::uint8_t>(on), 0, {}});
    uart_.Settle(uart_.Now());
  }
  void SetStatusLines(std::uint8_t lines, VirtualTime at) override {
    uart_.Push({std::max(at, uart_.Now()), 0, EventKind::StatusLines,
                static_cast<std::uint8_t>(lines & serialline::kStatusLines), 0, {}});
    uart_.Settle(uart_.Now());
  }
  std::uint8_t ControlLines() const override { return uart_.ExternalControlLines(); }
  SerialFrame PcFrame() const override { return uart_.Frame(); }

 private:
  Uart16550& uart_;
};

Uart16550::Uart16550(std::string name, std::uint16_t base, SimBus& bus)
    : name_(std::move(name)), base_(base), bus_(bus), peerEnd_(std::make_unique<PeerEnd>(*this)) {}

// Defined here and not in the header because destroying the unique_ptr needs the complete PeerEnd
// type.
Uart16550::~Uart16550() = default;

SerialFrame Uart16550::Frame() const {
  SerialFrame frame;
  // One bit lasts 16 baud clocks times the divisor. Divisor 12 gives 192 clocks, or 104,166,666
  // ps, which is 9600 baud. Divisor 0 gives a bit time of zero, which the rest of the code takes
  // as no baud clock. The largest divisor, 65535, still fits in 64 bits.
  frame.bitTimePs = std::uint64_t{Divisor()} * 16 * kPicosecondsPerSecond / kClockHz;
  frame.dataBits = static_cast<std::uint8_t>(5 + (lcr_ & 0x03));
  // Counted in half bits so that one and a half stop bits, used with 5 data bits, stay a whole
  // number: 2, 3 or 4.
  frame.stopHalfBits = (lcr_ & 0x04) == 0 ? 2 : frame.dataBits == 5 ? 3 : 4;
  if ((lcr_ & 0x08) == 0) {
    frame.parity = SerialParity::None;
  } else if ((lcr_ & 0x20) != 0) {  // stick parity
    frame.parity = (lcr_ & 0x10) != 0 ? SerialParity::Space : SerialParity::Mark;
  } else {
    // For example, line control 0x1B gives 8 data bits, one stop bit and even parity; 0x03 gives 8
    // data bits, one stop bit and no parity.
    frame.parity = (lcr_ & 0x10) != 0 ? SerialParity::Even : SerialParity::Odd;
  }
  return frame;
}

// ---- events ----

void Uart16550::Push(Event event) {
  event.order = eventOrder_++;
  events_.push_back(std::move(event));
  std::push_heap(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return Later(a, b); });
}

std::optional<VirtualTime> Uart16550::NextEvent() const {
  if (events_.empty()) return std::nullopt;
  return events_.front().at;
}

// Each event is served at its own time and not at upTo, so a driver can refill the transmitter at
// the moment a character ends. Events pushed meanwhile are taken in the same loop if they are due.
void Uart16550::Process(VirtualTime upTo) {
  while (!events_.empty() && events_.front().at <= upTo) {
    std::pop_heap(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return Later(a, b); });
    // Taken out of the vector before it is handled, since handling may push more events and move
    // the storage.
    const Event event = std::move(events_.back());
    events_.pop_back();
    Handle(event);
    ServeDriver(event.at);
    ReportLines(event.at);
  }
}

void Uart16550::Settle(VirtualTime now) {
  if (processing_) return;  // the loop further up the stack takes what was just pushed
  processing_ = true;
  Process(now);
  ServeDriver(now);
  ReportLines(now);
  processing_ = false;
  // A wake-up asked for now or earlier is spent. Forgetting it lets the next event ask for a new
  // one, which the comparison in AskForWakeUp would otherwise block.
  if (wakeAsked_ <= now) wakeAsked_ = kNever;
  AskForWakeUp();
}

void Uart16550::AskForWakeUp() {
  // Asks only when the next event comes before the wake-up already requested. A wake-up that finds
  // nothing due merely settles.
  if (events_.empty() || events_.front().at >= wakeAsked_) return;
  wakeAsked_ = events_.front().at;
  bus_.WakeAt(wakeAsked_, *this);
}

void Uart16550::Wake(VirtualTime at) {
  if (at == wakeAsked_) wakeAsked_ = kNever;
  Settle(at);
}

void Uart16550::Handle(const Event& event) {
  switch (event.kind) {
    case EventKind::TxDone:
      // The shift register is freed first, or StartTransmitter would return without doing
      // anything. The next character starts at the event's time, so characters follow each other
      // without a gap.
      shifting_ = false;
      StartTransmitter(event.at);
      break;
    // The character is sampled with the frame in force on arrival, so a change of divisor or line
    // control while it was under way affects how it is read.
    case EventKind::RxArrive:
      // value 1: our own character in loopback mode; otherwise one from the wire, which the
      // receiver does not hear while it listens to the transmitter.
      if ((event.value == 1) == Loopback()) Receive(SampleCharacter(event.character, Frame()), event.at);
      break;
    case EventKind::PeerBreak:
      // Repeated calls with the same state are ignored and do not start the break anew.
      if ((event.value != 0) != peerBreak_) {
        peerBreak_ = event.value != 0;
        if (peerBreak_) {
          ++peerBreakCount_;
          const SerialFrame frame = Frame();
          if (frame.bitTimePs != 0) {
            // The break is received only after it has lasted one frame. The count goes along as a
            // tag, so if the peer lets go and breaks again, the event left from the first break no
            // longer matches and is dropped.
            Push({event.at + frame.Length(), 0, EventKind::RxBreakArrive, 0, peerBreakCount_, {}});
          }
        }
      }
      break;
    case EventKind::RxBreakArrive:
      if (peerBreak_ && event.tag == peerBreakCount_ && !Loopback()) {
        SampledCharacter held;
        held.started = true;
        held.framingError = true;
        held.breakSeen = true;
        Receive(held, event.at);
      }
      break;
    case EventKind::StatusLines:
      peerStatusLines_ = event.value;
      ModemInputsMayHaveChanged();
      break;
    case EventKind::TxdEdge:
    case EventKind::RxdEdge:
      break;  // ReportLines after every event reads the new level
  }
}

// ---- transmitter and receiver ----

void Uart16550::StartTransmitter(VirtualTime now) {
  // Moves one character at most, and only into an idle shift register; it is called again when
  // that character ends.
  if (shifting_ || txHolding_.empty()) return;
  const std::uint8_t data = txHolding_.front();
  txHolding_.pop_front();
  // The interrupt is raised as the last waiting byte moves on, not for each byte: with three bytes
  // queued, it comes when the third enters the shift register.
  if (txHolding_.empty()) threInterrupt_ = true;
  StartCharacter(data, now);
}

void Uart16550::StartCharacter(std::uint8_t data, VirtualTime now) {
  // The frame is copied here, so later writes to line control or divisor do not alter a character
  // already on its way.
  shiftingCharacter_ = {data, Frame(), now};
  shifting_ = true;
  stalled_ = shiftingCharacter_.frame.bitTimePs == 0;
  if (stalled_) return;  // no baud clock: it waits for a divisor
  // Pushed before the loopback arrival of the same time, so the next character starts before this
  // one is received.
  Push({shiftingCharacter_.End(), 0, EventKind::TxDone, 0, 0, {}});
  if (Loopback()) {
    Push({shiftingCharacter_.End(), 0, EventKind::RxArrive, 1, 0, shiftingCharacter_});
    // A looped-back character does not reach the peer, and no edges are recorded for it.
    return;
  }
  if (peer_) peer_->CharacterFromPc(shiftingCharacter_, now);
  ScheduleEdges(shiftingCharacter_, EventKind::TxdEdge);
}

void Uart16550::ScheduleEdges(const SerialCharacter& character, EventKind kind) {
  // Edges serve only the trace, so without a listener the queue is spared these events.
  if (!listener_) return;
  const unsigned bits = 1u + character.frame.dataBits + (character.frame.parity == SerialParity::None ? 0u : 1u);
  bool level = true;
  for (unsigned bit = 0; bit <= bits; ++bit) {  // the last one is the first stop bit
    // Offsets count half bits, hence twice the bit number. With 8 data bits and no parity the loop
    // runs from bit 0, the start bit, to bit 9, the stop bit.
    const VirtualTime at = character.start + character.frame.Offset(2 * bit);
    const bool next = character.LevelAt(at - character.start);
    // Only changes of level get an event. It carries no level, because ReportLines reads the line
    // afresh after each event.
    if (next != level) Push({at, 0, kind, 0, 0, {}});
    level = next;
  }
}

void Uart16550::Receive(const SampledCharacter& character, VirtualTime now) {
  if (!character.started) return;
  std::uint8_t errors = 0;
  if (character.parityError) errors |= kLsrParity;
  if (character.framingError) errors |= kLsrFraming;
  // A break replaces the errors found so far, so a parity error is not reported with it, and its
  // data byte is stored as zero.
  if (character.breakSeen) errors = static_cast<std::uint8_t>(kLsrBreak | kLsrFraming);
  const Received received{character.breakSeen ? std::uint8_t{0} : character.data, errors};
  // Set even if the character is then lost to an overrun, so the quiet time behind the FIFO
  // time-out starts again.
  lastRxActivity_ = now;
  if (rxFifo_.size() < FifoCapacity()) {
    rxFifo_.push_back(received);
    return;
  }
  overrun_ = true;
  // Without the FIFO the new character overwrites the buffer; a full FIFO keeps its own.
  if (!fifoEnabled_) rxFifo_.back() = received;
}

void Uart16550::SendFromPeer(std::uint8_t data, const SerialFrame& frame, VirtualTime start) {
  if (frame.bitTimePs == 0) return;
  // A character cannot start in the past or before the previous one has ended, so a peer may send
  // several in a row and they queue up back to back.
  const SerialCharacter character{data, frame, std::max({start, Now(), peerLineFree_})};
  peerLineFree_ = character.End();
  rxWire_.push_back(character);
  const SerialFrame own = Frame();
  // The receiver has the character when its own frame time has passed: a mismatched rate
  // shows as wrong data and framing errors, as it would on a real line.
  const VirtualTime arrives = own.bitTimePs != 0 ? character.start + own.Length() : character.End();
  Push({arrives, 0, EventKind::RxArrive, 0, 0, character});
  ScheduleEdges(character, EventKind::RxdEdge);
}

void Uart16550::ServeDriver(VirtualTime now) {
  if (!driver_ || (mcr_ & kMcrOut2) == 0) return;  // OUT2 gates the PC's interrupt line
  if ((ier_ & kIerReceive) != 0) {
    // Empties the queue whatever the trigger level is, so with the driver active direct register
    // reads find no character left from before.
    while (!rxFifo_.empty()) {
      const Received received = rxFifo_.front();
      rxFifo_.pop_front();
      std::uint8_t errors = received.errors;
      // The overrun is reported with the first character taken after it and then cleared, as a
      // read of the line status would do.
      if (overrun_) errors |= kLsrOverrun;
      overrun_ = false;
      driver_->ReceivedByInterrupt(received.data, errors, now);
    }
  }
  if ((ier_ & kIerTransmit) != 0) {
    // Starting a character frees its place, so an idle transmitter takes one byte more than the
    // capacity: two without the FIFO, 17 with it.
    while (txHolding_.size() < FifoCapacity()) {
      const std::optional<std::uint8_t> next = driver_->NextByteToSend(now);
      if (!next) break;
      txHolding_.push_back(*next);
      // Cleared before the start, because StartTransmitter raises it again if the byte goes
      // straight to the shift register.
      threInterrupt_ = false;
      StartTransmitter(now);
    }
  }
}

// ---- lines ----

std::uint8_t Uart16550::ExternalControlLines() const {
  if (Loopback()) return 0;  // the outputs are cut off from the connector
  return static_cast<std::uint8_t>((mcr_ & (serialline::kDtr | serialline::kRts)) |
                                   ((lcr_ & kLcrBreak) != 0 ? serialline::kBreak : 0));
}

std::uint8_t Uart16550::ModemInputs() const {
  // In loopback the chip's own outputs stand in for the peer's lines, so toggling RTS, for
  // instance, shows up as a change of CTS.
  if (!Loopback()) return peerStatusLines_;
  std::uint8_t lines = 0;
  if (mcr_ & serialline::kRts) lines |= serialline::kCts;
  if (mcr_ & serialline::kDtr) lines |= serialline::kDsr;
  if (mcr_ & kMcrOut1) lines |= serialline::kRi;
  if (mcr_ & kMcrOut2) lines |= serialline::kDcd;
  return lines;
}

void Uart16550::ModemInputsMayHaveChanged() {
  const std::uint8_t inputs = ModemInputs();
  const std::uint8_t changed = inputs ^ seenInputs_;
  // Change bits add up until the modem status register is read, so a line that moves and returns
  // between two reads still shows.
  if (changed & serialline::kCts) modemDeltas_ |= 0x01;
  if (changed & serialline::kDsr) modemDeltas_ |= 0x02;
  if ((seenInputs_ & serialline::kRi) && !(inputs & serialline::kRi)) modemDeltas_ |= 0x04;  // trailing edge
  if (changed & serialline::kDcd) modemDeltas_ |= 0x08;
  seenInputs_ = inputs;
}

void Uart16550::NotifyControlLines(VirtualTime now) {
  const std::uint8_t lines = ExternalControlLines();
  // The peer hears of real changes only, though this runs after every register write.
  if (lines == peerSeesControl_) return;
  peerSeesControl_ = lines;
  if (peer_) peer_->ControlLinesChanged(lines, now);
}

bool Uart16550::TxdLevel(VirtualTime now) const {
  if (Loopback()) return true;
  // A break set in line control forces the line low even while a character is being shifted out;
  // the character keeps its timing.
  if (lcr_ & kLcrBreak) return false;
  if (!shifting_ || stalled_ || now < shiftingCharacter_.start) return true;
  return shiftingCharacter_.LevelAt(now - shiftingCharacter_.start);
}

bool Uart16550::RxdLevel(VirtualTime now) {
  while (!rxWire_.empty() && rxWire_.front().End() <= now) rxWire_.pop_front();
  // A break held by the peer hides any character on the wire. The method is not const because it
  // first drops characters that have ended, so it must be asked with times that do not go back.
  if (peerBreak_) return false;
  if (rxWire_.empty() || now < rxWire_.front().start) return true;
  return rxWire_.front().LevelAt(now - rxWire_.front().start);
}

std::array<bool, 5> Uart16550::Levels(VirtualTime now) {
  const std::uint8_t control = ExternalControlLines();
  // The order must match kSerialSignals, which ReportLines indexes in step. CTS is taken from the
  // connector and not from ModemInputs, so loopback does not change it in the trace.
  return {TxdLevel(now), RxdLevel(now), (control & serialline::kRts) != 0, (control & serialline::kDtr) != 0,
          (peerStatusLines_ & serialline::kCts) != 0};
}

void Uart16550::ReportLines(VirtualTime now, bool all) {
  if (!listener_) return;  // Listen() starts from the levels of its moment
  const std::array<bool, 5> levels = Levels(now);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (levels[i] == reported_[i] && !all) continue;
    reported_[i] = levels[i];
    listener_->SerialLineChanged(kSerialSignals[i], levels[i], now);
  }
}

// ---- registers ----

std::uint8_t Uart16550::LineStatus(VirtualTime) const {
  // Only forms the value; the clearing that goes with reading the register is done in Read. The
  // error bits are those of the oldest character.
  std::uint8_t status = 0;
  if (!rxFifo_.empty()) status |= static_cast<std::uint8_t>(kLsrDataReady | rxFifo_.front().errors);
  if (overrun_) status |= kLsrOverrun;
  if (txHolding_.empty()) status |= kLsrThrEmpty;
  // Needs the shift register idle too, so this bit comes up one character later than the one for
  // the holding register.
  if (txHolding_.empty() && !shifting_) status |= kLsrTransmitterEmpty;
  if (fifoEnabled_ && std::any_of(rxFifo_.begin(), rxFifo_.end(), [](const Received& r) { return r.errors != 0; })) {
    status |= kLsrFifoError;
  }
  return status;
}

std::uint8_t Uart16550::InterruptIdentification(VirtualTime now) const {
  const std::uint8_t fifo = fifoEnabled_ ? 0xC0 : 0x00;
  // Causes are tested from the highest priority down and the first match is returned. With the
  // FIFO on, data at the trigger level gives 0xC4; with nothing pending the result is 0xC1.
  if ((ier_ & kIerLineStatus) && (overrun_ || (!rxFifo_.empty() && rxFifo_.front().errors != 0))) {
    return 0x06 | fifo;
  }
  if ((ier_ & kIerReceive) && !rxFifo_.empty()) {
    if (!fifoEnabled_ || rxFifo_.size() >= rxTrigger_) return 0x04 | fifo;
    // Below the trigger level the FIFO reports a time-out after four quiet characters.
    if (now - lastRxActivity_ >= 4 * Frame().Length()) return 0x0C | fifo;
  }
  if ((ier_ & kIerTransmit) && threInterrupt_) return 0x02 | fifo;
  if ((ier_ & kIerModem) && modemDeltas_ != 0) return 0x00 | fifo;
  return 0x01 | fifo;
}

std::uint8_t Uart16550::Read(std::uint16_t offset, VirtualTime now) {
  // Brings the chip up to the moment of the access first, so the value includes characters and
  // line changes that were due.
  Settle(now);
  // Told before the value is formed, so status lines the peer sets for the present moment within
  // this call are already in it.
  if (offset == kModemStatus && peer_ && !Loopback()) peer_->StatusLinesSampled(now);
  std::uint8_t value = 0xFF;
  const bool latch = (lcr_ & kLcrDivisorLatch) != 0;
  switch (offset) {
    case kData:
      if (latch) {
        value = dll_;
        break;
      }
      // With nothing received, the last byte is returned again. Taking a byte also restarts the
      // quiet time for the FIFO time-out.
      if (!rxFifo_.empty()) {
        lastReceived_ = rxFifo_.front().data;
        rxFifo_.pop_front();
        lastRxActivity_ = now;
      }
      value = lastReceived_;
      break;
    case kInterruptEnable: value = latch ? dlm_ : ier_; break;
    case kInterruptId:
      value = InterruptIdentification(now);
      // Only a read that reports the transmit interrupt clears it; if a higher cause hides it, it
      // stays pending.
      if ((value & 0x0F) == 0x02) threInterrupt_ = false;
      break;
    case kLineControl: value = lcr_; break;
    case kModemControl: value = mcr_; break;
    case kLineStatus:
      value = LineStatus(now);
      overrun_ = false;
      // Errors are cleared for the oldest character alone; those further back keep theirs until
      // they come to the front.
      if (!rxFifo_.empty()) rxFifo_.front().errors = 0;
      break;
    case kModemStatus:
      value = static_cast<std::uint8_t>(ModemInputs() | modemDeltas_);
      modemDeltas_ = 0;
      break;
    case kScratch: value = scratch_; break;
    default: break;
  }
  Settle(now);
  return value;
}

void Uart16550::Write(std::uint16_t offset, std::uint8_t value, VirtualTime now) {
  Settle(now);
  const bool latch = (lcr_ & kLcrDivisorLatch) != 0;
  switch (offset) {
    case kData:
      if (latch) {
        dll_ = value;
        break;
      }
      // Writing a byte clears the interrupt, but StartTransmitter raises it again at once if the
      // shift register was idle and takes the byte.
      threInterrupt_ = false;
      if (txHolding_.size() < FifoCapacity()) {
        txHolding_.push_back(value);
      } else if (!fifoEnabled_) {
        txHolding_.back() = value;  // a full holding register is overwritten; a full FIFO drops it
      }
      StartTransmitter(now);
      break;
    case kInterruptEnable:
      if (latch) {
        dlm_ = value;
        break;
      }
      // Turning the transmit interrupt on with nothing queued raises it straight away, so a driver
      // can start sending without writing a first byte.
      if ((value & kIerTransmit) && !(ier_ & kIerTransmit) && txHolding_.empty()) threInterrupt_ = true;
      ier_ = value & 0x0F;
      break;
    case kInterruptId: {  // FIFO control on write
      const bool enable = (value & 0x01) != 0;
      const bool hadToSend = !txHolding_.empty();
      // Changing the mode empties both queues, so up to 16 bytes are not left in a queue that now
      // holds one.
      if (enable != fifoEnabled_) {
        rxFifo_.clear();
        txHolding_.clear();
        fifoEnabled_ = enable;
      }
      if (enable) {
        if (value & 0x02) rxFifo_.clear();
        if (value & 0x04) txHolding_.clear();
        static constexpr std::size_t kTriggers[] = {1, 4, 8, 14};
        // The top two bits choose the level: 0xC7 enables the FIFO, clears both queues and gives
        // index 3, a trigger of 14 characters.
        rxTrigger_ = kTriggers[value >> 6];
      }
      // Emptying the transmit queue by command raises the interrupt just as sending its last byte
      // would.
      if (hadToSend && txHolding_.empty()) threInterrupt_ = true;
      break;
    }
    case kLineControl: lcr_ = value; break;
    case kModemControl: mcr_ = value & 0x1F; break;
    case kScratch: scratch_ = value; break;
    default: break;  // the status registers are read-only
  }
  // A character that waited for a baud clock starts once there is one.
  if (shifting_ && stalled_ && Frame().bitTimePs != 0) {
    shifting_ = false;
    // The byte starts now and takes the frame in force now, not the one copied when it was loaded.
    StartCharacter(shiftingCharacter_.data, now);
  }
  // Needed after modem control writes in particular, since in loopback they move the inputs, and
  // entering or leaving loopback swaps the source of all four.
  ModemInputsMayHaveChanged();
  NotifyControlLines(now);
  Settle(now);
}

// ---- connections ----

void Uart16550::Connect(SerialPeer* peer) {
  bus_.WithBusHeld([&] {
    const VirtualTime now = Now();
    // The old peer is told while it is still connected, before any state of the line is reset.
    if (peer_) peer_->Disconnected(now);
    peer_ = peer;
    peerStatusLines_ = 0;  // an open connector: no line asserted, RxD at mark
    peerBreak_ = false;
    ModemInputsMayHaveChanged();
    // Brought up to date without a notice, so the new peer gets no change for levels that already
    // held. It can read them from the line it receives in Connected.
    peerSeesControl_ = ExternalControlLines();
    if (peer_) peer_->Connected(*peerEnd_, now);
    Settle(now);
  });
}

void Uart16550::Listen(SerialLineListener* listener) {
  bus_.WithBusHeld([&] {
    const VirtualTime now = Now();
    // Settled before the switch, so changes up to now go to the old listener. The new one then
    // gets all five levels as its starting point.
    Settle(now);
    listener_ = listener;
    ReportLines(now, true);
  });
}

void Uart16550::AttachDriver(UartDriverHooks* driver, VirtualTime now) {
  driver_ = driver;
  // Settling at once lets the new driver take characters already waiting and offer its first
  // bytes, if the interrupt bits allow it.
  Settle(now);
}

}  // namespace tormix::simpc
