// The script engine against Lua 5.4 on the same programs in the same run: each pair of
// scripts does the same work and prints the same line, which is checked. Both are timed in
// processor time, so that a busy machine does not tilt the comparison: the engine's covers
// compile, load and run, Lua's the whole lua5.4 process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "script/HostDeclarations.h"
#include "script/HostFunctions.h"
#include "script/engine/Compiler.h"
#include "script/engine/Executor.h"
#include "script/engine/StandardLibrary.h"

namespace {

using namespace tormix::script;

// Runs pairs of programs, one in Pascal for the script engine and one in Lua, and compares what
// they print. Both benchmarks of a pair first ask LuaOutput for the expected text, which runs
// lua5.4 once per workload and remembers the answer, so the engine's benchmarks need Lua as well.
// RunEngine takes a source through compile, load and run and collects its messages; RunLua reads a
// child process through a pipe. A separate benchmark times compiling a long generated script
// without running it.
struct Workload {
  const char* pascal;
  const char* lua;
};

// Every eight values of i add 0 to 7, which is 28, so the result is 12,500,000 times 28, or
// 350,000,000, and fits a signed 32-bit integer.
const Workload kIntegerLoop{
    R"(var i: Integer; sum: Longint;
begin
  sum := 0;
  for i := 1 to 100000000 do sum := sum + (i and 7);
  AddMsg(inttostr(sum));
end.)",
    R"(local sum = 0
for i = 1, 100000000 do sum = sum + (i & 7) end
print(sum))"};

// The mask keeps x between 0 and 1023, so the sum inside Step stays little above 10,000,000.
const Workload kCalls{
    R"(function Step(a, b: Integer): Integer;
begin
  Result := (a + b) and 1023;
end;
var i, x: Integer;
begin
  x := 0;
  for i := 1 to 10000000 do x := Step(x, i);
  AddMsg(inttostr(x));
end.)",
    R"(local function step(a, b) return (a + b) & 1023 end
local x = 0
for i = 1, 10000000 do x = step(x, i) end
print(x))"};

// Each pass adds two characters, so a line is full after 50 passes, 20,000 times in all. Lines
// start at i = 1, 51, 101 and so on, always with the digit 1, so both programs print "2000000
// 20000".
const Workload kStrings{
    R"(var line: string; i, total, digits: Integer;
begin
  line := '';
  total := 0;
  digits := 0;
  for i := 1 to 1000000 do begin
    line := line + inttostr(i mod 10) + '.';
    if Length(line) >= 100 then begin
      if line[1] = '1' then digits := digits + 1;
      total := total + Length(line);
      line := '';
    end;
  end;
  AddMsg(inttostr(total) + ' ' + inttostr(digits));
end.)",
    R"(local line = ''
local total, digits = 0, 0
for i = 1, 1000000 do
  line = line .. tostring(i % 10) .. '.'
  if #line >= 100 then
    if line:sub(1, 1) == '1' then digits = digits + 1 end
    total = total + #line
    line = ''
  end
end
print(total .. ' ' .. digits))"};

// The mask keeps the low 31 bits, which are the same whether the product wraps at 32 bits or is
// held in 64, so both languages sort the same numbers. The first seed, 42, gives 1250496027 and so
// the value 496027.
const Workload kSort{
    R"(var a: array[1..300000] of Integer; i, seed: Integer;
procedure Sort(lo, hi: Integer);
var i, j, pivot, t: Integer;
begin
  i := lo;
  j := hi;
  pivot := a[(lo + hi) div 2];
  repeat
    while a[i] < pivot do i := i + 1;
    while a[j] > pivot do j := j - 1;
    if i <= j then begin
      t := a[i]; a[i] := a[j]; a[j] := t;
      i := i + 1;
      j := j - 1;
    end;
  until i > j;
  if lo < j then Sort(lo, j);
  if i < hi then Sort(i, hi);
end;
begin
  seed := 42;
  for i := 1 to 300000 do begin
    seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
    a[i] := seed mod 1000000;
  end;
  Sort(1, 300000);
  for i := 2 to 300000 do
    if a[i - 1] > a[i] then AddMsg('unsorted');
  AddMsg(inttostr(a[1]) + ' ' + inttostr(a[150000]) + ' ' + inttostr(a[300000]));
end.)",
    R"(local a = {}
local seed = 42
for i = 1, 300000 do
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  a[i] = seed % 1000000
end
local function sort(lo, hi)
  local i, j = lo, hi
  local pivot = a[(lo + hi) // 2]
  repeat
    while a[i] < pivot do i = i + 1 end
    while a[j] > pivot do j = j - 1 end
    if i <= j then
      a[i], a[j] = a[j], a[i]
      i = i + 1
      j = j - 1
    end
  until i > j
  if lo < j then sort(lo, j) end
  if i < hi then sort(i, hi) end
end
sort(1, 300000)
for i = 2, 300000 do
  if a[i - 1] > a[i] then print('unsorted') end
end
print(a[1] .. ' ' .. a[150000] .. ' ' .. a[300000]))"};

// Compiles, loads and runs; the printed lines, or empty on any failure.
std::string RunEngine(const std::string& source) {
  Compiler compiler;
  // Set before Compile, which is when the unit handler can be needed.
  compiler.SetOnUses(UseUnit);
  std::string code;
  if (!compiler.Compile(source) || !compiler.GetOutput(code)) return {};
  Executor executor;
  // Filled by the ADDMSG function below, which ends each message with a newline as Lua's print
  // does, so the outputs can be compared as they are.
  std::string lines;
  RegisterStandardLibrary(executor);
  // The programs print with AddMsg only; the engine's cost is what is measured, not a host's.
  executor.RegisterFunction("ADDMSG", "-s", [&lines](HostCall& call) { lines += call.Str(0) + '\n'; });
  // An empty return differs from any line Lua prints, so the caller's comparison reports the
  // failure.
  if (executor.Load(code) != LoadResult::Loaded || !executor.Run()) return {};
  return lines;
}

