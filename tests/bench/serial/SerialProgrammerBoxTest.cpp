// The serial programmer box on its own, driven the way a PC drives it: frames through the
// system's serial API, the modem lines through the UART's registers.
#include "bench/serial/SerialProgrammerBox.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/simpc/SimPc.h"
#include "tests/bench/ProbeTarget.h"

namespace tormix::bench {
namespace {

// COM2's base port; the line control, modem control and modem status registers sit at offsets 3, 4
// and 6 of the UART.
constexpr std::uint16_t kCom2 = 0x2F8;
constexpr std::uint16_t kLineControl = kCom2 + 3;
constexpr std::uint16_t kModemControl = kCom2 + 4;
constexpr std::uint16_t kModemStatus = kCom2 + 6;

// Every base-unit line the box drives on a pin of its own, and an input line.
constexpr std::array<AdapterRoute, 6> kEveryLine{{
    {BaseLine::Output1, "O1"}, {BaseLine::Output2, "O2"}, {BaseLine::Output3, "O3"},
    {BaseLine::Output4, "O4"}, {BaseLine::Output5, "O5"}, {BaseLine::Input3, "IN"},
}};
constexpr AdapterRow kTestAdapter{"lines", "Line plug", kEveryLine};

using Frame = std::array<std::uint8_t, 9>;

// Builds a nine-byte command: 0x55, 0x75, the code, five parameters and a checksum. The checksum
// is the sum of bytes 1 to 7 modulo 256, leaving out the leading 0x55; for code 0x15 without
// parameters it is 0x75 + 0x15 = 0x8A.
Frame Command(std::uint8_t code, std::array<std::uint8_t, 5> parameters = {}) {
  Frame frame{0x55, 0x75, code, parameters[0], parameters[1], parameters[2], parameters[3], parameters[4], 0};
  for (std::size_t i = 1; i <= 7; ++i) frame[8] = static_cast<std::uint8_t>(frame[8] + frame[i]);
  return frame;
}

// Puts the box on COM2 of a simulated PC, with a probe in its socket. Tests send commands through
// the serial API, flip modem lines through the UART registers, and read the effect on the probe's
// pins.
class SerialProgrammerBoxTest : public ::testing::Test {
 protected:
  SerialProgrammerBoxTest() {
    // The box is connected before the port is opened, so it is already on the line when opening
    // raises DTR and RTS.
    pc_.FindUart("COM2")->Connect(&box_);
    handle_ = pc_.Files().Open("COM2");
    SetBaud(SerialProgrammerBox::kBaud);
    // Finite time-outs let a Read come back short or empty when the box does not answer, which the
    // refusal and baud rate tests depend on.
    const SerialTimeouts timeouts{10, 10, 10, 1, 1};
    pc_.Serial().SetTimeouts(handle_, timeouts);
    probe_ = new ProbeTarget({"O1", "O2", "O3", "O4", "O5", "IN"});
    // The socket takes ownership here; probe_ stays as a plain pointer for pulling pins and must
    // not be deleted by the fixture.
    pc_.Bus().WithBusHeld([&] { box_.Unit().Insert(std::unique_ptr<Target>(probe_), pc_.Clock().Now()); });
  }
  ~SerialProgrammerBoxTest() override {
    pc_.Files().Close(handle_);
    // Unhooks the box while it still exists: box_ is destroyed before pc_, and the UART would
    // otherwise keep a pointer to a dead object.
    pc_.FindUart("COM2")->Connect(nullptr);
  }

  void SetBaud(std::uint32_t baud) {
    SerialState state;
    // Starts from the port's current state so that only the baud rate changes.
    pc_.Serial().GetState(handle_, &state);
    state.baudRate = baud;
    pc_.Serial().SetState(handle_, state);
  }
  // Sends the bytes and returns what comes back within the time-outs (at most 8 bytes).
  std::vector<std::uint8_t> Exchange(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t moved = 0;
    pc_.Serial().Write(handle_, bytes.data(), static_cast<std::uint32_t>(bytes.size()), &moved);
    std::vector<std::uint8_t> reply(8);
    pc_.Serial().Read(handle_, reply.data(), 8, &moved);
    // Cuts the buffer to the bytes that arrived, so an empty vector means silence.
    reply.resize(moved);
    return reply;
  }
  std::vector<std::uint8_t> Exchange(const Frame& frame) { return Exchange(std::vector<std::uint8_t>(frame.begin(), frame.end())); }
  // Reads the register back first so that the other bits keep their values; clearing RTS, for
  // instance, leaves DTR alone.
  void SetRegisterBits(std::uint16_t port, std::uint8_t bits, bool on) {
    const std::uint8_t value = pc_.KernelPorts().In8(port);
    pc_.KernelPorts().Out8(port, static_cast<std::uint8_t>(on ? value | bits : value & ~bits));
  }
  bool PinHigh(const char* pin) {
    return pc_.Bus().WithBusHeld([&] { return box_.Unit().PinHigh(pin); });
  }

