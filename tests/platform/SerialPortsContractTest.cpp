// One suite for every implementation of the serial API: the bench's UART with its driver,
// and termios on a Linux pty whose master side plays the far end of the line.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/LinuxFiles.h"
#include "platform/linux/LinuxSerialPorts.h"
#include "platform/simpc/SimPc.h"

namespace tormix {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint64_t kMs = 1'000'000;

// A serial port with something on the far end of its line.
class SerialEnd {
 public:
  virtual ~SerialEnd() = default;
  virtual Files& FileSystem() = 0;
  virtual SerialPorts& Api() = 0;
  virtual std::string NotSerialName() = 0;  // a device that opens but is no serial port
  virtual void FarEndSend(const Bytes& bytes) = 0;
  virtual Bytes FarEndReceive(std::size_t count) = 0;
  virtual std::uint64_t NowNs() = 0;  // the clock the port's time-outs run on
  virtual void Pass(std::uint64_t ns) = 0;  // lets that clock and the line run on
  // True where that clock is the simulated PC's: only there are the time-outs' lengths
  // checked, since a test never depends on how a loaded machine schedules it.
  virtual bool VirtualClock() = 0;
  // Whether the port keeps the data bits and parity it is given (a pty has no line and
  // stays at 8 data bits without parity).
  virtual bool KeepsFrame() = 0;
};

// The bench: COM1's UART, a peer that follows the PC's rate, virtual time under fast pacing.
class BenchEnd : public SerialEnd {
 public:
  BenchEnd() : pc_(simpc::SimPcConfig{}) { pc_.FindUart("COM1")->Connect(&peer_); }
  ~BenchEnd() override { pc_.FindUart("COM1")->Connect(nullptr); }
  Files& FileSystem() override { return pc_.Files(); }
  SerialPorts& Api() override { return pc_.Serial(); }
  std::string NotSerialName() override { return "LPT1"; }
  void FarEndSend(const Bytes& bytes) override {
    pc_.Bus().WithBusHeld([&] {
      for (std::uint8_t byte : bytes) peer_.line->SendCharacter(byte, peer_.line->PcFrame(), pc_.Clock().Now());
    });
  }
  Bytes FarEndReceive(std::size_t count) override {
    // Let the line run until the characters have gone out (or nothing moves any more).
    for (int steps = 0; peer_.received.size() < count && steps < 100'000; ++steps) {
      const bool moved = pc_.Bus().WithBusHeld([&] {
        auto next = pc_.FindUart("COM1")->NextEvent();
        if (next) pc_.Bus().AdvanceHeldClockTo(*next);
        return next.has_value();
      });
      if (!moved) break;
    }
    Bytes taken(peer_.received.begin(), peer_.received.end());
    peer_.received.clear();
    return taken;
  }
  std::uint64_t NowNs() override { return pc_.Clock().Now(); }
  void Pass(std::uint64_t ns) override {
    pc_.Bus().WithBusHeld([&] { pc_.Bus().AdvanceHeldClockTo(pc_.Clock().Now() + ns); });
  }
  bool VirtualClock() override { return true; }
  bool KeepsFrame() override { return true; }

 private:
  struct Peer : simpc::SerialPeer {
    simpc::SerialPeerLine* line = nullptr;
    Bytes received;
    void Connected(simpc::SerialPeerLine& l, simpc::VirtualTime) override { line = &l; }
    void Disconnected(simpc::VirtualTime) override { line = nullptr; }
    void CharacterFromPc(const simpc::SerialCharacter& c, simpc::VirtualTime) override { received.push_back(c.data); }
    void ControlLinesChanged(std::uint8_t, simpc::VirtualTime) override {}
  };
  simpc::SimPc pc_;
  Peer peer_;
};

// Linux: "COM1" leads to a pty's slave; the test holds the master.
class PtyEnd : public SerialEnd {
 public:
  PtyEnd() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const char* slave = ptsname(master_);
    if (!slave) return;
    files_.SetDevicePath("COM1", slave);
    files_.SetDevicePath("LPT1", "/dev/null");
  }
  ~PtyEnd() override {
    if (master_ >= 0) close(master_);
  }
  bool Ready() const { return master_ >= 0; }
  Files& FileSystem() override { return files_; }
  SerialPorts& Api() override { return serial_; }
  std::string NotSerialName() override { return "LPT1"; }
  void FarEndSend(const Bytes& bytes) override {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  Bytes FarEndReceive(std::size_t count) override {
    Bytes taken;
    const std::uint64_t giveUp = NowNs() + 2000 * kMs;
    while (taken.size() < count && NowNs() < giveUp) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      std::uint8_t buffer[64];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got > 0) taken.insert(taken.end(), buffer, buffer + got);
    }
    return taken;
  }
  std::uint64_t NowNs() override {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
  }
  void Pass(std::uint64_t ns) override { usleep(static_cast<useconds_t>(ns / 1000)); }
  bool VirtualClock() override { return false; }
  bool KeepsFrame() override { return false; }

 private:
  int master_ = -1;
  linuxpc::LinuxFiles files_;
  linuxpc::LinuxSerialPorts serial_{files_};
};

