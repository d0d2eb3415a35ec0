// The engine's operations as the script host uses them: declarations from text, messages,
// output and load, run, stop and pause.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "script/HostDeclarations.h"
#include "script/engine/Compiler.h"
#include "script/engine/Disassembler.h"
#include "script/engine/Executor.h"
#include "script/engine/StandardLibrary.h"

namespace {

using namespace tormix::script;

// Takes short scripts through the compiler and the executor and checks what a host can observe:
// messages, listings, load results, error details and how a run ends. The executor tests start
// from the compiled string this helper returns, register host functions under the names and
// patterns the script imports, then call Load and Run. Registration comes before Load, because
// Load is what matches the imports and refuses a missing or different one. Several callbacks
// append to a local vector, so a run is judged by its printed lines as well as by Run's result.
std::string CompiledOrFail(const std::string& text) {
  Compiler compiler;
  compiler.SetOnUses(UseUnit);
  // ASSERT needs a function returning void, so a failure here is only recorded and the helper
  // still returns; the caller's check on Load then stops the test. The empty check keeps the
  // failure text from indexing a missing message.
  EXPECT_TRUE(compiler.Compile(text)) << (compiler.Messages().empty() ? "" : compiler.Messages()[0].text);
  std::string code;
  EXPECT_TRUE(compiler.GetOutput(code));
  return code;
}

TEST(ScriptDeclarations, EveryHostAndLibraryDeclarationCompilesAsWritten) {
  for (const HostDeclaration& host : HostDeclarations()) {
    // A fresh compiler for each entry shows that the declaration stands alone, with no type or
    // name borrowed from an earlier one.
    Compiler compiler;
    EXPECT_TRUE(compiler.AddDeclaration(host.declaration)) << host.declaration;
  }
  for (const std::string& declaration : StandardLibraryDeclarations()) {
    Compiler compiler;
    EXPECT_TRUE(compiler.AddDeclaration(declaration)) << declaration;
  }
  Compiler compiler;
  EXPECT_FALSE(compiler.AddDeclaration("procedure Broken(;"));
  // ASSERT, since the next line indexes the list and must not be reached when it is empty.
  ASSERT_EQ(compiler.Messages().size(), 1u);
  EXPECT_EQ(compiler.Messages()[0].kind, MessageKind::Error);
}

TEST(ScriptDeclarations, TheUnitUseEventComesForSystemBeforeTheScript) {
  std::vector<std::string> asked;
  Compiler compiler;
  compiler.SetOnUses([&asked](Compiler& c, const std::string& unit) {
    asked.push_back(unit);
    // Forwarding to UseUnit keeps the host's names declared; without it AddMsg and inttostr would
    // be unknown and the compile would fail.
    return UseUnit(c, unit);
  });
  EXPECT_TRUE(compiler.Compile("uses System; begin AddMsg(inttostr(1)) end."));
  // One entry, in capitals: the script's own "uses System" does not raise the event a second time.
  EXPECT_EQ(asked, std::vector<std::string>{"SYSTEM"});
  // Without the event nothing is declared, so the host's names are unknown.
  Compiler bare;
  EXPECT_FALSE(bare.Compile("begin AddMsg('x') end."));
}

TEST(ScriptCompiler, MessagesCarryKindPositionAndLineColumn) {
  Compiler compiler;
  compiler.SetOnUses(UseUnit);
  const std::string text = "program P;\nvar\n  spare: Integer;\nbegin\n  x := 1;\nend.";
  EXPECT_FALSE(compiler.Compile(text));
  ASSERT_EQ(compiler.Messages().size(), 1u);
  const CompilerMessage& message = compiler.Messages()[0];
  EXPECT_EQ(message.kind, MessageKind::Error);
  // Position is a zero-based offset into the whole text, here 41, while the message text gives the
  // same place as one-based line and column, 5:3.
  EXPECT_EQ(message.position, static_cast<std::int32_t>(text.find("x :=")));
  EXPECT_EQ(message.text, "[Error] (5:3): Unknown identifier 'x'");
  std::string code;
  EXPECT_FALSE(compiler.GetOutput(code));
}

TEST(ScriptCompiler, DisassemblyNamesTheInstructionsAndTheirPositions) {
  Compiler compiler;
  compiler.SetOnUses(UseUnit);
  ASSERT_TRUE(compiler.Compile("var i: Integer;\nbegin\n  i := i + 1;\n  AddMsg('x');\nend."));
  const std::string listing = Disassemble(compiler.Output());
  // Adding a constant to a global becomes one combined instruction, so the listing shows whether
  // that form was chosen.
  EXPECT_NE(listing.find("AddToGlobal"), std::string::npos) << listing;
  EXPECT_NE(listing.find("CallHost"), std::string::npos) << listing;
  // The import carries the name in capitals and the parameter pattern, the same pair that
  // RegisterFunction takes in the tests below.
  EXPECT_NE(listing.find("import 0 ADDMSG \"-s\""), std::string::npos) << listing;
}

TEST(ScriptExecutor, LoadNamesWhatIsMissingOrDamaged) {
  const std::string code = CompiledOrFail("begin AddMsg('x') end.");
  {
    Executor executor;
    EXPECT_EQ(executor.Load(code), LoadResult::UnknownFunction);
    EXPECT_NE(executor.LoadFailure().find("ADDMSG"), std::string::npos);
    EXPECT_FALSE(executor.Run());
  }
  {
    Executor executor;
    // The name is found but the pattern differs from the script's "-s", which is reported apart
    // from an unknown name.
    executor.RegisterFunction("ADDMSG", "-i", [](HostCall&) {});
    EXPECT_EQ(executor.Load(code), LoadResult::PatternMismatch);
  }
  Executor executor;
  executor.RegisterFunction("ADDMSG", "-s", [](HostCall&) {});
  EXPECT_EQ(executor.Load(code.substr(0, code.size() / 2)), LoadResult::BadData);
  std::string damaged = code;
  damaged[8] = 'X';  // the format mark
  EXPECT_EQ(executor.Load(damaged), LoadResult::BadData);
  // The same executor takes the intact code after two refused loads, so a failed Load leaves its
  // registrations usable.
  EXPECT_EQ(executor.Load(code), LoadResult::Loaded);
  EXPECT_TRUE(executor.Run());
}

TEST(ScriptExecutor, HostFunctionsReadArgumentsAndWriteVarArgumentsAndResults) {
  const std::string code = CompiledOrFail(
      "var b: Byte; ok: Boolean; begin ok := ReadByteCom(b); if ok then AddMsg(IntToHex(b, 2)); end.");
  Executor executor;
  std::vector<std::string> lines;
  executor.RegisterFunction("READBYTECOM", "o@b", [](HostCall& call) {
    // 0x1A5 is 421; the Byte keeps the low eight bits, 0xA5, which is the 165 in the expected
    // line.
    call.SetInt(0, 0x1A5);  // narrowed to the Byte it is declared as
    call.ReturnBool(true);
  });
  executor.RegisterFunction("INTTOHEX", "sii", [](HostCall& call) { call.ReturnStr(std::to_string(call.Int(0)) + "/" + std::to_string(call.Int(1))); });
  executor.RegisterFunction("ADDMSG", "-s", [&lines](HostCall& call) { lines.push_back(call.Str(0)); });
  ASSERT_EQ(executor.Load(code), LoadResult::Loaded);
  ASSERT_TRUE(executor.Run());
  EXPECT_EQ(lines, std::vector<std::string>{"165/2"});
}

TEST(ScriptExecutor, AFailingHostFunctionEndsTheRunWithItsText) {
  const std::string code = CompiledOrFail("begin\n  AddMsg('x');\nend.");
  Executor executor;
  executor.RegisterFunction("ADDMSG", "-s", [](HostCall&) { throw std::runtime_error("port denied"); });
  ASSERT_EQ(executor.Load(code), LoadResult::Loaded);
  EXPECT_FALSE(executor.Run());
  EXPECT_EQ(executor.ExceptionCode(), RuntimeError::HostException);
  EXPECT_EQ(executor.ExceptionText(), "port denied");
  // Zero-based offset of AddMsg: "begin" and its line end take 0 to 5, the two blanks 6 and 7.
  EXPECT_EQ(executor.ExceptionPosition(), 8);
}

// Stop and Pause come from another thread; the run leaves at its next backward jump or
// call and counts as ended without an error.
TEST(ScriptExecutor, StopAndPauseEndAnEndlessRun) {
  for (const bool pause : {false, true}) {
    // The first body has only a backward jump to stop at; the second also calls a script procedure
    // each round.
    for (const char* body : {"while True do ;", "repeat Spin until False;"}) {
      const std::string code = CompiledOrFail(std::string("procedure Spin; begin end;\nbegin ") + body + " end.");
      Executor executor;
      ASSERT_EQ(executor.Load(code), LoadResult::Loaded);
      std::thread stopper([&executor, pause] {
        // The wait gives Run time to enter the loop, so that the request meets a script already
        // running.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (pause) {
          executor.Pause();
        } else {
          executor.Stop();
        }
      });
      // EXPECT and not ASSERT: returning here would destroy a thread not yet joined, which ends
      // the whole program. The join also has to come before the executor it refers to goes out of
      // scope.
      EXPECT_TRUE(executor.Run()) << body;
      EXPECT_EQ(executor.ExceptionCode(), RuntimeError::None);
      stopper.join();
    }
  }
}

