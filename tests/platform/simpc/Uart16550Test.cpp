/*
 * Drives the simulated 16550 through its registers, as a program on the PC would, and checks the
 * result at the registers, at the peer on the connector, in a trace of line changes and through
 * the serial API. Time is virtual: a register access costs bus time and Pass moves the clock
 * further, so bits arrive only when a test lets time go by. A test that needs the line connects a
 * peer first, then sets the divisor, then sends and waits. Peers are locals that die before the
 * fixture's chip, so tests end by connecting nullptr.
 */
#include "platform/simpc/Uart16550.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/simpc/SimPc.h"
#include "platform/SerialPorts.h"
#include "bench/serial/Loopback.h"

namespace tormix::simpc {
namespace {

namespace line = serialline;

constexpr std::uint16_t kBase = 0x3F8;
// Two offsets have a double meaning. With bit 7 of kLcr set, kData and kIer reach the low and high
// divisor bytes; kIir reads the interrupt identification, but a write there goes to the FIFO
// control register.
enum Reg : std::uint16_t { kData = 0, kIer = 1, kIir = 2, kLcr = 3, kMcr = 4, kLsr = 5, kMsr = 6, kScratch = 7 };
constexpr VirtualTime kBit9600 = 104'167;  // ns, rounded up as the line's bit boundaries are

// A peer that notes what it sees and sends what it is told, at a rate of its own.
struct NotingPeer : SerialPeer {
  // Set only between Connected and Disconnected. OnLine dereferences it, so the peer must be
  // connected before OnLine is used.
  SerialPeerLine* line = nullptr;
  std::vector<SerialCharacter> received;
  // One entry for each reported change. The levels at connection are not noted, so an empty vector
  // means that nothing has moved since.
  std::vector<std::uint8_t> controls;
  void Connected(SerialPeerLine& l, VirtualTime) override { line = &l; }
  void Disconnected(VirtualTime) override { line = nullptr; }
  void CharacterFromPc(const SerialCharacter& c, VirtualTime) override { received.push_back(c); }
  void ControlLinesChanged(std::uint8_t lines, VirtualTime) override { controls.push_back(lines); }
};

struct Change {
  SerialSignal signal;
  bool level;
  VirtualTime at;
  // Lets a test compare whole vectors of changes, with the time of each edge as part of the match.
  bool operator==(const Change&) const = default;
};
struct Recorder : SerialLineListener {
  std::vector<Change> changes;
  void SerialLineChanged(SerialSignal signal, bool level, VirtualTime at) override {
    changes.push_back({signal, level, at});
  }
};

class UartTest : public ::testing::Test {
 protected:
  UartTest() : pc_(SimPcConfig{}), uart_(*pc_.FindUart("COM1")) {}

  std::uint8_t In(Reg reg) { return pc_.KernelPorts().In8(kBase + reg); }
  void Out(Reg reg, std::uint8_t value) { pc_.KernelPorts().Out8(kBase + reg, value); }
  // Bit 7 of the line control register opens the divisor latch, and the last write closes it while
  // setting the frame. Were lcr to keep bit 7, later writes to kData would change the divisor
  // instead of sending. A divisor of 0x1234 goes out as 0x34, then 0x12.
  void SetDivisor(std::uint16_t divisor, std::uint8_t lcr = 0x03) {
    Out(kLcr, 0x80);
    Out(kData, static_cast<std::uint8_t>(divisor));
    Out(kIer, static_cast<std::uint8_t>(divisor >> 8));
    Out(kLcr, lcr);
  }
  VirtualTime Now() { return pc_.Clock().Now(); }
  // Moves the clock without a register access, so waiting disturbs no status bit that clears on
  // read. The bus call takes an absolute time, hence the sum with the present time.
  void Pass(VirtualTime ns) {
    pc_.Bus().WithBusHeld([&] { pc_.Bus().AdvanceHeldClockTo(pc_.Clock().Now() + ns); });
  }
  // Runs the action with the bus held and gives it one time stamp, so everything it does on the
  // peer's line starts from the same instant.
  template <typename Action>
  void OnLine(NotingPeer& peer, Action&& action) {
    pc_.Bus().WithBusHeld([&] { action(*peer.line, pc_.Clock().Now()); });
  }