struct Implementation {
  const char* name;
  std::function<std::unique_ptr<SerialEnd>()> make;
};
void PrintTo(const Implementation& implementation, std::ostream* out) { *out << implementation.name; }

class SerialPortsContract : public ::testing::TestWithParam<Implementation> {
 protected:
  void SetUp() override {
    end_ = GetParam().make();
    if (!end_) GTEST_SKIP() << "no pty on this machine";
    handle_ = end_->FileSystem().Open("COM1");
    ASSERT_NE(handle_, kInvalidFileHandle);
    SerialState state;
    ASSERT_TRUE(Api().GetState(handle_, &state));
    state.baudRate = 115200;
    state.byteSize = 8;
    state.parity = serial::kNoParity;
    state.stopBits = serial::kOneStopBit;
    ASSERT_TRUE(Api().SetState(handle_, state));
  }
  void TearDown() override {
    if (end_ && handle_ != kInvalidFileHandle) end_->FileSystem().Close(handle_);
  }
  SerialPorts& Api() { return end_->Api(); }
  // Reads up to `size` bytes under `timeouts`, noting how long the read took.
  Bytes Read(std::uint32_t size, const SerialTimeouts& timeouts, std::uint64_t* tookNs = nullptr) {
    EXPECT_TRUE(Api().SetTimeouts(handle_, timeouts));
    Bytes buffer(size);
    std::uint32_t got = 99;
    const std::uint64_t start = end_->NowNs();
    EXPECT_TRUE(Api().Read(handle_, buffer.data(), size, &got));
    if (tookNs) *tookNs = end_->NowNs() - start;
    buffer.resize(got);
    return buffer;
  }

  std::unique_ptr<SerialEnd> end_;
  FileHandle handle_ = kInvalidFileHandle;
};

TEST_P(SerialPortsContract, StateRoundTripsAndAFrameThePortCannotTakeIsRefused) {
  const SerialState wanted{38400, 7, serial::kEvenParity, serial::kTwoStopBits, RtsControl::Disable};
  ASSERT_TRUE(Api().SetState(handle_, wanted));
  SerialState state;
  ASSERT_TRUE(Api().GetState(handle_, &state));
  EXPECT_EQ(state.baudRate, 38400u);
  EXPECT_EQ(state.rtsControl, RtsControl::Disable);
  if (end_->KeepsFrame()) {
    EXPECT_EQ(state.byteSize, 7);
    EXPECT_EQ(state.parity, serial::kEvenParity);
    EXPECT_EQ(state.stopBits, serial::kTwoStopBits);
  }

  const SerialState refused[] = {
      {9600, 5, serial::kNoParity, serial::kTwoStopBits, RtsControl::Enable},
      {9600, 8, serial::kNoParity, serial::kOne5StopBits, RtsControl::Enable},
      {9600, 9, serial::kNoParity, serial::kOneStopBit, RtsControl::Enable},
      {9600, 8, 5, serial::kOneStopBit, RtsControl::Enable},
      {0, 8, serial::kNoParity, serial::kOneStopBit, RtsControl::Enable},
  };
  for (const SerialState& bad : refused) {
    EXPECT_FALSE(Api().SetState(handle_, bad));
    EXPECT_EQ(Api().LastError(), syserror::kInvalidParameter);
  }
  ASSERT_TRUE(Api().GetState(handle_, &state));
  EXPECT_EQ(state.baudRate, 38400u) << "a refused state changes nothing";

  const SerialState fiveBits{1200, 5, serial::kMarkParity, serial::kOne5StopBits, RtsControl::Enable};
  ASSERT_TRUE(Api().SetState(handle_, fiveBits));
  ASSERT_TRUE(Api().GetState(handle_, &state));
  EXPECT_EQ(state.baudRate, 1200u);
  if (end_->KeepsFrame()) {
    EXPECT_EQ(state.byteSize, 5);
    EXPECT_EQ(state.parity, serial::kMarkParity);
    EXPECT_EQ(state.stopBits, serial::kOne5StopBits);
  }
}