std::string RunLua(const std::string& path) {
  // Error output is joined to the result, which is how Lua below sees the shell's "not found". The
  // pclose deleter waits for the child to end before this function returns; only then is its
  // processor time counted among the children's.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("lua5.4 '" + path + "' 2>&1").c_str(), "r"), pclose);
  std::string output;
  char buffer[4096];
  while (pipe && fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  return output;
}

// The processor time of the finished child processes, user and system.
double ChildrenSeconds() {
  rusage usage{};
  // Covers the children waited for since this process started, so callers take the difference of
  // two readings.
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Lua's printed line, found once: the engine's runs must print the same.
const std::string& LuaOutput(const Workload& workload) {
  static std::vector<std::pair<const Workload*, std::string>> known;
  for (const auto& [which, output] : known) {
    // Workloads are told apart by address, which works because they are constants that live as
    // long as the program.
    if (which == &workload) return output;
  }
  const auto path = std::filesystem::temp_directory_path() / ("tormix-bench-" + std::to_string(known.size()) + ".lua");
  // The temporary stream closes at the end of this statement, so the script is complete before Lua
  // opens it.
  std::ofstream(path) << workload.lua;
  known.emplace_back(&workload, RunLua(path.string()));
  std::filesystem::remove(path);
  // The reference holds until another workload is added, since the vector may then move its
  // strings; each benchmark uses it only within its own run.
  return known.back().second;
}

void Engine(benchmark::State& state, const Workload* workload) {
  const std::string& expected = LuaOutput(*workload);
  for (auto _ : state) {
    const std::string output = RunEngine(workload->pascal);
    if (output != expected) {
      state.SkipWithError(("the engine printed \"" + output + "\", Lua \"" + expected + "\"").c_str());
      return;
    }
  }
}

void Lua(benchmark::State& state, const Workload* workload) {
  const std::string& expected = LuaOutput(*workload);
  if (expected.empty() || expected.find("not found") != std::string::npos) {
    state.SkipWithError("lua5.4 did not run; scripts/setup.sh installs it");
    return;
  }
  const auto path = std::filesystem::temp_directory_path() / "tormix-bench-run.lua";
  std::ofstream(path) << workload->lua;
  for (auto _ : state) {
    const double before = ChildrenSeconds();
    const std::string output = RunLua(path.string());
    // Reports the child's processor time in place of elapsed time, to match how the engine is
    // timed.
    state.SetIterationTime(ChildrenSeconds() - before);
    if (output != expected) state.SkipWithError("Lua printed something else on a later run");
  }
  std::filesystem::remove(path);
}

// The engine runs inside this process, where the library's own processor clock sees it. Lua runs
// in a child, so its time has to be supplied by hand.
#define TORMIX_SCRIPT_PAIR(name, workload)                                                                     \
  BENCHMARK_CAPTURE(Engine, name, &workload)->Unit(benchmark::kMillisecond);                                \
  BENCHMARK_CAPTURE(Lua, name, &workload)->Unit(benchmark::kMillisecond)->UseManualTime()

TORMIX_SCRIPT_PAIR(IntegerLoop, kIntegerLoop);
TORMIX_SCRIPT_PAIR(Calls, kCalls);
TORMIX_SCRIPT_PAIR(Strings, kStrings);
TORMIX_SCRIPT_PAIR(Sort, kSort);

// A script of 10 000 lines: a hundred routines of a hundred statement lines each.
std::string LongScript() {
  std::string text = "program Long;\nvar total: Integer;\n";
  for (int r = 0; r < 100; ++r) {
    const std::string n = std::to_string(r);
    text += "function F" + n + "(a, b: Integer): Integer;\nvar i, k: Integer; s: string;\nbegin\n  k := 0;\n";
    // With four lines before and two after, these 93 make 99 lines per routine; the whole text
    // comes to 10,005 lines.
    for (int line = 0; line < 93; ++line) {
      const std::string m = std::to_string(line);
      switch (line % 4) {
        case 0: text += "  k := (k + a * " + m + ") mod 1000 + b;\n"; break;
        case 1: text += "  if k > " + m + " then k := k - 1 else k := k + 2;\n"; break;
        case 2: text += "  for i := 1 to 3 do s := s + inttostr(i + " + m + ");\n"; break;
        default: text += "  while k > 5000 do k := k div 2;\n"; break;
      }
    }
    text += "  Result := k + Length(s);\nend;\n";
  }
  text += "begin\n";
  for (int r = 0; r < 100; ++r) text += "  total := total + F" + std::to_string(r) + "(1, 2);\n";
  text += "  AddMsg(inttostr(total));\nend.\n";
  return text;
}

void Compile10000Lines(benchmark::State& state) {
  const std::string text = LongScript();
  std::int64_t lines = 0;
  // Each comparison adds 0 or 1, so this counts the newlines.
  for (const char c : text) lines += c == '\n';
  for (auto _ : state) {
    Compiler compiler;
    compiler.SetOnUses(UseUnit);
    std::string code;
    if (!compiler.Compile(text) || !compiler.GetOutput(code)) {
      state.SkipWithError(compiler.Messages().empty() ? "no output" : compiler.Messages()[0].text.c_str());
      return;
    }
    benchmark::DoNotOptimize(code);
  }
  // Reports the counted length, so a change to the generated text shows beside the time.
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(Compile10000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