  // Must stay ahead of uart_, which refers to a chip inside it; members are initialised in the
  // order of declaration.
  SimPc pc_;
  Uart16550& uart_;
};

TEST_F(UartTest, DivisorLatchAndScratchReadBack) {
  // 0x1B is 0001 1011: bits 0 and 1 give 8 data bits, bit 2 clear one stop bit (2 half bits), bits
  // 3 and 4 even parity. The 0x9B below is the same frame with the latch open.
  SetDivisor(0x1234, 0x1B);
  EXPECT_EQ(uart_.Divisor(), 0x1234);
  Out(kLcr, 0x9B);
  EXPECT_EQ(In(kData), 0x34);
  EXPECT_EQ(In(kIer), 0x12);
  Out(kLcr, 0x1B);
  EXPECT_EQ(In(kIer), 0x00) << "the interrupt enable register again";
  Out(kScratch, 0xA7);
  EXPECT_EQ(In(kScratch), 0xA7);
  const SerialFrame frame = uart_.Frame();
  EXPECT_EQ(frame.dataBits, 8);
  EXPECT_EQ(frame.parity, SerialParity::Even);
  EXPECT_EQ(frame.stopHalfBits, 2);
}

TEST_F(UartTest, ACharacterTakesItsFrameTimeAndComesBackThroughALoopbackPlug) {
  bench::Loopback plug;
  uart_.Connect(&plug);
  SetDivisor(12);  // 9600 8N1: 10 bits, 1.0417 ms
  // The write reaches the chip at the end of its bus access, so the start bit begins one bus cost
  // after the present time.
  const VirtualTime sent = Now() + pc_.Clock().BusCost();
  Out(kData, 0x55);
  EXPECT_EQ(In(kLsr), 0x20) << "holding register free at once, shift register busy";
  // Ten bits are 1,041,670 ns. Stopping 4,000 ns short leaves room for the time the status reads
  // themselves take, so the next read still falls inside the frame.
  Pass(10 * kBit9600 - 4'000);
  EXPECT_EQ(In(kLsr) & 0x41, 0x00) << "not yet";
  Pass(4'000);
  // 0x61 is data ready (0x01), holding register empty (0x20) and transmitter empty (0x40). Reading
  // the data takes away only the first, which leaves 0x60.
  EXPECT_EQ(In(kLsr), 0x61) << "sent, and received whole";
  EXPECT_EQ(In(kData), 0x55);
  EXPECT_EQ(In(kLsr), 0x60);
  ASSERT_EQ(plug.Passed().size(), 1u);
  EXPECT_EQ(plug.Passed()[0].start, sent);
  EXPECT_EQ(plug.Passed()[0].frame.Baud(), 9600u);
  uart_.Connect(nullptr);
}

TEST_F(UartTest, AnEchoWrongLoopbackFlipsTheLowBitOfTheCharactersItStrikes) {
  bench::FaultHooks faults({11, {{bench::Fault::EchoWrong, 0.5}}});
  SCOPED_TRACE(faults.Describe());
  bench::Loopback plug(&faults);
  uart_.Connect(&plug);
  SetDivisor(1);
  std::vector<std::uint8_t> echoed;
  for (std::uint8_t sent = 0x40; sent < 0x60; ++sent) {
    Out(kData, sent);
    // Divisor 1 is twelve times the speed of divisor 12, so a frame lasts about 86,806 ns. The
    // extra microsecond makes sure the echo is in before the next character goes out.
    Pass(10 * kBit9600 / 12 + 1'000);
    ASSERT_EQ(In(kLsr) & 0x01, 0x01);
    echoed.push_back(In(kData));
  }
  uart_.Connect(nullptr);
  std::vector<std::uint64_t> wrong;
  for (std::size_t i = 0; i < echoed.size(); ++i) {
    const std::uint8_t sent = static_cast<std::uint8_t>(0x40 + i);
    EXPECT_EQ(plug.Passed()[i].data, sent) << "what went out is noted as sent";
    if (echoed[i] != sent) {
      EXPECT_EQ(echoed[i], sent ^ 0x01);
      // Occasions count from 1 and the index from 0, so the echo at index 0 belongs to occasion 1.
      wrong.push_back(i + 1);
    }
  }
  std::vector<std::uint64_t> struck;
  for (const auto& strike : faults.History()) struck.push_back(strike.occasion);
  EXPECT_EQ(wrong, struck) << "the echo is wrong exactly where the row struck";
  // With no strikes both lists would be empty and equal, and with a strike every time the match
  // would show nothing about which character was hit. These two checks rule out both.
  EXPECT_FALSE(struck.empty());
  EXPECT_LT(struck.size(), echoed.size());
}

TEST_F(UartTest, MismatchedRatesGiveWhatARealReceiverMakesOfThem) {
  NotingPeer peer;
  uart_.Connect(&peer);
  struct Case {
    std::uint32_t peerBaud;
    std::uint8_t sent;
    std::uint8_t status;  // line status without the transmitter bits
    std::uint8_t data;
  };
  // In the last row a peer bit lasts 5.79 us and a receiver bit 8.68 us. The start bit and eight
  // zeros hold the line low for 52.1 us. The receiver samples data bit 4 at 47.7 us, still low,
  // and bit 5 at 56.4 us, already high, so bits 5 to 7 read as ones: 0xE0.
  const Case cases[] = {
      {115200, 0xC3, 0x01, 0xC3},  // in step
      {9600, 0x00, 0x19, 0x00},    // eight times slower: all space, a break
      {172800, 0x00, 0x01, 0xE0},  // faster: its stop bit and the idle line read as ones
  };
  SetDivisor(1);  // 115200
  for (const Case& c : cases) {
    OnLine(peer, [&](SerialPeerLine& l, VirtualTime now) { l.SendCharacter(c.sent, SerialFrame::ForBaud(c.peerBaud), now); });
    // Longer than the slowest character, about 1.04 ms for ten bits at 9600, so the line is idle
    // again before the next case.
    Pass(2'000'000);
    EXPECT_EQ(In(kLsr) & 0x9F, c.status) << c.peerBaud;
    EXPECT_EQ(In(kData), c.data) << c.peerBaud;
  }
  uart_.Connect(nullptr);
}

TEST_F(UartTest, WithoutFifoASecondCharacterOverrunsTheFirst) {
  NotingPeer peer;
  uart_.Connect(&peer);
  SetDivisor(12);
  OnLine(peer, [&](SerialPeerLine& l, VirtualTime now) {
    l.SendCharacter(0x11, l.PcFrame(), now);
    l.SendCharacter(0x22, l.PcFrame(), now);  // queued behind the first
  });
  // The two frames end after 10 and 20 bit times. Waiting 11 and then 10 more puts the reads at
  // about 11 and 21, each just after one arrival.
  Pass(11 * kBit9600);
  EXPECT_EQ(In(kLsr) & 0x03, 0x01) << "one character time: only the first is in";
  Pass(10 * kBit9600);
  EXPECT_EQ(In(kLsr) & 0x03, 0x03);
  EXPECT_EQ(In(kLsr) & 0x03, 0x01) << "reading the status clears the overrun";
  EXPECT_EQ(In(kData), 0x22);

  // 0x07 enables the FIFOs and clears both. The same pair of characters then raises no overrun and
  // comes out in the order it was sent.
  Out(kIir, 0x07);  // FIFOs on
  OnLine(peer, [&](SerialPeerLine& l, VirtualTime now) {
    l.SendCharacter(0x33, l.PcFrame(), now);
    l.SendCharacter(0x44, l.PcFrame(), now);
  });
  Pass(30 * kBit9600);
  EXPECT_EQ(In(kLsr) & 0x03, 0x01);
  EXPECT_EQ(In(kData), 0x33);
  EXPECT_EQ(In(kData), 0x44);
  uart_.Connect(nullptr);
}

TEST_F(UartTest, ModemStatusFollowsThePeerWithDeltaBits) {
  NotingPeer peer;
  uart_.Connect(&peer);
  // The high half of the modem status holds levels: CTS 0x10, DSR 0x20, RI 0x40, DCD 0x80. The low
  // half holds the deltas. RI sets its delta only when it falls, so this gives 0x51 and not 0x55.
  OnLine(peer, [](SerialPeerLine& l, VirtualTime now) { l.SetStatusLines(line::kCts | line::kRi, now); });
  EXPECT_EQ(In(kMsr), 0x51) << "CTS and RI, delta CTS";
  EXPECT_EQ(In(kMsr), 0x50) << "deltas clear on read";
  // The change is dated 50 us ahead. Once due, it drops CTS and RI and raises DSR and DCD: levels
  // 0xA0 plus all four deltas 0x0F make 0xAF.
  OnLine(peer, [](SerialPeerLine& l, VirtualTime now) { l.SetStatusLines(line::kDsr | line::kDcd, now + 50'000); });
  EXPECT_EQ(In(kMsr), 0x50) << "not before its time";
  Pass(50'000);
  EXPECT_EQ(In(kMsr), 0xAF) << "DSR and DCD; delta CTS, DSR, DCD and RI's trailing edge";

  Out(kMcr, 0x03);
  Out(kMcr, 0x00);
  // Both lines move in a single register write, and the peer hears of that once: two writes, two
  // entries.
  ASSERT_EQ(peer.controls.size(), 2u);
  EXPECT_EQ(peer.controls[0], line::kDtr | line::kRts);
  EXPECT_EQ(peer.controls[1], 0);
  uart_.Connect(nullptr);
}

TEST_F(UartTest, InternalLoopbackKeepsTheConnectorQuiet) {
  NotingPeer peer;
  uart_.Connect(&peer);
  SetDivisor(12);
  Out(kMcr, 0x1F);  // loopback with DTR, RTS, OUT1, OUT2
  // Bit 4 of 0x1F turns the four outputs back onto the four modem inputs inside the chip, so all
  // four levels read as active.
  EXPECT_EQ(In(kMsr) & 0xF0, 0xF0);
  Out(kData, 0x9E);
  Pass(11 * kBit9600);
  EXPECT_EQ(In(kLsr) & 0x01, 0x01);
  EXPECT_EQ(In(kData), 0x9E);
  EXPECT_TRUE(peer.received.empty());
  EXPECT_TRUE(peer.controls.empty()) << "the outputs stay inactive on the connector";
  Out(kMcr, 0x00);
  uart_.Connect(nullptr);
}

TEST_F(UartTest, ABreakGoesOutAndComesBackThroughTheLoopbackPlug) {
  bench::Loopback plug;
  uart_.Connect(&plug);
  SetDivisor(12);
  // 0x43 is 8N1 with bit 6, which holds the line low. Eleven bit times exceed a whole ten-bit
  // frame, so the stop bit is missing too and the receiver reports a break.
  Out(kLcr, 0x43);
  Pass(11 * kBit9600);
  EXPECT_EQ(In(kLsr) & 0x19, 0x19) << "data ready, framing error, break";
  EXPECT_EQ(In(kData), 0x00);
  Out(kLcr, 0x03);
  // Leaves time for one more frame after the line is released, so a false second character would
  // show up in the status.
  Pass(11 * kBit9600);
  EXPECT_EQ(In(kLsr) & 0x01, 0x00) << "one break, one character";
  uart_.Connect(nullptr);
}

TEST_F(UartTest, InterruptIdentificationByPriority) {
  NotingPeer peer;
  uart_.Connect(&peer);
  SetDivisor(12);
  EXPECT_EQ(In(kIir), 0x01);
  // The holding register is already empty, so enabling its interrupt raises it at once. Reading
  // the identification register clears this source; the others need their own register read.
  Out(kIer, 0x0B);  // receive, transmit, modem status
  EXPECT_EQ(In(kIir), 0x02) << "the holding register is empty";
  EXPECT_EQ(In(kIir), 0x01) << "reading it cleared that one";
  OnLine(peer, [](SerialPeerLine& l, VirtualTime now) {
    l.SetStatusLines(line::kCts, now);
    l.SendCharacter(0x42, l.PcFrame(), now);
  });
  // The character was sent at the same instant but needs ten bit times to arrive, so modem status
  // is the only cause for now.
  EXPECT_EQ(In(kIir), 0x00) << "modem status";
  Pass(11 * kBit9600);
  EXPECT_EQ(In(kIir), 0x04) << "received data comes first";
  // Received data only hid the modem status cause, which is still pending. Both registers must be
  // read before the chip reports nothing.
  In(kData);
  In(kMsr);
  EXPECT_EQ(In(kIir), 0x01);
  Out(kIir, 0xC1);  // FIFO on, trigger level 14
  // The value read back equals the one written by coincidence: here the top two bits say that the
  // FIFOs are on and bit 0 that nothing is pending.
  EXPECT_EQ(In(kIir), 0xC1);
  OnLine(peer, [](SerialPeerLine& l, VirtualTime now) { l.SendCharacter(0x43, l.PcFrame(), now); });
  Pass(11 * kBit9600);
  EXPECT_EQ(In(kIir), 0xC1) << "below the trigger level";
  // The frame ended at about bit 10 and four characters of ten bits follow, so the time-out falls
  // due near bit 50. The two waits add up to 51.
  Pass(40 * kBit9600);
  EXPECT_EQ(In(kIir), 0xCC) << "four quiet characters: a time-out";
  Out(kIer, 0x00);
  uart_.Connect(nullptr);
}

TEST_F(UartTest, TheTraceSeesEveryEdgeInTimeOrder) {
  bench::Loopback plug;
  uart_.Connect(&plug);
  SetDivisor(12);
  Recorder trace;
  uart_.Listen(&trace);
  ASSERT_EQ(trace.changes.size(), 5u) << "the present levels first";
  const VirtualTime listenedAt = trace.changes[0].at;
  EXPECT_EQ(trace.changes[0], (Change{SerialSignal::Txd, true, listenedAt}));
  EXPECT_EQ(trace.changes[4], (Change{SerialSignal::Cts, false, listenedAt}));
  trace.changes.clear();

  // The change happens at the end of the write, so the time read just after it is the time of the
  // edge.
  Out(kMcr, 0x02);  // RTS, which the plug returns as CTS at once
  const VirtualTime rtsAt = Now();
  const VirtualTime start = Now() + pc_.Clock().BusCost();
  Out(kData, 0x55);  // 0 1010 1010 1: a level change at every bit boundary
  Pass(12 * kBit9600);
  uart_.Listen(nullptr);

  std::vector<Change> expected{{SerialSignal::Rts, true, rtsAt}, {SerialSignal::Cts, true, rtsAt}};
  // Bit 0 is the start bit, 1 to 8 are the data of 0x55 from the low end, and 9 is the stop bit.
  // Odd positions are therefore high, and the idle line after bit 9 adds no further edge.
  for (unsigned bit = 0; bit <= 9; ++bit) {
    const bool level = bit % 2 == 1;
    // Offset counts in half bits, so bit 9 begins at offset 18. The plug returns the level without
    // delay, which gives Txd and Rxd the same time, with Txd first.
    const VirtualTime at = start + uart_.Frame().Offset(2 * bit);
    expected.push_back({SerialSignal::Txd, level, at});
    expected.push_back({SerialSignal::Rxd, level, at});
  }
  EXPECT_EQ(trace.changes, expected);
  // Checks the spacing against the plain baud rate, since the expected list took its times from
  // the frame itself. Nine bits at 9600 are 937,500 ns.
  EXPECT_NEAR(static_cast<double>(expected.back().at - start), 9.0 * 1e9 / 9600, 2.0);
  uart_.Connect(nullptr);
}

TEST_F(UartTest, TheSystemDriverAndTheRegistersShareTheChip) {
  bench::Loopback plug;
  uart_.Connect(&plug);
  const FileHandle handle = pc_.Files().Open("COM1");
  ASSERT_NE(handle, kInvalidFileHandle);
  SerialPorts& api = pc_.Serial();
  ASSERT_TRUE(api.SetState(handle, {115200, 8, serial::kNoParity, serial::kOneStopBit, RtsControl::Enable}));
  EXPECT_EQ(In(kMcr), 0x0B) << "the driver set DTR, RTS and OUT2";
  EXPECT_EQ(uart_.Divisor(), 1);
  // The two 20s limit a whole read and a whole write to 20 ms, so the calls further down that can
  // never finish still return.
  ASSERT_TRUE(api.SetTimeouts(handle, {0, 0, 20, 0, 20}));

  const std::uint8_t out[] = {0x10, 0x20, 0x30};
  std::uint8_t in[8] = {};
  std::uint32_t moved = 0;
  ASSERT_TRUE(api.Write(handle, out, 3, &moved));
  EXPECT_EQ(moved, 3u);
  ASSERT_TRUE(api.Read(handle, in, 3, &moved));
  ASSERT_EQ(moved, 3u) << "the driver took every byte the plug returned";
  EXPECT_EQ(in[2], 0x30);
  EXPECT_EQ(In(kLsr) & 0x01, 0x00) << "nothing was left in the chip";

  // The program takes the chip: no UART interrupts, so the driver neither receives nor sends.
  Out(kIer, 0x00);
  Out(kData, 0x44);
  // The byte returns from the plug well within the read's 20 ms, but without a receive interrupt
  // the driver does not fetch it. It stays in the chip for the register read below.
  ASSERT_TRUE(api.Read(handle, in, 1, &moved));
  EXPECT_EQ(moved, 0u);
  EXPECT_EQ(In(kLsr) & 0x01, 0x01);
  EXPECT_EQ(In(kData), 0x44);
  const VirtualTime before = Now();
  // A time-out is not a failure of the call: Write returns true, and only the count shows that
  // nothing was sent.
  ASSERT_TRUE(api.Write(handle, out, 3, &moved));
  EXPECT_EQ(moved, 0u) << "the write timed out";
  EXPECT_GE(Now() - before, 20'000'000u);

  ASSERT_TRUE(pc_.Files().Close(handle));
  EXPECT_EQ(In(kMcr), 0x00) << "closing dropped DTR, RTS and OUT2";
  uart_.Connect(nullptr);
}

// Builds its own PC because the pacing is part of the configuration, and the fixture uses the
// default one. The first exchange shows that the port works; the second read then has nothing to
// receive and must wait out its 30 ms.
TEST(UartPacing, UnderRealtimePacingASerialReadWaitsInWallTime) {
  SimPcConfig config;
  config.pacing = Pacing::Realtime;
  SimPc pc(config);
  bench::Loopback plug;
  pc.FindUart("COM1")->Connect(&plug);
  const FileHandle handle = pc.Files().Open("COM1");
  ASSERT_NE(handle, kInvalidFileHandle);
  SerialPorts& api = pc.Serial();
  ASSERT_TRUE(api.SetTimeouts(handle, {0, 0, 30, 0, 0}));
  const std::uint8_t out[] = {0x5A, 0xA5};
  std::uint8_t in[4] = {};
  std::uint32_t moved = 0;
  ASSERT_TRUE(api.Write(handle, out, 2, &moved));
  ASSERT_TRUE(api.Read(handle, in, 2, &moved));
  EXPECT_EQ(moved, 2u);
  EXPECT_EQ(in[1], 0xA5);

  const VirtualTime wallBefore = pc.Clock().WallNow();
  const VirtualTime virtualBefore = pc.Clock().Now();
  ASSERT_TRUE(api.Read(handle, in, 1, &moved));
  EXPECT_EQ(moved, 0u);
  // The virtual clock may lag behind the wall clock when the read starts, and catching up shortens
  // the wait in wall time. Hence 1 ms of slack here and none for the virtual clock.
  EXPECT_GE(pc.Clock().WallNow() - wallBefore, 29'000'000u);
  EXPECT_GE(pc.Clock().Now() - virtualBefore, 30'000'000u);
  EXPECT_LE(pc.Clock().Now(), pc.Clock().WallNow()) << "never ahead of the wall clock";
  pc.Files().Close(handle);
  pc.FindUart("COM1")->Connect(nullptr);
}

}  // namespace
}  // namespace tormix::simpc
