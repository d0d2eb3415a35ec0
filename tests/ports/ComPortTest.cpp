/*
 * Tests the COM port routines on a bench PC with a loopback plug, so bytes and line levels sent
 * out can be read back. The routines take two ways to the port: directly to the chip's registers
 * through the base set by SetComRegisters, and through the system with the handle kept in the
 * session. Several tests set the two against each other, with the handle closed or the base zero.
 * Counts of bus accesses show how often a routine polled, or that it touched no register.
 */
#include "ports/ComPort.h"

#include <gtest/gtest.h>

#include "tests/support/BenchSession.h"
#include "tests/support/RecordingDialogs.h"
#include "platform/MemoryRegistry.h"
#include "bench/BenchBackend.h"
#include "bench/serial/Loopback.h"

namespace tormix {
namespace {

using simpc::serialline::kBreak;
using simpc::serialline::kDtr;
using simpc::serialline::kRts;

constexpr std::uint16_t kCom1 = 0x3F8;

// A session on the bench with a loopback plug in COM1, the port settings pointing at it.
class ComPortTest : public ::testing::Test {
 protected:
  // The PC's address is taken before the backend moves into the session, which owns it from then
  // on. pc_ is therefore only valid as long as session_ lives.
  ComPortTest() {
    simpc::SimPcConfig config;
    config.family = PlatformFamily::Win9x;  // every port open to the program
    auto backend = std::make_unique<bench::BenchBackend>(config);
    pc_ = &backend->Pc();
    session_ = std::make_unique<Session>(std::move(backend), settings_, dialogs_);
    session_->portSettings.ComPort = "COM1";
    SetComRegisters(*session_, kCom1);
    Uart().Connect(&lines_);
  }
  // Runs before the members are destroyed. lines_ and loopback_ go before session_, so the chip
  // must let go of the plug here or it would outlive its peer.
  ~ComPortTest() override { Uart().Connect(nullptr); }

  Session& S() { return *session_; }
  simpc::Uart16550& Uart() { return *pc_->FindUart("COM1"); }
  std::uint8_t Register(std::uint16_t offset) { return pc_->KernelPorts().In8(static_cast<std::uint16_t>(kCom1 + offset)); }
  // Tests take the difference of two readings, so accesses made during the setup do not matter.
  std::uint64_t Accesses() { return pc_->Bus().AccessCount(); }
  // What the loopback plug sees of DTR, RTS and break.
  std::uint8_t PlugLines() { return lines_.last; }

  // The loopback plug, with a note of the last DTR, RTS and break it was shown.
  struct LineWatch : simpc::SerialPeer {
    bench::Loopback* loop;
    std::uint8_t last = 0;
    explicit LineWatch(bench::Loopback* l) : loop(l) {}
    void Connected(simpc::SerialPeerLine& line, simpc::VirtualTime now) override {
      // Only changes are reported later, so the levels at connection have to be fetched here.
      last = line.ControlLines();
      loop->Connected(line, now);
    }
    void Disconnected(simpc::VirtualTime now) override { loop->Disconnected(now); }
    void CharacterFromPc(const simpc::SerialCharacter& c, simpc::VirtualTime now) override {
      loop->CharacterFromPc(c, now);
    }
    void ControlLinesChanged(std::uint8_t lines, simpc::VirtualTime now) override {
      last = lines;
      loop->ControlLinesChanged(lines, now);
    }
  };

