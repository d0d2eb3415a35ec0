#pragma once

#include <memory>
#include <string>

#include "app/Dialogs.h"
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

  // The counter behind the names of new documents, recordings and scripts: incremented
  // before use, so the first new one of a run is "Untitled1".
  int UntitledCounter = 0;
  std::string NextUntitledName() { return "Untitled" + std::to_string(++UntitledCounter); }

 private:
  std::unique_ptr<Backend> backend_;
  Registry& settings_;
  Dialogs& dialogs_;
};

// A name given by NextUntitledName: its document, recording or script was never saved.
inline bool IsUntitledName(const std::string& name) { return name.rfind("Untitled", 0) == 0; }

}  // namespace tormix
