// The serial programmer link against the bench's programmer box on COM2, and against a
// scripted peer where the test needs replies the box would never give.
#include "devices/motorola/serprog.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "devices/eeprom/i2c.h"
#include "devices/programmer.h"
#include "ports/ComPort.h"
#include "ports/Delays.h"
#include "tests/support/BenchSession.h"

namespace tormix {
namespace {

// The base of COM2's UART registers; DtrOn adds 4 to reach the modem control register.
constexpr std::uint16_t kCom2 = 0x2F8;

using Bytes = std::vector<std::uint8_t>;

// Answers every whole 9-byte frame it hears at 38400 baud with the next scripted reply
// (nothing once the script is used up), and notes whether DTR was ever raised.
class ScriptedPeer : public simpc::SerialPeer {
 public:
  // One entry is used up per frame heard, front first. An empty entry uses up its frame and sends
  // nothing.
  std::deque<Bytes> replies;
  bool dtrSeen = false;

  void Connected(simpc::SerialPeerLine& line, simpc::VirtualTime) override {
    line_ = &line;
    // Looks at the lines as they stand, so a DTR raised before the peer was plugged in is noted
    // too.
    dtrSeen = dtrSeen || (line.ControlLines() & simpc::serialline::kDtr) != 0;
  }
  void Disconnected(simpc::VirtualTime) override { line_ = nullptr; }
  void ControlLinesChanged(std::uint8_t lines, simpc::VirtualTime) override {
    dtrSeen = dtrSeen || (lines & simpc::serialline::kDtr) != 0;
  }
  void CharacterFromPc(const simpc::SerialCharacter& character, simpc::VirtualTime) override {
    // The order of the tests matters: a character that does not start at 38400 baud is not
    // counted, while one that does counts even with the script used up. Frames are told apart by
    // count alone, so the 9th, 18th and 27th characters each draw a reply, whatever the bytes are.
    if (!simpc::SampleCharacter(character, frame_).started || ++heard_ % 9 != 0 || replies.empty()) return;
    // The reply is timed from the end of the frame's last character, so it cannot overlap the
    // frame it answers.
    for (const std::uint8_t byte : replies.front()) line_->SendCharacter(byte, frame_, character.End());
    replies.pop_front();
  }

 private:
  simpc::SerialPeerLine* line_ = nullptr;
  simpc::SerialFrame frame_ = simpc::SerialFrame::ForBaud(38400);
  // Runs on when a new script is set, so a script has to start on a frame boundary or its replies
  // come in the middle of a frame.
  unsigned heard_ = 0;
};

class SerProgTest : public ::testing::Test {
 protected:
  // Builds a new bench with the box on COM2 and points the session at that port. The text in more
  // is appended to the profile as further lines, each ending in a newline.
  void SetUpBench(const std::string& more = {}) {
    bench_ = fixtures::BenchSession::WithProfile(
        "serial-programmer = COM2\nserial-programmer-version = 2.1.0.3\nadapter = i2c\nsocket = auto\n" + more);
    S().portSettings.ComPort = "COM2";
    S().portSettings.ComPortAddress = kCom2;
    SetComRegisters(S(), kCom2);
  }
  Session& S() { return bench_->session(); }
  bench::SerialProgrammerBox& Box() { return *bench_->backend().SerialProgrammer(); }
  // Bit 0 of the modem control register is DTR. It is read from the simulated PC and not through
  // the session's open port, so it can be checked after the port is closed.
  bool DtrOn() { return (bench_->pc().KernelPorts().In8(kCom2 + 4) & 0x01) != 0; }
  // Puts a scripted peer on COM2 in place of the box.
  ScriptedPeer& Script(std::deque<Bytes> replies) {
    peer_.replies = std::move(replies);
    bench_->pc().FindUart("COM2")->Connect(&peer_);
    return peer_;
  }
  void TearDown() override {
    // peer_ is declared after bench_ and so is destroyed first. Putting the box back keeps the
    // UART from holding a pointer to a peer that is gone.
    if (bench_) bench_->pc().FindUart("COM2")->Connect(&Box());
  }