// The step limit counts the same points: a loop of n rounds with a counter the script
// shows gets through all n under a limit above them and ends early, without an error,
// under one below; each run counts from zero again.
TEST(ScriptExecutor, AStepLimitEndsARunAtItsBackwardJumpsAndCalls) {
  const std::string code = CompiledOrFail(
      "procedure Spin; begin end;\nvar i: Integer; begin for i := 1 to 100 do begin Spin; AddMsg(inttostr(i)); end; end.");
  Executor executor;
  std::vector<std::string> lines;
  RegisterStandardLibrary(executor);
  executor.RegisterFunction("ADDMSG", "-s", [&lines](HostCall& call) { lines.push_back(call.Str(0)); });
  ASSERT_EQ(executor.Load(code), LoadResult::Loaded);
  // Each round has at most four calls and jumps (Spin, inttostr, AddMsg, the loop's jump), so 100
  // rounds stay well below 1000.
  executor.SetStepLimit(1000);
  ASSERT_TRUE(executor.Run());
  EXPECT_EQ(lines.size(), 100u);
  for (int round = 0; round < 2; ++round) {
    lines.clear();
    executor.SetStepLimit(50);
    EXPECT_TRUE(executor.Run());
    EXPECT_EQ(executor.ExceptionCode(), RuntimeError::None);
    // The bounds are loose on purpose of counting: 50 steps give about 25 rounds at two steps each
    // and about 12 at four, and both fit.
    EXPECT_GT(lines.size(), 10u);
    EXPECT_LT(lines.size(), 50u);
  }
}

TEST(ScriptExecutor, EveryRunStartsFromZeroedGlobals) {
  const std::string code = CompiledOrFail("var n: Integer; begin n := n + 1; AddMsg(inttostr(n)); end.");
  Executor executor;
  std::vector<std::string> lines;
  RegisterStandardLibrary(executor);
  executor.RegisterFunction("ADDMSG", "-s", [&lines](HostCall& call) { lines.push_back(call.Str(0)); });
  ASSERT_EQ(executor.Load(code), LoadResult::Loaded);
  ASSERT_TRUE(executor.Run());
  ASSERT_TRUE(executor.Run());
  // A global kept from the first run would make the second line "2".
  EXPECT_EQ(lines, (std::vector<std::string>{"1", "1"}));
}

}  // namespace