TEST_P(SerialPortsContract, BytesGoBothWays) {
  const SerialTimeouts timeouts{0, 0, 1000, 0, 1000};
  ASSERT_TRUE(Api().SetTimeouts(handle_, timeouts));
  SerialTimeouts back;
  ASSERT_TRUE(Api().GetTimeouts(handle_, &back));
  EXPECT_EQ(back.readTotalConstant, 1000u);
  EXPECT_EQ(back.writeTotalConstant, 1000u);

  const Bytes hello{'h', 'e', 'l', 'l', 'o', 0x00, 0xFF, '\r', '\n', 0x11, 0x13};
  std::uint32_t sent = 0;
  ASSERT_TRUE(Api().Write(handle_, hello.data(), static_cast<std::uint32_t>(hello.size()), &sent));
  EXPECT_EQ(sent, hello.size());
  EXPECT_EQ(end_->FarEndReceive(hello.size()), hello) << "every byte as it is: the line is raw";

  const Bytes reply{0x03, 0x04, '\n', 0x7F, 0x80};
  end_->FarEndSend(reply);
  EXPECT_EQ(Read(static_cast<std::uint32_t>(reply.size()), timeouts), reply);
}

TEST_P(SerialPortsContract, ReadsEndByTheirTimeouts) {
  std::uint64_t took = 0;
  // How long a read took, on the simulated PC's clock: from `atLeast` to a few characters'
  // time at 115200 baud more.
  const auto tookFrom = [&](std::uint64_t atLeast) {
    if (!end_->VirtualClock()) return;
    EXPECT_GE(took, atLeast);
    EXPECT_LT(took, atLeast + kMs);
  };
  // A total limit with nothing coming: no bytes, no failure, after the limit.
  EXPECT_TRUE(Read(4, {0, 10, 20, 0, 0}, &took).empty());
  tookFrom(60 * kMs);

  // Only an interval limit: the read waits for the first byte, then ends at a gap.
  end_->FarEndSend({1, 2});
  EXPECT_EQ(Read(10, {30, 0, 0, 0, 0}, &took), (Bytes{1, 2}));
  tookFrom(30 * kMs);

  // "Return at once" with nothing there, then with bytes there.
  const SerialTimeouts atOnce{serial::kMaxTimeout, 0, 0, 0, 0};
  EXPECT_TRUE(Read(4, atOnce, &took).empty());
  tookFrom(0);
  end_->FarEndSend({8, 9});
  end_->Pass(50 * kMs);
  EXPECT_EQ(Read(4, atOnce, &took), (Bytes{8, 9}));
  tookFrom(0);

  // "Return on the first byte", giving up after the constant.
  EXPECT_TRUE(Read(4, {serial::kMaxTimeout, serial::kMaxTimeout, 40, 0, 0}, &took).empty());
  if (end_->VirtualClock()) {
    EXPECT_GE(took, 40 * kMs);
  }
  end_->FarEndSend({5});
  EXPECT_EQ(Read(4, {serial::kMaxTimeout, serial::kMaxTimeout, 5000, 0, 0}, &took), (Bytes{5}));
  tookFrom(0);
}

TEST_P(SerialPortsContract, HandlesThatAreNoOpenSerialPortAreRefused) {
  EXPECT_EQ(end_->FileSystem().Open("COM1"), kInvalidFileHandle) << "no sharing";
  EXPECT_EQ(end_->FileSystem().LastError(), syserror::kAccessDenied);

  SerialState state;
  std::uint8_t byte = 0;
  std::uint32_t got = 0;
  EXPECT_FALSE(Api().GetState(0x7777, &state));
  EXPECT_EQ(Api().LastError(), syserror::kInvalidHandle);
  EXPECT_FALSE(Api().Read(kInvalidFileHandle, &byte, 1, &got));
  EXPECT_EQ(Api().LastError(), syserror::kInvalidHandle);

  const FileHandle other = end_->FileSystem().Open(end_->NotSerialName());
  ASSERT_NE(other, kInvalidFileHandle);
  EXPECT_FALSE(Api().SetTimeouts(other, {}));
  EXPECT_EQ(Api().LastError(), syserror::kInvalidFunction);
  end_->FileSystem().Close(other);

  ASSERT_TRUE(end_->FileSystem().Close(handle_));
  EXPECT_FALSE(Api().Write(handle_, &byte, 1, &got));
  EXPECT_EQ(Api().LastError(), syserror::kInvalidHandle);
  handle_ = kInvalidFileHandle;
}

INSTANTIATE_TEST_SUITE_P(
    Implementations, SerialPortsContract,
    ::testing::Values(Implementation{"Bench", [] { return std::unique_ptr<SerialEnd>(new BenchEnd); }},
                      Implementation{"Pty",
                                     []() -> std::unique_ptr<SerialEnd> {
                                       auto pty = std::make_unique<PtyEnd>();
                                       if (!pty->Ready()) return nullptr;
                                       return pty;
                                     }}),
    [](const ::testing::TestParamInfo<Implementation>& which) { return std::string(which.param.name); });

}  // namespace
}  // namespace tormix