  std::unique_ptr<fixtures::BenchSession> bench_;
  ScriptedPeer peer_;
};

TEST_F(SerProgTest, ConnectSendsIdentifyThenVersionAndKeepsTheVersion) {
  SetUpBench();
  ASSERT_TRUE(SerProgConnect(S()));
  ASSERT_EQ(Box().Frames().size(), 2u);
  // The last byte is the low byte of the sum of the seven before it, without the leading 0x55:
  // 0x75 + 0x1C + 0xFC + 0xFF = 0x28C, which gives 0x8C. In the version frame 0x75 + 0x15 gives
  // 0x8A.
  EXPECT_EQ(Box().Frames()[0], (std::array<std::uint8_t, 9>{0x55, 0x75, 0x1C, 0x00, 0xFC, 0xFF, 0x00, 0x00, 0x8C}));
  EXPECT_EQ(Box().Frames()[1], (std::array<std::uint8_t, 9>{0x55, 0x75, 0x15, 0x00, 0x00, 0x00, 0x00, 0x00, 0x8A}));
  EXPECT_EQ(S().SerProgVersion, "2.1.0.3");
  EXPECT_NE(S().Com.ComHandle, kInvalidFileHandle) << "the port stays open for the caller";
  EXPECT_TRUE(DtrOn());
  EXPECT_TRUE(bench_->dialogs().Texts().empty());
}

TEST_F(SerProgTest, UnreadAnswersOfTheLineCommandsAreNeverTakenForTheNextAnswer) {
  SetUpBench();
  ASSERT_TRUE(SerProgConnect(S()));
  // Three answers due, more than one reply's worth, still on their way when the port is
  // opened again.
  for (int i = 0; i < 3; ++i) SerProgSend(S(), spcSetOutput1);
  // Emptied so that the text compared below can only come from the second connect.
  S().SerProgVersion.clear();
  ASSERT_TRUE(SerProgConnect(S()));
  EXPECT_EQ(S().SerProgVersion, "2.1.0.3");

  SerProgSend(S(), spcClearOutput1);
  SerProgSend(S(), spcSetOutput1);
  // At ten bits a character, eight bytes take about 2 ms at 38400 baud. The wait gives both line
  // commands' answers time to arrive and lie unread before the version is asked for.
  DelayMicroseconds(S(), 20'000);
  ASSERT_TRUE(SerProgCommand(S(), spcVersion));
  EXPECT_EQ(SerProgLink::Of(S()).Reply(3), 2) << "the version's own answer, not the line command's";
}

TEST_F(SerProgTest, AReplyCountsOnlyWhenAllEightBytesComeAndTheSecondIsTheAcknowledge) {
  SetUpBench();
  struct Case {
    Bytes reply;
    bool accepted;
  };
  // The rows vary the length, the second byte (0x12 is the acknowledge) and the bytes around it,
  // so that each rule shows on its own.
  const Case cases[] = {
      {{0x00, 0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, true},
      {{0xA7, 0x12, 0x3C, 0xFF, 0x01, 0x80, 0x7E, 0x00}, true},  // nothing else is looked at
      {{0x00, 0x12, 0x00, 0x00, 0x00, 0x00, 0x00}, false},        // seven bytes
      {{0x00, 0x13, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.reply));
    Script({c.reply});
    OpenComPort(S());
    // SerProgCommand is called here without SerProgConnect, so the test opens the port and sets
    // the line itself. That keeps each case to one frame and one reply.
    SetComState(S(), 38400, 8, serial::kNoParity, serial::kOneStopBit);
    EXPECT_EQ(SerProgCommand(S(), spcVersion), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(SerProgLink::Of(S()).Reply(3), c.reply[3]) << "the reply lands behind the frame's first byte";
    }
    CloseComPort(S());
  }
}

TEST_F(SerProgTest, ANotFoundProgrammerIsLeftWithDtrDroppedAndThePortClosed) {
  SetUpBench();
  Script({{0x00, 0x12, 0, 0, 0, 0, 0, 0}, {0x00, 0x12, 0, 0, 0, 0, 0}});  // identify answered, version short
  // The failure comes at the second step, when the port is open and the identify has been
  // answered, so the find has something to undo.
  EXPECT_FALSE(SerProgFind(S()));
  EXPECT_EQ(bench_->dialogs().Texts(), std::vector<std::string>{"Tormix Serial Programmer not found!"});
  EXPECT_EQ(S().Com.ComHandle, kInvalidFileHandle);
  EXPECT_FALSE(DtrOn());
}

TEST_F(SerProgTest, APortThatDoesNotOpenIsNeitherSetNorGivenDtr) {
  SetUpBench();
  // The empty script makes the peer a mere listener for DTR.
  ScriptedPeer& peer = Script({});
  // The port's name no longer matches the address kept beside it.
  S().portSettings.ComPort = "COM3";
  EXPECT_FALSE(SerProgConnect(S()));
  EXPECT_FALSE(peer.dtrSeen);
  EXPECT_EQ(bench_->dialogs().Texts(), std::vector<std::string>{"COM3 is not open! See Options Com Port."});
  EXPECT_FALSE(SerProgFind(S()));
  // Only the last text is compared, since the texts of the failed connect are still in the list.
  EXPECT_EQ(bench_->dialogs().Texts().back(), "Tormix Serial Programmer not found!");
}

TEST_F(SerProgTest, AFaultyProgrammerStartsNoSerialEepromOperation) {
  // One row of each family that drives its lines through the programmer (the socket
  // follows the device chosen).
  for (const char* device : {"24C02", "93C46", "93C66 x16", "25C040", "25C080"}) {
    for (const char* fault : {"programmer-silent", "programmer-short", "programmer-bad-ack"}) {
      SCOPED_TRACE(std::string(device) + ", " + fault);
      // A new bench for each pair of device and fault, so dialog texts and message lines start
      // empty and can be compared whole.
      SetUpBench(std::string("fault = ") + fault + " 1\n");
      S().portSettings.TormixSerialProgrammer = true;
      HexDocument image;
      TProgrammerFrame programmer(S());
      programmer.SetHexEdit(&image);
      // Goes straight to the table row, without the selector's two steps; the image is already set
      // by then.
      programmer.Dispatch(*FindRowByName(device));
      EXPECT_EQ(programmer.Front()->Perform(DeviceOperation::Read), OperationResult::Failed);
      EXPECT_EQ(bench_->dialogs().Texts(), std::vector<std::string>{"Tormix Serial Programmer not found!"});
      EXPECT_TRUE(S().Messages().Lines().empty()) << "no operation started";
      EXPECT_EQ(S().Com.ComHandle, kInvalidFileHandle);
    }
  }
}

TEST(SerProgParameters, TheBdmTables) {
  // The last byte halves each time the speed doubles: 0xC8, 0x64, 0x32 are 200, 100, 50. The other
  // bytes do not scale that simply.
  EXPECT_EQ(BdmSpeedParameters(4000), (SerProgParameters{0x00, 0x08, 0x02, 0x03, 0xC8}));
  EXPECT_EQ(BdmSpeedParameters(8000), (SerProgParameters{0x00, 0x04, 0x01, 0x01, 0x64}));
  EXPECT_EQ(BdmSpeedParameters(16000), (SerProgParameters{0x01, 0x00, 0x00, 0x00, 0x32}));
  EXPECT_FALSE(BdmSpeedParameters(12000)) << "a crystal without timing sends no spcBdmSpeed";
  // Background takes no operands, so the address and data passed in leave no trace in the
  // parameters.
  EXPECT_EQ(BdmParameters(BdmOpcode::Background, 0x1234, 0x5678), (SerProgParameters{0x90, 0, 0, 0, 0}));
  // The address goes low byte first, 0x1234 as 0x34 0x12. A byte write sends only the low half of
  // the data, 0x78, right behind it.
  EXPECT_EQ(BdmParameters(BdmOpcode::WriteByte, 0x1234, 0x5678), (SerProgParameters{0xC0, 0x34, 0x12, 0x78, 0}));
  // Word data goes high byte first, 0x56 then 0x78, the opposite of the address.
  EXPECT_EQ(BdmParameters(BdmOpcode::WriteWord, 0x1234, 0x5678), (SerProgParameters{0xC8, 0x34, 0x12, 0x56, 0x78}));
  EXPECT_EQ(BdmParameters(BdmOpcode::ReadByte, 0x0800), (SerProgParameters{0xE0, 0x00, 0x08, 0, 0}));
  // An odd address is passed on as it is, even for a word.
  EXPECT_EQ(BdmParameters(BdmOpcode::ReadWord, 0x0801), (SerProgParameters{0xE8, 0x01, 0x08, 0, 0}));
}

}  // namespace
}  // namespace tormix
