#include "tests/support/PtySerialBridge.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/linux/LinuxSerialSpeed.h"

namespace tormix::fixtures {

namespace {

// How long the thread waits for the program at most before it looks whether it should stop.
constexpr int kLookMs = 20;
constexpr simpc::VirtualTime kNsPerMs = 1'000'000;
// A pause between the program's writes shorter than this is the scheduler's, not the
// program's: on a busy machine a thread that polls a register between two bytes can lose
// the processor for tens of milliseconds.
constexpr simpc::VirtualTime kSchedulerPause = 200 * kNsPerMs;

}  // namespace

PtySerialBridge::PtySerialBridge(simpc::SerialPeer& peer) : peer_(peer) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char path[128];
  if (master < 0) return;
  if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, path, sizeof path) != 0) {
    close(master);
    return;
  }
  master_ = master;
  slavePath_ = path;
  {
    std::lock_guard<std::mutex> hold(lock_);
    programLineFree_ = Now();
    peer_.Connected(*this, programLineFree_);
  }
  thread_ = std::thread([this] { Run(); });
}

PtySerialBridge::~PtySerialBridge() {
  if (master_ < 0) return;
  stopping_ = true;
  thread_.join();
  {
    std::lock_guard<std::mutex> hold(lock_);
    peer_.Disconnected(Now());
  }
  close(master_);
}

simpc::VirtualTime PtySerialBridge::Now() const {
  using namespace std::chrono;
  return static_cast<simpc::VirtualTime>(duration_cast<nanoseconds>(steady_clock::now() - start_).count());
}

simpc::SerialFrame PtySerialBridge::PcFrame() const {
  // The master's termios requests reach the slave's settings: the rate the program set.
  std::uint32_t baud = 0;
  if (!linuxpc::GetLineSpeed(master_, &baud) || baud == 0) baud = 9600;
  return simpc::SerialFrame::ForBaud(baud);
}

void PtySerialBridge::SendCharacter(std::uint8_t data, const simpc::SerialFrame& frame, simpc::VirtualTime start) {
  start = std::max(start, peerLineFree_);
  peerLineFree_ = start + frame.Length();
  outgoing_.push_back({data, start, peerLineFree_});
}

void PtySerialBridge::SendDue(simpc::VirtualTime now) {
  if (outgoing_.empty() || outgoing_.front().start > now) return;
  std::vector<std::uint8_t> train{outgoing_.front().data};
  simpc::VirtualTime end = outgoing_.front().end;
  outgoing_.pop_front();
  while (!outgoing_.empty() && outgoing_.front().start <= end) {
    train.push_back(outgoing_.front().data);
    end = outgoing_.front().end;
    outgoing_.pop_front();
  }
  // With the slave closed nobody hears the line, and the characters are gone.
  (void)!write(master_, train.data(), train.size());
}

int PtySerialBridge::WaitMs(simpc::VirtualTime now) const {
  if (outgoing_.empty()) return kLookMs;
  const simpc::VirtualTime start = outgoing_.front().start;
  if (start <= now) return 0;
  return static_cast<int>(std::min<simpc::VirtualTime>((start - now + kNsPerMs - 1) / kNsPerMs, kLookMs));
}

void PtySerialBridge::Run() {
  while (!stopping_) {
    int wait = 0;
    {
      std::lock_guard<std::mutex> hold(lock_);
      wait = WaitMs(Now());
    }
    pollfd ready{master_, POLLIN, 0};
    std::uint8_t bytes[256];
    ssize_t count = 0;
    if (poll(&ready, 1, wait) > 0) {
      if (ready.revents & POLLIN) count = read(master_, bytes, sizeof bytes);
      // The slave is closed (a hang-up, which poll reports at once): wait for the next open.
      if (count <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::lock_guard<std::mutex> hold(lock_);
    const simpc::VirtualTime now = Now();
    const simpc::SerialFrame frame = PcFrame();
    for (ssize_t i = 0; i < count; ++i) {
      const simpc::VirtualTime start = now < programLineFree_ + kSchedulerPause ? programLineFree_ : now;
      const simpc::SerialCharacter character{bytes[i], frame, start};
      programLineFree_ = character.End();
      peer_.CharacterFromPc(character, character.start);
    }
    SendDue(now);
  }
}

}  // namespace tormix::fixtures
