#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/Dialogs.h"
#include "platform/Backend.h"
#include "platform/Registry.h"

namespace tormix {

// The serial port as the program uses it, through the system and through its UART's
// registers. The port settings fill in the name and the base ("ComPort", "ComPortAddress");
// SetComRegisters (ports/ComPort.h) derives the register addresses from the base. A base of
// 0 means there is no UART to touch.
struct ComPortState {
  FileHandle ComHandle = kInvalidFileHandle;  // the open port; -1 when closed
  std::string PortName = "COM2";
  std::uint16_t Base = 0;
  std::uint16_t DataRegister = 0;  // transmit holding / receive buffer; divisor low
  std::uint16_t InterruptEnableRegister = 0;  // divisor high
  std::uint16_t LineControlRegister = 0;
  std::uint16_t ModemControlRegister = 0;
  std::uint16_t LineStatusRegister = 0;
  std::uint16_t ModemStatusRegister = 0;
};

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
  SerialPorts& SerialApi() { return backend_->Serial(); }

  // The settings store and the UI seams.
  Registry& Settings() { return settings_; }
  Dialogs& Ui() { return dialogs_; }

  // Port access: whether it is available, whether the program runs the timing and capture
  // loops itself (9x family) instead of asking the driver, and the driver's open device.
  bool DriverReady = false;
  bool DirectPortAccess = false;
  FileHandle DriverHandle = kInvalidFileHandle;

  // The serial port (one serial activity at a time, unguarded).
  ComPortState Com;

 private:
  std::unique_ptr<Backend> backend_;
  Registry& settings_;
  Dialogs& dialogs_;
};

}  // namespace tormix
