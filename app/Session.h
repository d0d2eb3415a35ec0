#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "app/CalibratingForm.h"
#include "app/Dialogs.h"
#include "app/PortSettings.h"
#include "platform/Backend.h"
#include "platform/Registry.h"

namespace tormix {

// Everything that is program-wide for one run: the platform chosen at start-up, the
// settings store, the UI seams, and the values the program's modules share. Nothing of
// this is a global, so the GUI, the CLI and every test each have their own.
class Session {
 public:
  Session(std::unique_ptr<Backend> backend, Registry& settings, Dialogs& dialogs);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The platform.
  Backend& Platform() { return *backend_; }
  PlatformFamily Family() const { return backend_->Family(); }
  PortBus& Ports() { return backend_->Ports(); }
  Cpu& Processor() { return backend_->Processor(); }
  ProcessControl& Process() { return backend_->Process(); }
  Files& FileSystem() { return backend_->FileSystem(); }

  // The settings store and the UI seams.
  Registry& Settings() { return settings_; }
  Dialogs& Ui() { return dialogs_; }

  // Port access: whether it is available, whether the program runs the timing and capture
  // loops itself (9x family) instead of asking the driver, and the driver's open device.
  bool DriverReady = false;
  bool DirectPortAccess = false;
  FileHandle DriverHandle = kInvalidFileHandle;

  // The adapter on the printer port: its settings and the last value written to its data
  // register (the register is never read back). The shadow is atomic because a script or
  // an instrument thread may drive outputs while the user interface reads them.
  PortSettings portSettings;
  std::atomic<std::uint8_t> OutputShadow{0};

  // Form models of the windows core code drives.
  CalibratingForm calibratingForm;

 private:
  std::unique_ptr<Backend> backend_;
  Registry& settings_;
  Dialogs& dialogs_;
};

}  // namespace tormix
