#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "devices/eeprom/E2Row.h"
#include "devices/programmer.h"
#include "tests/support/BenchSession.h"
#include "tests/support/RecordingStatusUi.h"
#include "tests/support/TempDirectory.h"

namespace tormix::fixtures {

// The Emulator page's work without its widgets: a document's image played as `device` to
// the bench's target system, which plays `script`; the log's lines as the page lists them,
// and what the target read.
class EmulatorOnTheBench : public ::testing::Test {
 protected:
  // The bench's target system for a row: its bus, with a Microwire memory's address and
  // word bits.
  static std::string BusOf(const TE2Info& info) {
    if (info.FamilyCode() == "i2cn") return "i2c";
    const MicrowireParams part = MicrowireOf(info);
    return "microwire " + std::to_string(part.addressBits) + " " + std::to_string(part.dataBits);
  }

  std::vector<std::string> Emulate(const std::string& device, const std::string& script, const std::string& more = {}) {
    const auto row = FindRowByName(device);
    if (!row) {
      ADD_FAILURE() << "no device " << device;
      return {};
    }
    const std::string path = files_.File("target.txt");
    std::ofstream(path) << script;
    bench_ = BenchSession::WithProfile("target = " + BusOf(DeviceInfo(*row)) + " " + path + "\n" + more);
    session().Status().SetDisplay(&ui_);
    session().Messages().SetDisplay(&ui_);
    programmer_ = std::make_unique<TProgrammerFrame>(session());
    programmer_->SetHexEdit(&image_);
    std::vector<std::string> lines;
    TFamilyFrame* module = programmer_->ModuleFor(DeviceInfo(*row).FamilyCode());
    EXPECT_TRUE(module);
    if (module) result_ = module->Emulate(*row, lines);
    return lines;
  }
  // One line per script line: what the target read, its refused bytes, its polls.
  std::vector<std::string> TargetSaw() { return bench_->backend().TargetSystem()->Lines(); }

  Session& session() { return bench_->session(); }
  HexDocument image_;
  OperationResult result_ = OperationResult::NotSupported;
  RecordingStatusUi ui_;
  TempDirectory files_;
  std::unique_ptr<BenchSession> bench_;
  std::unique_ptr<TProgrammerFrame> programmer_;
};

}  // namespace tormix::fixtures
