#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Cpu.h"
#include "platform/Files.h"
#include "platform/PlatformFamily.h"
#include "platform/PortBus.h"
#include "platform/ProcessControl.h"
#include "platform/ServiceManager.h"
#include "platform/SerialPorts.h"
#include "platform/StopButtonControl.h"

namespace tormix {

// How the simulated PC's clock follows the wall clock: `Fast` moves only by port accesses
// (tests, the CLI), `Realtime` never runs ahead of the wall clock (the desktop program).
enum class Pacing { Fast, Realtime };

struct BackendOptions {
  std::string name = "sim";     // "sim" (the simulated bench), "direct" or "ppdev" (real ports)
  Pacing pacing = Pacing::Fast;
  std::string programDirectory; // where the program's own files (the driver) live
  std::string benchProfile;     // the simulated bench's profile file; empty: its defaults
  std::string traceFile;        // a VCD trace of the bench's lines, over the profile's; empty: none
  std::string chip;             // the bench's socket over the profile's: "auto", "none" or a part; empty: the profile's
  std::string chipImage;        // the socket chip's memory as raw bytes, kept between runs; empty: the profile's place
  std::string signalSource;     // what plays on the analyser's inputs, over the profile's; empty: the profile's
  std::string defaultSignalSource;  // what plays when neither names one and the socket is empty
  std::uint64_t stopAfter = 0;  // ns after the signal source began: the Stop Button goes down; 0: the profile's schedule
  // The EEPROM emulator's target system over the profile's: "i2c FILE" or "microwire
  // ADDRESSBITS WORDBITS FILE", its bit clock ("10000", "100kHz") and its report file; empty: the profile's.
  std::string busTarget;
  std::string busTargetRate;
  std::string busTargetLog;
  // Real ports: a device node per port name ("COM1" -> "/dev/ttyUSB0") over the usual one.
  std::map<std::string, std::string> devicePaths;
};

// The ports the program's settings name: the printer port and the serial port, by name and
// I/O base (0: none).
struct PortsInUse {
  std::string printerPort;
  std::uint16_t printerBase = 0;
  std::string comPort;
  std::uint16_t comBase = 0;
};

// One run's view of the PC: chosen once at start-up and handed down as interfaces, so
// nothing above this layer knows whether it talks to the bench or to real hardware.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string Name() const = 0;
  virtual PlatformFamily Family() const = 0;
  virtual PortBus& Ports() = 0;  // user-mode accesses of the program's process
  virtual Cpu& Processor() = 0;
  virtual ProcessControl& Process() = 0;
  virtual Files& FileSystem() = 0;
  // Where kernel drivers are installed and started; a platform without services (the 9x
  // family) answers every call with "not implemented".
  virtual ServiceManager& Services() = 0;
  virtual SerialPorts& Serial() = 0;  // on the COM ports that FileSystem() opens
  // A few lines on the backend's state, for diagnostics (`tormix-cli bench`).
  virtual std::string Describe() const = 0;
  // What the front end shows once at start-up, such as the bench's fault seed (so that a
  // failing run can be repeated); empty for nothing.
  virtual std::string Notes() const { return {}; }
  // True where the PC's timing is known in advance, so that a missing calibration can be
  // measured at start-up without asking the user (the simulated PC).
  virtual bool TimingKnown() const { return false; }
  // The user chose the device `name` to work on. A backend that simulates the target puts
  // that part in; real hardware has the user do so.
  virtual void DeviceSelected(const std::string& name) { (void)name; }
  // The program's port settings were loaded or changed. A backend on real ports opens or
  // grants exactly these (and the clock ports), and refuses every other port from now on;
  // throws PlatformFault, saying what is missing, when it cannot.
  virtual void UsePorts(const PortsInUse& ports) { (void)ports; }
  // The PC's own time in nanoseconds, for the figures a user reads (the delay test): the
  // simulated PC's virtual clock, the monotonic clock on real hardware.
  virtual std::uint64_t TimeNanoseconds() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
  }
  // The Stop Button, where the program can press it; null where it cannot.
  virtual StopButtonControl* PressableStopButton() { return nullptr; }
  // Writes out now what the backend keeps beyond the run (the bench's chip memory), while a
  // failure can still be reported: one line for each thing not saved, none when all is.
  virtual std::vector<std::string> SaveKeptState() { return {}; }
};

// Builds the backend named in `options`; throws PlatformFault for an unknown name or a
// backend this machine cannot offer.
std::unique_ptr<Backend> CreateBackend(const BackendOptions& options);

// Whether a signal-source choice (`BackendOptions::signalSource`) names a file of timed
// levels rather than one of the simulated bench's built-in sources ("i2c", "clock 5us").
bool SignalSourceNamesFile(const std::string& choice);

}  // namespace tormix
