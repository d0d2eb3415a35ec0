#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bench/adapter/BaseUnit.h"
#include "tests/bench/ProbeTarget.h"
#include "tests/support/BenchSession.h"

namespace tormix::fixtures {

namespace detail {
// The probe, and the chip it listens beside (if any).
class Tap : public bench::ProbeTarget {
 public:
  Tap(std::vector<std::string> pins, std::unique_ptr<bench::Target> chip)
      : bench::ProbeTarget(std::move(pins)), chip_(std::move(chip)) {}
  void Inserted(bench::Socket& socket) override {
    ProbeTarget::Inserted(socket);
    if (chip_) chip_->Inserted(socket);
  }
  void SupplyChanged(bool on, simpc::VirtualTime now) override {
    ProbeTarget::SupplyChanged(on, now);
    if (chip_) chip_->SupplyChanged(on, now);
  }
  void LineChanged(bench::LineId line, bool high, simpc::VirtualTime now) override {
    ProbeTarget::LineChanged(line, high, now);
    if (chip_) chip_->LineChanged(line, high, now);
  }
  void Advance(simpc::VirtualTime now) override {
    if (chip_) chip_->Advance(now);
  }
  bench::ChipMemory* Memory() override { return chip_ ? chip_->Memory() : nullptr; }

 private:
  std::unique_ptr<bench::Target> chip_;
};
}  // namespace detail

// What went over a serial bus in the adapter's socket (the serial programmer box's when
// there is one), as a probe on the socket's lines heard it: for every selection (`select`
// at `selectedLevel`), the data line's level at each rising edge of the clock, as a string
// of 0s and 1s. A chip that sat in the socket stays on the lines beside the probe.
class SocketFrames {
 public:
  SocketFrames(BenchSession& bench, std::vector<std::string> pins, std::string select, bool selectedLevel,
               std::string clock, std::string data)
      : select_(select + "="), selected_(selectedLevel), clock_(clock + "="), data_(data + "=") {
    bench.pc().Bus().WithBusHeld([&] {
      bench::BaseUnit& unit = *bench.backend().SocketUnit();
      auto tap = std::make_unique<Tap>(std::move(pins), unit.Remove(bench.Now()));
      probe_ = tap.get();
      unit.Insert(std::move(tap), bench.Now());
    });
  }

  std::vector<std::string> Frames() const {
    std::vector<std::string> frames;
    bool selected = false;
    bool data = false;
    for (const bench::ProbeTarget::Event& event : probe_->events) {
      const bool high = !event.what.empty() && event.what.back() == '1';
      if (event.what.rfind(select_, 0) == 0) {
        selected = high == selected_;
        if (selected) frames.emplace_back();
      } else if (event.what.rfind(data_, 0) == 0) {
        data = high;
      } else if (event.what.rfind(clock_, 0) == 0 && high && selected) {
        frames.back() += data ? '1' : '0';
      }
    }
    return frames;
  }
  // The same as bytes in hexadecimal, for byte-wide buses ("06", "05 00").
  std::vector<std::string> Bytes() const {
    std::vector<std::string> out;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (const std::string& bits : Frames()) {
      std::string text;
      for (std::size_t i = 0; i + 8 <= bits.size(); i += 8) {
        const unsigned byte = static_cast<unsigned>(std::stoul(bits.substr(i, 8), nullptr, 2));
        if (!text.empty()) text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
      }
      out.push_back(text);
    }
    return out;
  }
  void Clear() { probe_->events.clear(); }

 private:
  using Tap = detail::Tap;
  Tap* probe_ = nullptr;
  std::string select_;
  bool selected_;
  std::string clock_;
  std::string data_;
};

}  // namespace tormix::fixtures
