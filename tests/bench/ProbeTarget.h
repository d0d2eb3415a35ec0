#pragma once

#include <string>
#include <vector>

#include "bench/target/Target.h"

namespace tormix::bench {

// A target that records what the socket tells it and pulls a pin when the test says so.
class ProbeTarget : public Target {
 public:
  struct Event {
    std::string what;  // "SCL=0", "power=1", "removed"
    simpc::VirtualTime at;
    bool operator==(const Event&) const = default;
  };

  explicit ProbeTarget(std::vector<std::string> pins = {"SCL", "SDA", "WP"}) : pins_(std::move(pins)) {}

  void Inserted(Socket& socket) override {
    socket_ = &socket;
    for (const std::string& pin : pins_) {
      const LineId line = socket.FindLine(pin);
      if (line == kNoLine) continue;
      if (names_.size() <= line) names_.resize(line + 1u);
      names_[line] = pin;
    }
  }
  void Removed() override { events.push_back({"removed", 0}); }
  void SupplyChanged(bool on, simpc::VirtualTime now) override {
    events.push_back({std::string("power=") + (on ? "1" : "0"), now});
  }
  void LineChanged(LineId line, bool high, simpc::VirtualTime now) override {
    events.push_back({names_.at(line) + "=" + (high ? "1" : "0"), now});
  }

  // Pulls (or releases) the pin through the socket, as a chip's output would.
  void Pull(const std::string& pin, bool low, simpc::VirtualTime now) { socket_->Drive(socket_->FindLine(pin), !low, now); }
  Socket& Where() { return *socket_; }
  std::vector<Event> events;

 private:
  std::vector<std::string> pins_;
  Socket* socket_ = nullptr;
  std::vector<std::string> names_;  // by line
};

}  // namespace tormix::bench
