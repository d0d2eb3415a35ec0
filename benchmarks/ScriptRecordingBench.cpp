// A script walking every event of a 3-million-event recording with GetNextSample, beside
// Lua 5.4 doing the same job on the same ".ltf" file in the same run: reading the file and
// walking its events, counting those with Input1 high. Both print the same line, which is
// checked. Both are timed in processor time: the engine's covers the file's load and the
// compiled script's run through the real host functions, Lua's the whole lua5.4 process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "analyser/LtfFile.h"
#include "analyser/SharedRecording.h"
#include "script/HostDeclarations.h"
#include "script/HostFunctions.h"
#include "script/engine/Compiler.h"
#include "script/engine/StandardLibrary.h"
#include "session/UiQueue.h"
#include "tests/script/FakeWindows.h"
#include "tests/support/BenchSession.h"

namespace {

using namespace tormix;
using namespace tormix::script;

constexpr std::uint32_t kEvents = 3'000'000;

const char* const kPascal = R"(var a, b, c, d: boolean; n, ones: integer;
begin
  n := 0; ones := 0;
  if GetSample(0, a, b, c, d) then begin
    repeat
      n := n + 1;
      if a then ones := ones + 1;
    until not GetNextSample(a, b, c, d);
  end;
  AddMsg(inttostr(n) + ' ' + inttostr(ones));
end.)";

const char* const kLua = R"(local f = assert(io.open(arg[1], "rb"))
local data = f:read("a")
f:close()
local first = data:byte(61) * 8
local n, ones = 0, 0
for at = first + 1, #data - 7, 8 do
  local _, _, _, _, value = data:byte(at, at + 4)
  n = n + 1
  if value >= 128 then ones = ones + 1 end
end
print(n .. ' ' .. ones))";

// The recording's file, written once for the whole run.
const std::string& LtfPath() {
  static const std::string path = [] {
    Recording recording(1000);
    std::vector<std::uint8_t> values(kEvents);
    std::vector<std::uint32_t> times(kEvents);
    for (std::uint32_t i = 0; i < kEvents; ++i) {
      values[i] = static_cast<std::uint8_t>(((i * 0x35u) ^ (i >> 5)) & 0xF0);
      times[i] = 3 * i + 1;
    }
    recording.SetEvents(std::move(values), std::move(times));
    const std::string file = (std::filesystem::temp_directory_path() / "tormix-bench-walk.ltf").string();
    WriteLtf(recording, file);
    return file;
  }();
  return path;
}

double ChildrenSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string RunLua(const std::string& script) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("lua5.4 '" + script + "' '" + LtfPath() + "' 2>&1").c_str(), "r"), pclose);
  std::string output;
  char buffer[4096];
  while (pipe && fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  return output;
}

const std::string& LuaScriptPath() {
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() / "tormix-bench-walk.lua").string();
    std::ofstream(file) << kLua;
    return file;
  }();
  return path;
}

const std::string& LuaOutput() {
  static const std::string output = RunLua(LuaScriptPath());
  return output;
}

void WalkRecordingLua(benchmark::State& state) {
  if (LuaOutput().empty() || LuaOutput().find("not found") != std::string::npos) {
    state.SkipWithError("lua5.4 did not run; scripts/setup.sh installs it");
    return;
  }
  for (auto _ : state) {
    const double before = ChildrenSeconds();
    const std::string output = RunLua(LuaScriptPath());
    state.SetIterationTime(ChildrenSeconds() - before);
    if (output != LuaOutput()) state.SkipWithError("Lua printed something else on a later run");
  }
}

void WalkRecordingScript(benchmark::State& state) {
  auto bench = fixtures::BenchSession::WithProfile("adapter = i2c\n");
  UiQueue ui;
  FakeWindows windows;
  StopFlag stop;
  ImageWrites writes;
  HostContext host{bench->session(), ui, windows, stop, writes};
  Compiler compiler;
  compiler.SetOnUses(UseUnit);
  std::string code;
  if (!compiler.Compile(kPascal) || !compiler.GetOutput(code)) {
    state.SkipWithError("the script did not compile");
    return;
  }
  for (auto _ : state) {
    std::optional<Recording> loaded = ReadLtf(LtfPath());
    if (!loaded) {
      state.SkipWithError("the recording did not load");
      return;
    }
    auto page = std::make_shared<SharedRecording>();
    page->Events() = std::move(*loaded);
    windows.SetRecording(page);
    Executor executor;
    std::string line;
    RegisterStandardLibrary(executor);
    RegisterHostFunctions(executor, host);
    executor.RegisterFunction("ADDMSG", "-s", [&line](HostCall& call) { line = call.Str(0) + '\n'; });
    if (executor.Load(code) != LoadResult::Loaded || !executor.Run()) {
      state.SkipWithError("the script did not run");
      return;
    }
    if (line != LuaOutput()) {
      state.SkipWithError(("the script printed \"" + line + "\", Lua \"" + LuaOutput() + "\"").c_str());
      return;
    }
  }
}

}  // namespace

BENCHMARK(WalkRecordingScript)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(WalkRecordingLua)->Unit(benchmark::kMillisecond)->UseManualTime();
