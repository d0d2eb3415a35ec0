// The host functions on the user-interface thread's objects: the message window, the
// script editor's pane, the hex editor's image and the analyser's recording. Lines and
// window changes are posted; what a script reads is fetched with a blocking call, the
// active page looked up inside it, so a page closed meanwhile is never touched.
#include "editor/HexDocument.h"
#include "script/HostFunctions.h"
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

void RegisterHexEditFunctions(Executor& executor, const HostContext& host) {
  UiThread& ui = host.ui;
  ScriptWindows& windows = host.windows;
  // Runs `use` on the active image inside one call on the user-interface thread; nothing
  // without a document.
  auto withImage = [&ui, &windows](const std::function<void(HexDocument&)>& use) {
    ui.Call([&windows, &use] {
      if (HexDocument* image = windows.ActiveImage()) use(*image);
    });
  };
  executor.RegisterFunction("SHOWHEXEDIT", "-", [withImage, &windows](HostCall&) {
    withImage([&windows](HexDocument& image) {
      windows.ShowHexEditor(true);
      image.RedrawData();
    });
  });
  executor.RegisterFunction("HIDEHEXEDIT", "-", [&ui, &windows](HostCall&) { ui.Post([&windows] { windows.ShowHexEditor(false); }); });
  executor.RegisterFunction("GETSIZEHEXEDIT", "i", [withImage](HostCall& call) {
    std::int32_t size = 0;
    withImage([&size](HexDocument& image) { size = image.DataSize(); });
    call.ReturnInt(size);
  });
  executor.RegisterFunction("SETSIZEHEXEDIT", "-i", [withImage](HostCall& call) {
    const std::int64_t size = call.Int(0);
    if (size <= 0) return;
    // An image that cannot grow so far throws, and the run ends with that error.
    withImage([size](HexDocument& image) { image.SetLastAddress(static_cast<std::int32_t>(size - 1)); });
  });
  executor.RegisterFunction("REFRESHHEXEDIT", "-", [withImage](HostCall&) {
    withImage([](HexDocument& image) { image.RedrawData(); });
  });
  executor.RegisterFunction("SETBYTEHEXEDIT", "-ib", [withImage](HostCall& call) {
    const auto offset = static_cast<std::int32_t>(call.Int(0));
    const auto value = static_cast<std::uint8_t>(call.Int(1));
    withImage([offset, value](HexDocument& image) { image.SetByte(offset, value); });
  });
  executor.RegisterFunction("GETBYTEHEXEDIT", "ii", [withImage](HostCall& call) {
    std::uint8_t value = 0;
    const auto offset = static_cast<std::int32_t>(call.Int(0));
    withImage([offset, &value](HexDocument& image) { value = image.GetByte(offset); });
    call.ReturnInt(value);
  });
}

// The analyser window is not part of the program yet, so there is never an active
// analyser page: each function answers as it does without one, and the sample position
// keeps its value.
void RegisterAnalyserFunctions(Executor& executor, const HostContext& host) {
  ScriptSettings& settings = ScriptSettings::Of(host.session);
  auto noPage = [](HostCall& call) { call.ReturnBool(false); };
  executor.RegisterFunction("GETSAMPLE", "oi@o@o@o@o", noPage);
  for (const char* name : {"GETSAMPLE_IN1", "GETSAMPLE_IN2", "GETSAMPLE_IN3", "GETSAMPLE_IN4"}) {
    executor.RegisterFunction(name, "oi", noPage);
  }
  executor.RegisterFunction("GETNEXTSAMPLE", "o@o@o@o@o", noPage);
  executor.RegisterFunction("SETSAMPLEPOS", "oi", noPage);
  executor.RegisterFunction("GETSAMPLEPOS", "i", [&settings](HostCall& call) {
    call.ReturnInt(settings.SamplePosition.load(std::memory_order_relaxed));
  });
  executor.RegisterFunction("GETSAMPLECOUNT", "i", [](HostCall& call) { call.ReturnInt(0); });
  executor.RegisterFunction("POSTOTIMESAMPLE", "ii", [](HostCall& call) { call.ReturnInt(0); });
  executor.RegisterFunction("ADDMSGANALYSER", "-s", [](HostCall&) {});
  executor.RegisterFunction("CLEARMSGSANALYSER", "-", [](HostCall&) {});
}

}  // namespace

void RegisterWindowFunctions(Executor& executor, const HostContext& host) {
  RegisterMessageFunctions(executor, host);
  RegisterHexEditFunctions(executor, host);
  RegisterAnalyserFunctions(executor, host);
}

}  // namespace tormix::script
