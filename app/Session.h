#pragma once

#include <memory>
#include <string>

#include "app/Dialogs.h"
#include "platform/Backend.h"
#include "platform/Registry.h"

namespace tormix {

class PortAccess;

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
  ServiceManager& Services() { return backend_->Services(); }

  // The settings store and the UI seams.
  Registry& Settings() { return settings_; }
  Dialogs& Ui() { return dialogs_; }

  // Port access: whether it is available, whether the program runs the timing and capture
  // loops itself (9x family) instead of asking the driver, and the driver's open device.
  bool DriverReady = false;
  bool DirectPortAccess = false;
  FileHandle DriverHandle = kInvalidFileHandle;
  // The directory of the program's own files, where the driver file lies (tests point it
  // elsewhere), and the layer that brought port access up, which also takes it down.
  std::string ProgramDirectory;
  PortAccess* PortAccessLayer = nullptr;

 private:
  std::unique_ptr<Backend> backend_;
  Registry& settings_;
  Dialogs& dialogs_;
};

}  // namespace tormix
