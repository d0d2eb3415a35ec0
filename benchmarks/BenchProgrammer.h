#pragma once

#include <memory>
#include <string>

#include "bench/BenchBackend.h"
#include "devices/programmer.h"
#include "platform/MemoryRegistry.h"
#include "session/Session.h"
#include "tests/support/RecordingDialogs.h"

namespace tormix {

// The programmer panel on a bench of the 9x family (the program's own timing loops, no
// driver) with the profile's further lines, the printer port at 378h and the bench's
// calibration of 1 µs a bus access, over one image: what a device benchmark runs on.
class BenchProgrammer {
 public:
  explicit BenchProgrammer(const std::string& profileLines) {
    bench::BenchProfile profile = bench::ParseBenchProfile("family = 9x\n" + profileLines, "benchmark", ".");
    profile.pc.rtcStartUnixSeconds = 0;
    auto backend = std::make_unique<bench::BenchBackend>(std::move(profile));
    machine_ = backend.get();
    session_ = std::make_unique<Session>(std::move(backend), settings_, dialogs_);
    session_->DirectPortAccess = true;
    session_->DriverReady = true;
    session_->portSettings.PrinterPortAddress = 0x378;
    session_->portSettings.Delay = 500'000;
    programmer_ = std::make_unique<TProgrammerFrame>(*session_);
    programmer_->SetHexEdit(&image_);
  }

  bench::BenchBackend& Machine() { return *machine_; }
  TProgrammerFrame& Programmer() { return *programmer_; }
  HexDocument& Image() { return image_; }

 private:
  MemoryRegistry settings_;
  RecordingDialogs dialogs_;
  bench::BenchBackend* machine_ = nullptr;
  std::unique_ptr<Session> session_;
  HexDocument image_;
  std::unique_ptr<TProgrammerFrame> programmer_;
};

}  // namespace tormix
