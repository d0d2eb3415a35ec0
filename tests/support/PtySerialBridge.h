#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/simpc/SerialPeer.h"

namespace tormix::fixtures {

// A bench peer on the far end of a Linux pty, in real time: the program opens the pty's
// slave as its serial port (through termios, as it would a USB adapter), and a thread of
// the bridge carries the bytes between the pty's master and the peer. The peer's clock is
// the monotonic clock, in ns since the bridge began.
//
// A pty has no line: a character from the program is framed at the rate the program set on
// the slave, and begins when the bridge reads it, or right after the one before it where
// that one ended less than 200 ms earlier: how far apart a program's writes reach a pty
// depends on the scheduler of a busy machine more than on the program, and a peer that
// ends a frame at a pause would drop frames at random. A character the peer sends is
// handed to the pty when it begins, with every character queued back to back behind it in
// the same write, so that a late wake-up of the thread cannot open a gap inside a reply
// that the program would take for its end. A pty has no modem lines and carries no break:
// the peer sees DTR, RTS and break released, and its status lines and breaks go nowhere.
class PtySerialBridge : private simpc::SerialPeerLine {
 public:
  // Opens the pty and puts `peer` on its line; Ready() tells whether that worked.
  explicit PtySerialBridge(simpc::SerialPeer& peer);
  ~PtySerialBridge() override;
  PtySerialBridge(const PtySerialBridge&) = delete;
  PtySerialBridge& operator=(const PtySerialBridge&) = delete;

  bool Ready() const { return master_ >= 0; }
  // The device the program opens.
  const std::string& SlavePath() const { return slavePath_; }
  // Runs `look` with the peer held, as its callbacks are; for reading its state.
  template <typename Look>
  auto WithPeerHeld(Look look) {
    std::lock_guard<std::mutex> hold(lock_);
    return look();
  }

 private:
  struct Outgoing {
    std::uint8_t data;
    simpc::VirtualTime start;
    simpc::VirtualTime end;
  };

  void SendCharacter(std::uint8_t data, const simpc::SerialFrame& frame, simpc::VirtualTime start) override;
  void SetBreak(bool, simpc::VirtualTime) override {}
  void SetStatusLines(std::uint8_t, simpc::VirtualTime) override {}
  std::uint8_t ControlLines() const override { return 0; }
  simpc::SerialFrame PcFrame() const override;

  void Run();
  simpc::VirtualTime Now() const;
  // Lock held: hands the pty the train of characters that has begun, if any.
  void SendDue(simpc::VirtualTime now);
  // Lock held: how long the thread may wait for the program, in ms.
  int WaitMs(simpc::VirtualTime now) const;

  simpc::SerialPeer& peer_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  int master_ = -1;
  std::string slavePath_;
  std::mutex lock_;
  std::deque<Outgoing> outgoing_;            // lock held
  simpc::VirtualTime programLineFree_ = 0;  // when the program's last character ended
  simpc::VirtualTime peerLineFree_ = 0;     // when the peer's last character ends
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace tormix::fixtures
