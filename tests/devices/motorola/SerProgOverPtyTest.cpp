// The serial programmer link on a Linux backend whose COM1 is a pty, with the bench's
// programmer box on the pty's far end: the frames go out through the UART register bridge
// onto termios writes, the replies come back through the system read, as on a USB serial
// adapter. Nothing here measures time; the link's own time-outs decide.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "bench/adapter/PlugInAdapters.h"
#include "bench/serial/SerialProgrammerBox.h"
#include "devices/motorola/serprog.h"
#include "platform/MemoryRegistry.h"
#include "platform/linux/LinuxBackends.h"
#include "ports/ComPort.h"
#include "ports/PortSettingsStore.h"
#include "session/Session.h"
#include "tests/support/PtySerialBridge.h"
#include "tests/support/RecordingDialogs.h"

namespace tormix {
namespace {

constexpr std::uint16_t kCom1 = 0x3F8;
using Frame = std::array<std::uint8_t, 9>;

// Port instructions that reach no hardware: the UART's registers go to the bridge while
// the tty is open, and the clock reads of the delay loop find nothing.
class NoHardware : public linuxpc::PortInstructions {
 public:
  int Permit(std::uint16_t, std::uint16_t, bool) override { return 0; }
  std::uint8_t In(std::uint16_t) override { return 0xFF; }
  void Out(std::uint16_t, std::uint8_t) override {}
};

// The box on the pty and a session on the direct backend whose COM1 is the pty's slave.
class PtyBench {
 public:
  explicit PtyBench(bench::FaultPlan faults)
      : faults_(std::move(faults)), box_(*bench::FindAdapter("i2c"), faults_, {3, 2, 1, 0}), bridge_(box_) {
    if (!bridge_.Ready()) return;
    BackendOptions options;
    options.name = "direct";
    options.devicePaths["COM1"] = bridge_.SlavePath();
    session_ = std::make_unique<Session>(linuxpc::CreateDirectBackend(options, instructions_), settings_, dialogs_);
    session_->portSettings.ComPort = "COM1";
    session_->portSettings.ComPortAddress = kCom1;
    UsePortSettings(*session_);
    SetComRegisters(*session_, kCom1);
  }
  ~PtyBench() {
    if (session_) CloseComPort(*session_);
  }

  bool Ready() const { return session_ != nullptr; }
  Session& S() { return *session_; }
  RecordingDialogs& Dialogs() { return dialogs_; }
  std::deque<Frame> FramesHeard() {
    return bridge_.WithPeerHeld([&] { return box_.Frames(); });
  }

 private:
  bench::FaultHooks faults_;
  bench::SerialProgrammerBox box_;
  fixtures::PtySerialBridge bridge_;
  NoHardware instructions_;
  MemoryRegistry settings_;
  RecordingDialogs dialogs_;
  std::unique_ptr<Session> session_;
};

TEST(SerProgOverPty, FindsTheBoxThroughTermiosAndKeepsThePortAt38400) {
  PtyBench link({});
  if (!link.Ready()) GTEST_SKIP() << "no pty on this machine";
  ASSERT_TRUE(SerProgFind(link.S())) << ::testing::PrintToString(link.Dialogs().Texts());
  EXPECT_EQ(link.S().SerProgVersion, "3.2.1.0");
  EXPECT_TRUE(link.Dialogs().Texts().empty());
  const std::deque<Frame> frames = link.FramesHeard();
  ASSERT_EQ(frames.size(), 2u) << "identify and version, each heard whole at the box's 38400 baud";
  EXPECT_EQ(frames[0], (Frame{0x55, 0x75, 0x1C, 0x00, 0xFC, 0xFF, 0x00, 0x00, 0x8C}));
  EXPECT_EQ(frames[1], (Frame{0x55, 0x75, 0x15, 0x00, 0x00, 0x00, 0x00, 0x00, 0x8A}));

  ASSERT_NE(link.S().Com.ComHandle, kInvalidFileHandle) << "the port stays open for the caller";
  SerialState state;
  ASSERT_TRUE(link.S().SerialApi().GetState(link.S().Com.ComHandle, &state));
  EXPECT_EQ(state.baudRate, 38400u);

  // The link keeps no state: a second find opens the port again and finds the box again.
  ASSERT_TRUE(SerProgFind(link.S()));
  EXPECT_EQ(link.FramesHeard().size(), 4u);
}

TEST(SerProgOverPty, ABoxThatAnswersWrongIsNotFoundAndThePortIsClosed) {
  for (const char* fault : {"programmer-silent", "programmer-short", "programmer-bad-ack"}) {
    SCOPED_TRACE(fault);
    PtyBench link({1, {{bench::FindFault(fault)->fault, 1.0}}});
    if (!link.Ready()) GTEST_SKIP() << "no pty on this machine";
    EXPECT_FALSE(SerProgFind(link.S()));
    EXPECT_EQ(link.Dialogs().Texts(), (std::vector<std::string>{"Tormix Serial Programmer not found!"}));
    EXPECT_EQ(link.S().Com.ComHandle, kInvalidFileHandle);
    EXPECT_EQ(link.FramesHeard().size(), 1u) << "the identify frame, then nothing more";
  }
}

}  // namespace
}  // namespace tormix
