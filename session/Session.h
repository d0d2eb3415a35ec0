#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>

#include "session/CalibratingForm.h"
#include "session/Dialogs.h"
#include "session/EventPump.h"
#include "session/PortSettings.h"
#include "session/RunAnalyserForm.h"
#include "session/StopFlag.h"
#include "session/UiThread.h"
#include "session/status/MessageLog.h"
#include "session/status/StatusReporter.h"
#include "platform/Backend.h"
#include "platform/Registry.h"

namespace tormix {

class HexDocument;
class PortAccess;

// What a drag with the left button does on an analyser page.
enum class LeftButtonAction : std::uint8_t { ZoomWindow = 0, Measure = 1, Select = 2 };

// The serial port as the program uses it, through the system and through its UART's
// registers. Its name is the port settings' "ComPort"; SetComRegisters (ports/ComPort.h)
// derives the register addresses from the base, "ComPortAddress". A base of 0 means there
// is no UART to touch.
struct ComPortState {
  FileHandle ComHandle = kInvalidFileHandle;  // the open port; -1 when closed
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
  ServiceManager& Services() { return backend_->Services(); }
  SerialPorts& SerialApi() { return backend_->Serial(); }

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

  // The adapter on the printer port: its settings and the last value written to its data
  // register (the register is never read back). The shadow is atomic because a script or
  // an instrument thread may drive outputs while the user interface reads them.
  PortSettings portSettings;
  std::atomic<std::uint8_t> OutputShadow{0};

  // The objects that families share for the whole run, such as a protocol unit's line
  // operations: one of each type, made on first use. The session does not know their
  // types, so a new family never edits it.
  template <typename Unit>
  Unit& Shared() {
    const std::lock_guard<std::mutex> lock(sharedMutex_);
    std::shared_ptr<void>& slot = shared_[std::type_index(typeid(Unit))];
    if (!slot) slot = std::make_shared<Unit>();
    return *static_cast<Unit*>(slot.get());
  }

  // The component name of the next panel of a class: "E2BaseFrame_0", "E2BaseFrame_1" ...
  // counted per class over the run.
  std::string NextComponentName(const std::string& className) {
    return className + "_" + std::to_string(componentCounts_[className]++);
  }

  // Form models of the windows core code drives.
  CalibratingForm calibratingForm;
  RunAnalyserForm runAnalyserForm;

  // The break of a device operation: cleared when the operation starts, polled between
  // locations, set by the status window's Cancel and by SIGINT in the CLI.
  StopFlag BreakFlag;

  // The status and message windows' models; the front end attaches what shows them.
  StatusReporter& Status() { return status_; }
  MessageLog& Messages() { return messages_; }

  // "Process pending window messages", called between the locations of a device loop.
  // Without a pump (tests that need none) it does nothing.
  void SetEventPump(EventPump* pump) { pump_ = pump; }
  void ProcessMessages() {
    if (pump_) pump_->ProcessMessages();
  }

  // Where workers send what the user-interface thread must do for them; null in tests and
  // commands that start no worker.
  void SetUiThread(UiThread* ui) { uiThread_ = ui; }
  UiThread* MainThread() const { return uiThread_; }

  // Hardware busy: one hardware activity at a time. An operation claims it for its whole
  // run (HardwareBusyScope); while it is claimed the event pump still lets Cancel and the
  // timers through, but a second operation is refused and closing a document or the
  // program has to wait.
  bool TryClaimHardware() {
    bool expected = false;
    return hardwareBusy_.compare_exchange_strong(expected, true, std::memory_order_acquire);
  }
  void ReleaseHardware() { hardwareBusy_.store(false, std::memory_order_release); }
  bool HardwareBusy() const { return hardwareBusy_.load(std::memory_order_acquire); }

  // The counter behind the names of new documents, recordings and scripts: incremented
  // before use, so the first new one of a run is "Untitled1".
  int UntitledCounter = 0;
  std::string NextUntitledName() { return "Untitled" + std::to_string(++UntitledCounter); }

  // Typing inserts or overwrites, one mode for every hex editor control of the program.
  bool InsertMode = false;
  // The document of the hex editor control that gained the focus last; null once that
  // control is gone.
  HexDocument* CurrentHexEditor = nullptr;

  // The serial port (one serial activity at a time, unguarded).
  ComPortState Com;
  // The serial programmer's firmware version as its last successful version reply gave
  // it ("1.0.0.0"); empty until a programmer answered.
  std::string SerProgVersion;

  // Shared by every analyser page: what a left-button drag does (the analyser window sets
  // it) and the marker Next/Prev Marker look for (two characters, the first in the high
  // byte; 0: none), which the find-marker dialog sets.
  LeftButtonAction LeftButtonMode = LeftButtonAction::ZoomWindow;
  std::uint16_t MarkerToFind = 0;

 private:
  std::unique_ptr<Backend> backend_;
  Registry& settings_;
  Dialogs& dialogs_;
  MessageLog messages_;
  StatusReporter status_{messages_, BreakFlag};
  EventPump* pump_ = nullptr;
  UiThread* uiThread_ = nullptr;
  std::atomic<bool> hardwareBusy_{false};
  std::mutex sharedMutex_;
  std::map<std::type_index, std::shared_ptr<void>> shared_;
  std::map<std::string, unsigned> componentCounts_;
};

// A name given by NextUntitledName: its document, recording or script was never saved.
inline bool IsUntitledName(const std::string& name) { return name.rfind("Untitled", 0) == 0; }

}  // namespace tormix
