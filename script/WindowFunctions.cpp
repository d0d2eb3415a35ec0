// The host functions on the user-interface thread's objects: the message window, the
// script editor's pane, the hex editor's image and the analyser's recording. Reads and
// writes of an image or a recording happen here, on the script thread, under that object's
// own lock and with the object held for the call, so a page closed, loaded or recaptured
// meanwhile is never freed under the script; what a window shows (a line, a repaint, a
// shown window) is posted to the user-interface thread in order. A resize alone is done
// there, as the image's storage moves only on that thread.
#include <atomic>
#include <cstdint>
#include <memory>

#include "analyser/SharedRecording.h"
#include "editor/HexDocument.h"
#include "editor/ImageFormat.h"
#include "script/HostFunctions.h"
#include "script/ImageWrites.h"
#include "script/ScriptSettings.h"

namespace tormix::script {

namespace {

void RegisterMessageFunctions(Executor& executor, const HostContext& host) {
  UiThread& ui = host.ui;
  MessageLog& log = host.session.Messages();
  ScriptWindows& windows = host.windows;
  executor.RegisterFunction("SHOWMSGS", "-", [&ui, &log](HostCall&) { ui.Post([&log] { log.ShowWindow(); }); });
  executor.RegisterFunction("HIDEMSGS", "-", [&ui, &windows](HostCall&) { ui.Post([&windows] { windows.HideMessageWindow(); }); });
  executor.RegisterFunction("CLEARMSGS", "-", [&ui, &log](HostCall&) { ui.Post([&log] { log.Clear(); }); });
  executor.RegisterFunction("ADDMSG", "-s", [&ui, &log](HostCall& call) {
    ui.Post([&log, line = call.Str(0)] { log.AddMessage(line); });
  });
  executor.RegisterFunction("ADDMSGDEBUG", "-s", [&ui, &windows](HostCall& call) {
    ui.Post([&windows, line = call.Str(0)] { windows.AddPaneLine(line); });
  });
}

// Has the view of `image` repaint on the user-interface thread, if the image is still
// open by then.
void PostRedraw(UiThread& ui, const std::shared_ptr<HexDocument>& image) {
  ui.Post([weak = std::weak_ptr<HexDocument>(image)] {
    if (const std::shared_ptr<HexDocument> open = weak.lock()) open->RedrawData();
  });
}

void RegisterHexEditFunctions(Executor& executor, const HostContext& host) {
  UiThread& ui = host.ui;
  ScriptWindows& windows = host.windows;
  ImageWrites& writes = host.writes;
  executor.RegisterFunction("SHOWHEXEDIT", "-", [&ui, &windows](HostCall&) {
    if (const std::shared_ptr<HexDocument> image = windows.ActiveImage()) {
      ui.Post([&windows] { windows.ShowHexEditor(true); });
      PostRedraw(ui, image);
    }
  });
  executor.RegisterFunction("HIDEHEXEDIT", "-", [&ui, &windows](HostCall&) { ui.Post([&windows] { windows.ShowHexEditor(false); }); });
  executor.RegisterFunction("GETSIZEHEXEDIT", "i", [&windows](HostCall& call) {
    const std::shared_ptr<HexDocument> image = windows.ActiveImage();
    if (!image) return call.ReturnInt(0);
    const auto lock = image->Lock();
    call.ReturnInt(image->DataSize());
  });
  executor.RegisterFunction("SETSIZEHEXEDIT", "-i", [&ui, &windows, &writes](HostCall& call) {
    const std::int64_t size = call.Int(0);
    const std::shared_ptr<HexDocument> image = windows.ActiveImage();
    if (!image || size <= 0) return;
    // No image file can be larger: a script asking for more ends with an error instead of
    // taking the machine's memory.
    if (size > kLargestImage) throw ScriptFault(RuntimeError::OutOfMemory);
    // The storage moves on the user-interface thread only, where the status bar or a save
    // read the image between its locks; the view follows the new size there at once.
    ui.Call([&image, size] { image->SetLastAddress(static_cast<std::int32_t>(size - 1)); });
    writes.Note(image);
  });
  executor.RegisterFunction("REFRESHHEXEDIT", "-", [&ui, &windows](HostCall&) {
    if (const std::shared_ptr<HexDocument> image = windows.ActiveImage()) {
      PostRedraw(ui, image);
    }
  });
  executor.RegisterFunction("SETBYTEHEXEDIT", "-ib", [&windows, &writes](HostCall& call) {
    const std::shared_ptr<HexDocument> image = windows.ActiveImage();
    if (!image) return;
    {
      const auto lock = image->Lock();
      image->SetByte(static_cast<std::int32_t>(call.Int(0)), static_cast<std::uint8_t>(call.Int(1)));
    }
    writes.Note(image);
  });
  executor.RegisterFunction("GETBYTEHEXEDIT", "ii", [&windows](HostCall& call) {
    const std::shared_ptr<HexDocument> image = windows.ActiveImage();
    if (!image) return call.ReturnInt(0);
    const auto lock = image->Lock();
    call.ReturnInt(image->GetByte(static_cast<std::int32_t>(call.Int(0))));
  });
}

// Runs `read` on entry `pos` of the active recording, under its lock: false without a page
// or for a position outside its entries.
template <typename Read>
bool ReadEntry(ScriptWindows& windows, std::int64_t pos, const Read& read) {
  const std::shared_ptr<SharedRecording> shared = windows.ActiveRecording();
  if (!shared || pos < 0) return false;
  const auto lock = shared->Lock();
  const Recording& recording = shared->Events();
  if (pos >= recording.SampleCount()) return false;
  read(recording, static_cast<std::size_t>(pos));
  return true;
}

void RegisterAnalyserFunctions(Executor& executor, const HostContext& host) {
  UiThread& ui = host.ui;
  ScriptWindows& windows = host.windows;
  std::atomic<std::int32_t>& position = ScriptSettings::Of(host.session).SamplePosition;
  // The inputs of entry pos (Input1 in bit 7 ... Input4 in bit 4), and the position moved
  // there; false, the position kept, for an invalid pos.
  auto seek = [&windows, &position](std::int64_t pos, std::uint8_t& value) {
    if (!ReadEntry(windows, pos, [&value](const Recording& recording, std::size_t index) { value = recording.SampleValues()[index]; })) {
      return false;
    }
    position.store(static_cast<std::int32_t>(pos), std::memory_order_relaxed);
    return true;
  };
  // GetSample and GetNextSample: the var arguments take the inputs.
  auto getSample = [seek](HostCall& call, std::int64_t pos, int firstVar) {
    std::uint8_t value = 0;
    if (!seek(pos, value)) return call.ReturnBool(false);
    for (int input = 0; input < 4; ++input) call.SetInt(firstVar + input, (value >> (7 - input)) & 1);
    call.ReturnBool(true);
  };
  executor.RegisterFunction("GETSAMPLE", "oi@o@o@o@o", [getSample](HostCall& call) { getSample(call, call.Int(0), 1); });
  executor.RegisterFunction("GETNEXTSAMPLE", "o@o@o@o@o", [getSample, &position](HostCall& call) {
    getSample(call, std::int64_t{position.load(std::memory_order_relaxed)} + 1, 0);
  });
  static constexpr const char* kInputFunctions[] = {"GETSAMPLE_IN1", "GETSAMPLE_IN2", "GETSAMPLE_IN3", "GETSAMPLE_IN4"};
  for (int input = 0; input < 4; ++input) {
    executor.RegisterFunction(kInputFunctions[input], "oi", [seek, input](HostCall& call) {
      std::uint8_t value = 0;
      call.ReturnBool(seek(call.Int(0), value) && ((value >> (7 - input)) & 1) != 0);
    });
  }
  executor.RegisterFunction("SETSAMPLEPOS", "oi", [seek](HostCall& call) {
    std::uint8_t value = 0;
    call.ReturnBool(seek(call.Int(0), value));
  });
  executor.RegisterFunction("GETSAMPLEPOS", "i", [&position](HostCall& call) {
    call.ReturnInt(position.load(std::memory_order_relaxed));
  });
  executor.RegisterFunction("GETSAMPLECOUNT", "i", [&windows](HostCall& call) {
    const std::shared_ptr<SharedRecording> shared = windows.ActiveRecording();
    if (!shared) return call.ReturnInt(0);
    const auto lock = shared->Lock();
    call.ReturnInt(shared->Events().SampleCount());
  });
  // The entry's end in microseconds, 0 for an invalid pos. The declared Integer: a time
  // beyond 2147483647 µs wraps as every narrowing does.
  executor.RegisterFunction("POSTOTIMESAMPLE", "ii", [&windows](HostCall& call) {
    std::uint64_t microseconds = 0;
    ReadEntry(windows, call.Int(0), [&microseconds](const Recording& recording, std::size_t index) {
      microseconds = recording.TimeOf(recording.SampleTimes()[index]) / 1000;
    });
    call.ReturnInt(static_cast<std::int64_t>(microseconds));
  });
  executor.RegisterFunction("ADDMSGANALYSER", "-s", [&ui, &windows](HostCall& call) {
    ui.Post([&windows, line = call.Str(0)] { windows.AddAnalyserLine(line); });
  });
  executor.RegisterFunction("CLEARMSGSANALYSER", "-", [&ui, &windows](HostCall&) {
    ui.Post([&windows] { windows.ClearAnalyserList(); });
  });
}

}  // namespace

void RegisterWindowFunctions(Executor& executor, const HostContext& host) {
  RegisterMessageFunctions(executor, host);
  RegisterHexEditFunctions(executor, host);
  RegisterAnalyserFunctions(executor, host);
}

}  // namespace tormix::script