  // Declaration order matters: box_ is built from faults_, so faults_ must come first, and pc_
  // outlives both.
  simpc::SimPc pc_{simpc::SimPcConfig{}};
  FaultHooks faults_;
  SerialProgrammerBox box_{kTestAdapter, faults_, {2, 1, 0, 3}};
  FileHandle handle_ = kInvalidFileHandle;
  ProbeTarget* probe_ = nullptr;  // owned by the socket
};

TEST_F(SerialProgrammerBoxTest, AnswersIdentifyAndVersionWithTheAcknowledgeAndTheVersionNumbers) {
  const std::vector<std::uint8_t> identify = Exchange(Command(0x1C, {0x00, 0xFC, 0xFF, 0x00, 0x00}));
  ASSERT_EQ(identify.size(), 8u);
  // Byte 1 of the eight-byte reply carries the acknowledge, 0x12. In the version reply, bytes 3 to
  // 6 carry the four numbers given to the box's constructor.
  EXPECT_EQ(identify[1], 0x12);
  const std::vector<std::uint8_t> version = Exchange(Command(0x15));
  ASSERT_EQ(version.size(), 8u);
  EXPECT_EQ(version[1], 0x12);
  EXPECT_EQ(std::vector<std::uint8_t>(version.begin() + 3, version.begin() + 7), (std::vector<std::uint8_t>{2, 1, 0, 3}));
}

TEST_F(SerialProgrammerBoxTest, RefusesABadChecksumAndAnUnknownCommandAndFindsTheNextFrame) {
  Frame bad = Command(0x15);
  // Only the checksum is off, 0x8B instead of 0x8A, so nothing else can cause the refusal.
  bad[8] = static_cast<std::uint8_t>(bad[8] + 1);
  const std::vector<std::uint8_t> refused = Exchange(bad);
  ASSERT_EQ(refused.size(), 8u);
  EXPECT_NE(refused[1], 0x12);
  // Command gives this frame a valid checksum, which leaves the code as the only thing to refuse.
  const std::vector<std::uint8_t> unknown = Exchange(Command(0x77));
  ASSERT_EQ(unknown.size(), 8u);
  EXPECT_NE(unknown[1], 0x12);
  // Noise before a frame does not hide it.
  std::vector<std::uint8_t> noisy{0x00, 0x55, 0x13, 0x55};
  const Frame version = Command(0x15);
  // The frame is added without its first byte because the last 0x55 of the noise serves as it. The
  // earlier 0x55 is a false start, being followed by 0x13 and not 0x75.
  noisy.insert(noisy.end(), version.begin() + 1, version.end());
  const std::vector<std::uint8_t> answer = Exchange(noisy);
  ASSERT_EQ(answer.size(), 8u);
  EXPECT_EQ(answer[1], 0x12);
}

TEST_F(SerialProgrammerBoxTest, HearsNothingAtAnotherBaudRate) {
  SetBaud(9600);
  EXPECT_TRUE(Exchange(Command(0x1C, {0x00, 0xFC, 0xFF, 0x00, 0x00})).empty());
  // An empty reply alone could also mean a frame heard but not answered; this shows that none was
  // taken in.
  EXPECT_TRUE(box_.Frames().empty());
}

TEST_F(SerialProgrammerBoxTest, ThePcsLinesAndTheLineCommandsDriveTheAdaptersOutputs) {
  // The driver raised DTR and RTS when it opened the port.
  EXPECT_FALSE(PinHigh("O5")) << "RTS asserted pulls Output5 low";
  EXPECT_TRUE(PinHigh("O4")) << "DTR asserted leaves Output4 released";
  // In the modem control register bit 0x02 is RTS and 0x01 is DTR. They are dropped one at a time,
  // and the two outputs react in opposite ways.
  SetRegisterBits(kModemControl, 0x02, false);
  SetRegisterBits(kModemControl, 0x01, false);
  EXPECT_TRUE(PinHigh("O5"));
  EXPECT_FALSE(PinHigh("O4")) << "DTR dropped pulls Output4 low";
  EXPECT_TRUE(PinHigh("O3"));
  // Bit 0x40 of the line control register holds a break on the transmit line until it is cleared.
  SetRegisterBits(kLineControl, 0x40, true);
  EXPECT_FALSE(PinHigh("O3")) << "a break pulls Output3 low";
  SetRegisterBits(kLineControl, 0x40, false);
  EXPECT_TRUE(PinHigh("O3"));

  struct LineCommand {
    std::uint8_t code;
    const char* pin;
    bool high;
  };
  // Both lines are pulled low before they are released, so each expected high is a real change and
  // not the level left from the start.
  for (const LineCommand c : {LineCommand{0x1E, "O1", false}, LineCommand{0x1A, "O2", false},
                              LineCommand{0x1F, "O1", true}, LineCommand{0x1B, "O2", true}}) {
    SCOPED_TRACE(c.code);
    const std::vector<std::uint8_t> reply = Exchange(Command(c.code));
    ASSERT_EQ(reply.size(), 8u);
    EXPECT_EQ(reply[1], 0x12);
    EXPECT_EQ(PinHigh(c.pin), c.high);
  }
}

TEST_F(SerialProgrammerBoxTest, CtsIsAssertedWhileTheAdaptersInputLineIsLow) {
  // Bit 0x10 of the modem status register is CTS. The lambda reads the port anew on each call, so
  // it shows the level at that moment.
  auto cts = [&] { return (pc_.KernelPorts().In8(kModemStatus) & 0x10) != 0; };
  EXPECT_FALSE(cts());
  pc_.Bus().WithBusHeld([&] { probe_->Pull("IN", true, pc_.Clock().Now()); });
  EXPECT_TRUE(cts()) << "seen at the next look, with no other event on the line";
  pc_.Bus().WithBusHeld([&] { probe_->Pull("IN", false, pc_.Clock().Now()); });
  EXPECT_FALSE(cts());
}

TEST_F(SerialProgrammerBoxTest, ItsSocketHasSupplyWhileItIsOnTheLine) {
  EXPECT_TRUE(pc_.Bus().WithBusHeld([&] { return box_.Unit().Supplied(); }));
  pc_.FindUart("COM2")->Connect(nullptr);
  EXPECT_FALSE(pc_.Bus().WithBusHeld([&] { return box_.Unit().Supplied(); }));
}

TEST(SerialProgrammerBoxFaults, SilentShortAndWrongAcknowledgeReplies) {
  // The acknowledged field is compared only when at least two bytes came back, so its value does
  // not matter for the silent case.
  struct Case {
    Fault fault;
    std::size_t length;
    bool acknowledged;
  };
  for (const Case c : {Case{Fault::ProgrammerSilent, 0, false}, Case{Fault::ProgrammerShort, 7, true},
                       Case{Fault::ProgrammerBadAck, 8, false}}) {
    SCOPED_TRACE(RowOf(c.fault).name);
    // Each case gets its own PC, fault hooks and box. The fixture is not used because its box is
    // built with hooks that carry no fault plan.
    simpc::SimPc pc{simpc::SimPcConfig{}};
    FaultHooks faults(FaultPlan{1, {{c.fault, 1.0}}});
    SerialProgrammerBox box(*FindAdapter("i2c"), faults, {1, 0, 0, 0});
    pc.FindUart("COM2")->Connect(&box);
    const FileHandle handle = pc.Files().Open("COM2");
    SerialState state;
    pc.Serial().GetState(handle, &state);
    state.baudRate = SerialProgrammerBox::kBaud;
    pc.Serial().SetState(handle, state);
    pc.Serial().SetTimeouts(handle, SerialTimeouts{10, 10, 10, 1, 1});
    const Frame identify = Command(0x1C, {0x00, 0xFC, 0xFF, 0x00, 0x00});
    std::uint32_t moved = 0;
    pc.Serial().Write(handle, identify.data(), 9, &moved);
    std::array<std::uint8_t, 8> reply{};
    pc.Serial().Read(handle, reply.data(), 8, &moved);
    EXPECT_EQ(moved, c.length);
    // The buffer is zeroed beforehand, so without this guard a silent box would be judged by a
    // byte it never sent.
    if (moved >= 2) {
      EXPECT_EQ(reply[1] == 0x12, c.acknowledged);
    }
    pc.Files().Close(handle);
    // The box is destroyed before the PC at the end of each pass, so it must be off the line by
    // then.
    pc.FindUart("COM2")->Connect(nullptr);
  }
}

}  // namespace
}  // namespace tormix::bench