  // settings_ and dialogs_ are declared ahead of session_, which is built with them, and so they
  // are destroyed after it.
  MemoryRegistry settings_;
  RecordingDialogs dialogs_;
  simpc::SimPc* pc_ = nullptr;
  std::unique_ptr<Session> session_;
  bench::Loopback loopback_;
  LineWatch lines_{&loopback_};
};

TEST_F(ComPortTest, DirectOpenSetsTheUartForRegisterAccessAndASecondOpenChangesNothing) {
  const FileHandle handle = OpenComPortDirect(S(), 4800);
  ASSERT_NE(handle, kInvalidFileHandle);
  EXPECT_EQ(S().Com.ComHandle, handle);
  // 115200 / 4800 = 24.
  EXPECT_EQ(Uart().Divisor(), 24);
  EXPECT_EQ(Register(3), 0x03) << "8N1, divisor latch off";
  EXPECT_EQ(Register(1), 0x00) << "no UART interrupts";
  EXPECT_TRUE(dialogs_.Shown().empty());

  // Moves the chip to divisor 6 behind the system's back. The repeated opens must keep it there,
  // while the system still reports the 4800 baud of the first open.
  ASSERT_TRUE(SetComDivisor(S(), 19200));
  EXPECT_EQ(OpenComPortDirect(S(), 600), handle);
  EXPECT_EQ(OpenComPortDirect9600(S()), handle);
  EXPECT_EQ(OpenComPort(S()), handle);
  EXPECT_EQ(Uart().Divisor(), 6) << "the second open must not re-apply a baud rate";
  SerialState state;
  ASSERT_TRUE(S().SerialApi().GetState(handle, &state));
  EXPECT_EQ(state.baudRate, 4800u);

  CloseComPort(S());
  EXPECT_EQ(S().Com.ComHandle, kInvalidFileHandle);
  const FileHandle again = S().FileSystem().Open("COM1");
  EXPECT_NE(again, kInvalidFileHandle) << "closing gave the port back";
}

TEST_F(ComPortTest, APortThatDoesNotOpenIsReportedAndStaysClosed) {
  S().portSettings.ComPort = "COM3";  // not on this bench
  EXPECT_EQ(OpenComPortDirect(S(), 9600), kInvalidFileHandle);
  EXPECT_EQ(OpenComPort(S()), kInvalidFileHandle);
  ASSERT_EQ(dialogs_.Shown().size(), 2u);
  for (const MessageBoxRequest& box : dialogs_.Shown()) {
    EXPECT_EQ(box.text, "COM3 is not open! See Options Com Port.");
    EXPECT_EQ(box.caption, "Warning");
    EXPECT_EQ(box.icon, DialogIcon::Warning);
    EXPECT_EQ(box.buttons, std::vector<DialogButton>{DialogButton::Ok});
  }
  EXPECT_EQ(S().Com.ComHandle, kInvalidFileHandle);
  std::uint8_t byte = 0;
  // The register base still points at COM1, so the routines below must stop because of the missing
  // handle. The count is taken after the failed opens to leave those out.
  const std::uint64_t before = Accesses();
  EXPECT_FALSE(ComWriteByte(S(), 0x55));
  EXPECT_FALSE(ComReadByte(S(), byte));
  EXPECT_FALSE(ComReadByteTimeout(S(), byte, 100));
  EXPECT_FALSE(SetComDivisor(S(), 9600));
  EXPECT_EQ(Accesses(), before) << "a closed port's register operations touch no register";
  EXPECT_FALSE(SetComState(S(), 9600, 8, serial::kNoParity, serial::kOneStopBit));
  EXPECT_FALSE(SetComTimeouts(S(), 10, 10, 10, 1, 1));
  EXPECT_FALSE(RtsOnApi(S()));
  EXPECT_FALSE(RtsOffApi(S()));
}

TEST_F(ComPortTest, SettingsThePortRefusesCloseItAgainWithoutAMessage) {
  // COM1 itself opens, but no divisor gives a million baud: 115,207.5 / 1,000,000 rounds to 0. The
  // port must then be released, which the open at the end proves.
  EXPECT_EQ(OpenComPortDirect(S(), 1'000'000), kInvalidFileHandle);
  EXPECT_EQ(S().Com.ComHandle, kInvalidFileHandle);
  EXPECT_TRUE(dialogs_.Shown().empty());
  EXPECT_NE(S().FileSystem().Open("COM1"), kInvalidFileHandle) << "the port was closed again";
}

TEST(ComDivisor, TableThenTheRoundedRule) {
  struct Case {
    std::uint32_t baud;
    std::optional<std::uint16_t> divisor;
  };
  // The rule comes down to 115,207.5 / baud, rounded. 7800 shows that the table is asked first:
  // the rule would give 14.77, rounded to 15, but the table holds 14.
  const Case cases[] = {
      {150, 768}, {2000, 58}, {7800, 14}, {9600, 12}, {57600, 2},  // the table
      {115200, 1}, {14400, 8}, {630, 183}, {10065, 11},            // 1 843 320 / (16 × baud)
      {46083, 2},                                                  // 2.5: the tie goes to even
      {2, 57604},                                                  // the slowest rate that fits
      {0, std::nullopt},                                           // no rate at all
      {1, std::nullopt},                                           // 115 208 does not fit 16 bits
      {230415, std::nullopt},                                      // 0.5 rounds to 0
      {1'000'000, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ComDivisorForBaud(c.baud), c.divisor) << c.baud << " baud";
}

TEST_F(ComPortTest, SetComDivisorWritesThroughTheLatchAndRestoresLineControl) {
  ASSERT_NE(OpenComPortDirect9600(S()), kInvalidFileHandle);
  // Differs from the 0x03 that the open sets, so the check below can tell a restored value from a
  // fixed one.
  pc_->KernelPorts().Out8(kCom1 + 3, 0x1B);  // 8E1
  for (auto [baud, divisor] : {std::pair<std::uint32_t, int>{7800, 14}, {115200, 1}, {14400, 8}, {150, 768}}) {
    ASSERT_TRUE(SetComDivisor(S(), baud)) << baud;
    EXPECT_EQ(Uart().Divisor(), divisor) << baud;
    EXPECT_EQ(Register(3), 0x1B);
  }
  EXPECT_FALSE(SetComDivisor(S(), 0));
  // 115,207.5 / 300,000 is 0.38 and rounds to 0, so this is refused just as a rate of 0 is.
  EXPECT_FALSE(SetComDivisor(S(), 300000));
  EXPECT_EQ(Uart().Divisor(), 768) << "a refused rate leaves the divisor alone";
}

TEST_F(ComPortTest, RegisterRoundTripThroughTheLoopback) {
  ASSERT_NE(OpenComPortDirect9600(S()), kInvalidFileHandle);
  std::uint8_t byte = 0;
  ASSERT_TRUE(ComWriteByte(S(), 0x3C));
  ASSERT_TRUE(ComReadByte(S(), byte));
  EXPECT_EQ(byte, 0x3C);
  ASSERT_EQ(loopback_.Passed().size(), 1u);
  EXPECT_EQ(loopback_.Passed()[0].frame.Baud(), 9600u);

  // Nothing more comes: the bounded wait gives up after its polls.
  const std::uint64_t before = Accesses();
  EXPECT_FALSE(ComReadByte(S(), byte));
  // Each poll is one status read. The exact count also shows that the data register is not read
  // after the wait has failed.
  EXPECT_EQ(Accesses() - before, kComPollLimit);
}

// The loopback plug as a bench profile hangs it on a port, so a session meets the
// echo-wrong fault: the byte comes back with its low bit flipped, and the seed that
// replays it is in the backend's notes.
TEST(ComPortOnAProfile, TheProfilesLoopbackEchoesAndEchoWrongFlipsTheLowBit) {
  struct Case {
    const char* faults;
    std::uint8_t back;
    const char* notes;
  };
  // 0x3C with its low bit flipped is 0x3D. The first profile names no fault, so the byte returns
  // unchanged and the notes stay empty.
  for (const Case& c : {Case{"", 0x3C, ""}, Case{"fault-seed = 7\nfault = echo-wrong 1\n", 0x3D,
                                                 "Bench faults on, fault seed 7: echo-wrong 1"}}) {
    auto bench = fixtures::BenchSession::WithProfile(std::string("serial-loopback = COM2\n") + c.faults);
    EXPECT_NE(bench->backend().Describe().find("Serial loopback: on COM2"), std::string::npos);
    EXPECT_EQ(bench->backend().Notes(), c.notes);
    Session& s = bench->session();
    s.portSettings.ComPort = "COM2";
    SetComRegisters(s, 0x2F8);
    ASSERT_NE(OpenComPortDirect9600(s), kInvalidFileHandle);
    std::uint8_t byte = 0;
    ASSERT_TRUE(ComWriteByte(s, 0x3C));
    ASSERT_TRUE(ComReadByte(s, byte)) << c.faults;
    EXPECT_EQ(byte, c.back) << c.faults;
  }
}

TEST_F(ComPortTest, ReadByteTimeoutPollsCountMinusOneTimes) {
  ASSERT_NE(OpenComPortDirect9600(S()), kInvalidFileHandle);
  ASSERT_TRUE(ComWriteByte(S(), 0x81));
  // A byte at 9600 baud needs about 1.04 ms, so after 2 ms it is surely in. The false results
  // below then come from the count and not from an empty receiver.
  pc_->Bus().WithBusHeld([&] { pc_->Bus().AdvanceHeldClockTo(pc_->Clock().Now() + 2'000'000); });
  ASSERT_EQ(Register(5) & 0x01, 0x01) << "the byte is waiting";

  std::uint8_t byte = 0;
  // Zero needs care: one less than zero in unsigned arithmetic would be 4,294,967,295 polls.
  for (std::uint32_t count : {0u, 1u}) {
    const std::uint64_t before = Accesses();
    EXPECT_FALSE(ComReadByteTimeout(S(), byte, count)) << count;
    EXPECT_EQ(Accesses(), before) << "count " << count << " gives false without a poll";
  }
  const std::uint64_t before = Accesses();
  EXPECT_TRUE(ComReadByteTimeout(S(), byte, 2));
  EXPECT_EQ(byte, 0x81);
  EXPECT_EQ(Accesses() - before, 2u) << "one poll and the read";
}

TEST_F(ComPortTest, WriteByteGivesUpOnATransmitterThatNeverEmpties) {
  ASSERT_NE(OpenComPortDirect9600(S()), kInvalidFileHandle);
  // A divisor of 0 stops the baud clock: the first byte sits in the shift register, the
  // second in the holding register, and the third can never go.
  pc_->KernelPorts().Out8(kCom1 + 2, 0x00);  // FIFOs off
  // 0x83 is 8N1 with the divisor latch open, so the next two writes set both divisor bytes to 0.
  // The 0x03 closes the latch again and makes offset 0 the data register.
  pc_->KernelPorts().Out8(kCom1 + 3, 0x83);
  pc_->KernelPorts().Out8(kCom1 + 0, 0);
  pc_->KernelPorts().Out8(kCom1 + 1, 0);
  pc_->KernelPorts().Out8(kCom1 + 3, 0x03);
  EXPECT_TRUE(ComWriteByte(S(), 1));
  EXPECT_TRUE(ComWriteByte(S(), 2));
  const std::uint64_t before = Accesses();
  EXPECT_FALSE(ComWriteByte(S(), 3));
  EXPECT_EQ(Accesses() - before, 1 + kComPollLimit) << "the dummy read, then the bounded wait";
}

TEST_F(ComPortTest, ByteSentThroughTheRegistersComesBackThroughTheSystemRead) {
  const FileHandle handle = OpenComPort(S());
  ASSERT_NE(handle, kInvalidFileHandle);
  EXPECT_EQ(PlugLines(), kDtr) << "open raises DTR; RTS control is disabled";
  ASSERT_TRUE(SetComState(S(), 38400, 8, serial::kNoParity, serial::kOneStopBit));
  // Times in milliseconds: an interval limit of 10, and for the read of 8 bytes below a total of 8
  // * 10 + 10 = 90.
  ASSERT_TRUE(SetComTimeouts(S(), 10, 10, 10, 1, 1));
  ASSERT_TRUE(ComWriteByte(S(), 0xA5));
  ASSERT_TRUE(ComWriteByte(S(), 0x5A));

  std::uint8_t reply[8] = {};
  std::uint32_t got = 0;
  const simpc::VirtualTime start = pc_->Clock().Now();
  // Asks for eight bytes although only two come, so the interval limit has to end the read.
  ASSERT_TRUE(S().SerialApi().Read(handle, reply, sizeof reply, &got));
  ASSERT_EQ(got, 2u);
  EXPECT_EQ(reply[0], 0xA5);
  EXPECT_EQ(reply[1], 0x5A);
  // The read ended 10 ms after the last byte (the interval limit), not at its total limit
  // of 90 ms, and the virtual clock jumped there instead of spinning.
  const simpc::VirtualTime elapsed = pc_->Clock().Now() - start;
  EXPECT_GE(elapsed, 10'000'000u);
  // Two bytes at 38400 baud take about 0.52 ms, so 10 ms of silence after the last one ends the
  // read before 11 ms.
  EXPECT_LT(elapsed, 11'000'000u);
  ASSERT_EQ(loopback_.Passed().size(), 2u);
  EXPECT_EQ(loopback_.Passed()[0].frame.Baud(), 38400u);
}

TEST_F(ComPortTest, LineOperationsMoveOneLineEachWhetherOpenOrNot) {
  // The port is closed: power-off must still be able to drop DTR.
  DtrOn(S());
  EXPECT_EQ(PlugLines(), kDtr);
  RtsOn(S());
  EXPECT_EQ(PlugLines(), kDtr | kRts);
  // The routine returns the opposite of the CTS level: RTS on makes CTS active, and the result is
  // false.
  EXPECT_FALSE(ReadCtsInverted(S())) << "the loopback returns RTS as CTS";
  RtsOff(S());
  EXPECT_TRUE(ReadCtsInverted(S()));
  TxdBreakOn(S());
  EXPECT_EQ(PlugLines(), kDtr | kBreak);
  EXPECT_EQ(Register(3) & 0x40, 0x40);
  TxdBreakOff(S());
  DtrOff(S());
  EXPECT_EQ(PlugLines(), 0);

  const std::uint64_t before = Accesses();
  // DTR and RTS share a register with other bits, so the routine reads it, changes one bit and
  // writes it back. That accounts for the two accesses.
  RtsOn(S());
  EXPECT_EQ(Accesses() - before, 2u) << "one read and one write";

  ASSERT_NE(OpenComPortDirect9600(S()), kInvalidFileHandle);
  EXPECT_TRUE(RtsOffApi(S()));
  EXPECT_EQ(PlugLines(), kDtr);
  EXPECT_TRUE(RtsOnApi(S()));
  EXPECT_EQ(PlugLines(), kDtr | kRts);
  // The routines share one signature and can be passed around as a function pointer. Dropping DTR
  // here must leave RTS up.
  const ComLineOperation drop = DtrOff;
  drop(S());
  EXPECT_EQ(PlugLines(), kRts);
}

TEST_F(ComPortTest, ABaseOfZeroTouchesNoPort) {
  ASSERT_NE(OpenComPortDirect9600(S()), kInvalidFileHandle);
  // The handle stays open, so now it is the zero base alone that must stop the register routines.
  // The system call at the end does not depend on the base.
  SetComRegisters(S(), 0);
  const std::uint64_t before = Accesses();
  std::uint8_t byte = 0;
  for (ComLineOperation operation : {RtsOn, RtsOff, DtrOn, DtrOff, TxdBreakOn, TxdBreakOff}) operation(S());
  // Without a base the result is false, the same as for an active CTS, so a caller cannot tell the
  // two apart.
  EXPECT_FALSE(ReadCtsInverted(S()));
  EXPECT_FALSE(ComWriteByte(S(), 0x55));
  EXPECT_FALSE(ComReadByte(S(), byte));
  EXPECT_FALSE(SetComDivisor(S(), 9600));
  EXPECT_EQ(Accesses(), before);
  EXPECT_TRUE(SetComState(S(), 19200, 7, serial::kEvenParity, serial::kTwoStopBits)) << "the system still works";
}

TEST_F(ComPortTest, SetComStateAppliesOrRefusesThroughTheSystem) {
  ASSERT_NE(OpenComPortDirect9600(S()), kInvalidFileHandle);
  ASSERT_TRUE(SetComState(S(), 19200, 7, serial::kEvenParity, serial::kTwoStopBits));
  EXPECT_EQ(Uart().Divisor(), 6);
  // 0x1E is 0001 1110: bits 0 and 1 hold 2 for 7 data bits, bit 2 two stop bits, bits 3 and 4 even
  // parity.
  EXPECT_EQ(Register(3), 0x1E);
  // Five data bits do not go with two stop bits, and nine data bits do not exist on this chip.
  EXPECT_FALSE(SetComState(S(), 19200, 5, serial::kNoParity, serial::kTwoStopBits));
  EXPECT_FALSE(SetComState(S(), 19200, 9, serial::kNoParity, serial::kOneStopBit));
  EXPECT_EQ(Register(3), 0x1E) << "a refused state changes nothing";
}

}  // namespace
}  // namespace tormix
