// The script host end to end on the bench: the run's sequence and messages, the script
// thread with Stop, and the host functions on the adapter, the COM port and I2C.
#include "script/ScriptRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "devices/eeprom/i2c.h"
#include "devices/programmer.h"
#include "editor/HexDocument.h"
#include "ports/ComPort.h"
#include "script/HostDeclarations.h"
#include "script/HostFunctions.h"
#include "script/engine/Compiler.h"
#include "script/engine/StandardLibrary.h"
#include "session/UiQueue.h"
#include "tests/bench/ProbeTarget.h"
#include "tests/script/FakeWindows.h"
#include "tests/support/BenchSession.h"

namespace tormix::script {
namespace {

class ScriptRun : public testing::Test {
 protected:
  explicit ScriptRun(const std::string& profile = "adapter = i2c\n") : bench_(fixtures::BenchSession::WithProfile(profile)) {
    session().SetUiThread(&ui_);
    runner_ = std::make_unique<ScriptRunner>(session(), windows_);
  }
  // Runs the script as Run does and waits, running what the script thread sends, until
  // its end has been reported; returns the pane.
  const std::vector<std::string>& Run(const std::string& text) {
    runner_->Run(text);
    ui_.WaitUntil([this] { return !runner_->Running(); });
    return windows_.pane;
  }
  Session& session() { return bench_->session(); }
  const std::vector<std::string>& Messages() { return session().Messages().Lines(); }
  std::uint8_t DataRegister() { return session().OutputShadow.load(); }

  std::unique_ptr<fixtures::BenchSession> bench_;
  UiQueue ui_;
  FakeWindows windows_;
  std::unique_ptr<ScriptRunner> runner_;
};

using Lines = std::vector<std::string>;

TEST_F(ScriptRun, ReportsEachWayARunEnds) {
  EXPECT_EQ(Run("Program Prog1;\nbegin\nend."), (Lines{"Succesfully compiled", "Successfully executed"}));
  EXPECT_EQ(windows_.running, (std::vector<bool>{true, false}));
  EXPECT_EQ(runner_->LastOutcome(), RunOutcome::Executed);

  // A uses clause may name no unit but SYSTEM; the caret goes to the first error.
  EXPECT_EQ(Run("uses Crt;\nbegin\nend."),
            (Lines{"Failed when compiling", "[Error] (1:6): Unknown unit 'Crt'"}));
  EXPECT_EQ(windows_.errorsAt, (std::vector<std::int32_t>{5}));

  EXPECT_EQ(Run("var i: Integer;\nbegin\n  i := 1 div i;\nend."),
            (Lines{"Succesfully compiled", "[Runtime Error] : Division by Zero in 0 at 31"}));
  EXPECT_EQ(runner_->LastOutcome(), RunOutcome::RuntimeError);
}

TEST_F(ScriptRun, TheScriptsMessagesGoToTheirWindowsInOrder) {
  Run("begin AddMsg('a'); AddMsgDebug('b'); ClearMsgs; AddMsg('c'); AddMsgDebug(IntToHex(255, 4)); end.");
  EXPECT_EQ(Messages(), (Lines{"c"}));
  EXPECT_EQ(windows_.pane, (Lines{"Succesfully compiled", "b", "00FF", "Successfully executed"}));
}

TEST_F(ScriptRun, AStoppedScriptIsReportedAsExecuted) {
  // Stop or Pause while the script spins in its own loop, and while it busy-waits for 100 s.
  for (const bool pause : {false, true}) {
    for (const char* body : {"while True do ;", "Wait(100000000); AddMsgDebug('waited');"}) {
      windows_.onLine = [this, pause](const std::string& line) {
        if (line != "go") return;
        if (pause) {
          runner_->Pause();
        } else {
          runner_->Stop();
        }
      };
      const simpc::VirtualTime start = bench_->Now();
      EXPECT_EQ(Run(std::string("begin AddMsgDebug('go'); ") + body + " end."),
                (Lines{"Succesfully compiled", "go", "Successfully executed"}))
          << body;
      EXPECT_LT(bench_->Now() - start, simpc::kNanosecondsPerSecond) << body;
    }
  }
}

TEST_F(ScriptRun, NegativeTimesWaitNothing) {
  const simpc::VirtualTime start = bench_->Now();
  Run("begin Wait(-5); WaitCycles(-100000); if TimeToCycle(-1) <> 0 then AddMsg('negative'); end.");
  EXPECT_EQ(Messages(), Lines{});
  // The run's own start (the I2C stop condition) is all the time that passed.
  EXPECT_LT(bench_->Now() - start, simpc::kNanosecondsPerSecond / 1000);
}

TEST_F(ScriptRun, OutputsFollowTheAdaptersInversion) {
  Run("begin SetOutputs($FF); Out1_lo; AddMsg(IntToHex(GetLPTPort, 3)); end.");
  EXPECT_EQ(DataRegister(), 0x01);
  EXPECT_EQ(Messages(), (Lines{"378"}));
  Run("begin Out1_hi; end.");
  EXPECT_EQ(DataRegister() & 0x01, 0);
  Run("begin SetOutputs($01); end.");
  EXPECT_EQ(DataRegister(), 0xFE);
}

// One owner of the adapter: while a script runs, a device operation is refused with a
// message and a second Run does nothing; while something else holds it, a script is refused.
TEST_F(ScriptRun, TheAdapterHasOneOwnerAtATime) {
  HexDocument image;
  TProgrammerFrame programmer(session());
  programmer.SetHexEdit(&image);
  programmer.Dispatch(FindRowByName("24C02").value());
  OperationResult whileRunning = OperationResult::Done;
  windows_.onLine = [&](const std::string& line) {
    if (line != "go") return;
    whileRunning = programmer.Front()->Perform(DeviceOperation::Read);
    runner_->Run("begin AddMsgDebug('second'); end.");
    runner_->Stop();
  };
  EXPECT_EQ(Run("begin AddMsgDebug('go'); while True do ; end."), (Lines{"Succesfully compiled", "go", "Successfully executed"}));
  EXPECT_EQ(whileRunning, OperationResult::Failed);
  EXPECT_EQ(bench_->dialogs().Texts(), (Lines{kAdapterBusyText}));
  EXPECT_FALSE(session().HardwareBusy());

  ASSERT_TRUE(session().TryClaimHardware());
  EXPECT_EQ(Run("begin AddMsg('ran'); end."), (Lines{"Succesfully compiled", kAdapterBusyText}));
  EXPECT_EQ(runner_->LastOutcome(), RunOutcome::Refused);
  EXPECT_EQ(Messages(), Lines{});
  session().ReleaseHardware();
}

TEST_F(ScriptRun, TheHexEditorFunctionsWorkOnTheActiveImage) {
  Run("begin SetSizeHexEdit(16); SetByteHexEdit(3, $5A); AddMsg(inttostr(GetSizeHexEdit + GetByteHexEdit(3))); end.");
  EXPECT_EQ(Messages(), (Lines{"0"})) << "no document: nothing changes and everything reads 0";
  auto shared = std::make_shared<HexDocument>();
  HexDocument& image = *shared;
  windows_.SetImage(shared);
  Run("begin SetSizeHexEdit(16); SetByteHexEdit(3, $5A); AddMsg(inttostr(GetSizeHexEdit) + ' ' + inttostr(GetByteHexEdit(3))); end.");
  EXPECT_EQ(Messages().back(), "16 90");
  EXPECT_EQ(image.GetByte(3), 0x5A);

  // What fails in reaching the image ends the run with its message, not the program.
  windows_.imageFails = true;
  EXPECT_EQ(Run("begin AddMsgDebug('a'); GetSizeHexEdit; AddMsgDebug('b'); end."),
            (Lines{"Succesfully compiled", "a", "[Runtime Error] : the document went away in 0 at 24"}));
  EXPECT_FALSE(session().HardwareBusy());
}

// The COM port: opened for the run when it was closed and closed again at its end; a port
// that was open stays open. A byte that never comes gives false after the polls.
class ScriptRunOnCom : public ScriptRun {
 protected:
  ScriptRunOnCom() {
    session().portSettings.ComPortAddress = 0x2F8;
    SetComRegisters(session(), 0x2F8);
  }
};

TEST_F(ScriptRunOnCom, ReadByteComGivesFalseAfterItsPolls) {
  const simpc::VirtualTime start = bench_->Now();
  Run("var b: Byte; begin b := 7; if not ReadByteCom(b) then AddMsg('none ' + inttostr(b)); end.");
  EXPECT_EQ(Messages(), (Lines{"none 7"}));
  // Each poll is one port access of the bus's cost.
  EXPECT_GE(bench_->Now() - start, simpc::VirtualTime{kComPollLimit} * bench_->pc().Config().busCost);
  EXPECT_EQ(session().Com.ComHandle, kInvalidFileHandle) << "the run's own port is closed at its end";

  ASSERT_NE(OpenComPort(session()), kInvalidFileHandle);
  const FileHandle open = session().Com.ComHandle;
  Run("begin if WriteByteCom($55) and ConfigCom(19200, 8, 0, 0) then AddMsg('written'); end.");
  EXPECT_EQ(Messages().back(), "written");
  EXPECT_EQ(session().Com.ComHandle, open);
  CloseComPort(session());
}

// I2C on the adapter's lines, seen from the socket.
TEST_F(ScriptRun, WriteByteSendsNoNinthClockAndTheAcknowledgedFormSamplesOne) {
  auto probe = std::make_unique<bench::ProbeTarget>();
  bench::ProbeTarget& seen = *probe;
  bench_->backend().SocketUnit()->Insert(std::move(probe), bench_->Now());
  auto sclRises = [&seen] {
    return std::count_if(seen.events.begin(), seen.events.end(),
                         [](const bench::ProbeTarget::Event& event) { return event.what == "SCL=1"; });
  };
  // SCL's rising edges during one run; each run also begins with a stop condition.
  auto risesOf = [&](const std::string& body) {
    const auto before = sclRises();
    Run("begin " + body + " end.");
    return sclRises() - before;
  };
  risesOf("PowerOn;");
  const auto start = risesOf("StartI2C;");
  EXPECT_EQ(risesOf("StartI2C; if WriteByteI2C($A0) then AddMsg('sent');"), start + 8);
  EXPECT_EQ(risesOf("StartI2C; if not WriteByteAI2C($A0) then AddMsg('no acknowledge');"), start + 9);
  EXPECT_EQ(Messages(), (Lines{"sent", "no acknowledge"}));
}

class ScriptRunOn24C02 : public ScriptRun {
 protected:
  ScriptRunOn24C02() : ScriptRun("adapter = i2c\nsocket = 24C02\n") {}
};

TEST_F(ScriptRunOn24C02, WritesAndReadsTheChipByteByByte) {
  Run(R"(var i: Integer; b: Byte; line: string;
begin
  PowerOn;
  Out1_lo;  { WP low: the chip may be written }
  for i := 0 to 3 do begin
    StartI2C;
    if not (WriteByteAI2C($A0) and WriteByteAI2C($10 + i) and WriteByteAI2C($C0 + i)) then AddMsg('refused');
    StopI2C;
    WaitWriteTimeI2C;
  end;
  StartI2C; WriteByteAI2C($A0); WriteByteAI2C($10);
  StartI2C; WriteByteAI2C($A1);
  for i := 0 to 3 do begin
    if i < 3 then ReadByteAI2C(b) else ReadByteI2C(b);
    line := line + IntToHex(b, 2);
  end;
  StopI2C;
  AddMsg(line);
  PowerOff;
end.)");
  EXPECT_EQ(Messages(), (Lines{"C0C1C2C3"}));
  EXPECT_EQ(windows_.pane.back(), "Successfully executed");
}

class ScriptRunOn25C040 : public ScriptRun {
 protected:
  ScriptRunOn25C040() : ScriptRun("adapter = spi\nsocket = 25C040\n") {}
};

// WREN, a WRITE of one byte, its write cycle, then a READ of it and its neighbour, on the
// script's own SPI lines; the chip model refuses a write without the latch.
TEST_F(ScriptRunOn25C040, WritesAndReadsTheChipOverSpi) {
  Run(R"(var b, c: Byte;
begin
  PowerOn;
  StartSPI; WriteByteSPI($06); StopSPI;
  StartSPI; WriteByteSPI($02); WriteByteSPI($10); WriteByteSPI($AB); StopSPI;
  WaitWriteTimeSPI;
  StartSPI; WriteByteSPI($03); WriteByteSPI($10); ReadByteSPI(b); ReadByteSPI(c); StopSPI;
  AddMsg(IntToHex(b, 2) + ' ' + IntToHex(c, 2));
  StartSPI; WriteByteSPI($02); WriteByteSPI($11); WriteByteSPI($CD); StopSPI;  { no WREN: refused }
  WaitWriteTimeSPI;
  StartSPI; WriteByteSPI($03); WriteByteSPI($11); ReadByteSPI(c); StopSPI;
  AddMsg(IntToHex(c, 2));
  PowerOff;
end.)");
  EXPECT_EQ(Messages(), (Lines{"AB FF", "FF"}));
  EXPECT_EQ(windows_.pane.back(), "Successfully executed");
  EXPECT_EQ(DataRegister() & 0x1C, 0x18) << "the run ends with CS high (bit 2 clear), SCK and SI low (bits 3, 4 set)";
}

}  // namespace
}  // namespace tormix::script

namespace tormix::script {
namespace {

// A call of the declared routine with a plain argument of each parameter's type, var
// parameters given variables: what a script may write for it.
std::string CallOf(const std::string& declaration, std::string& variables) {
  const std::size_t open = declaration.find('(');
  const std::size_t nameStart = declaration.find(' ') + 1;
  const std::size_t nameEnd = declaration.find_first_of("(:;", nameStart);
  std::string call = declaration.substr(nameStart, nameEnd - nameStart);
  if (open == std::string::npos) return call;
  std::string arguments;
  std::istringstream groups(declaration.substr(open + 1, declaration.find(')') - open - 1));
  for (std::string group; std::getline(groups, group, ';');) {
    std::istringstream words(group);
    std::string word;
    std::vector<std::string> names;
    bool isVar = false;
    std::string type;
    while (words >> word) {
      if (word == "var") {
        isVar = true;
      } else if (word.back() == ':' || word == ":") {
        if (word != ":") names.push_back(word.substr(0, word.size() - 1));
        words >> type;
      } else if (type.empty()) {
        for (std::istringstream parts(word); std::getline(parts, word, ',');) {
          if (!word.empty()) names.push_back(word);
        }
      }
    }
    for (const std::string& name : names) {
      std::string lower = type;
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      std::string value = lower == "string" ? "''" : lower == "boolean" ? "False" : "0";
      if (isVar) {
        value = "v" + std::to_string(variables.size()) + "_" + name;
        variables += value + ": " + type + "; ";
      }
      arguments += (arguments.empty() ? "" : ", ") + value;
    }
  }
  return call + "(" + arguments + ")";
}

// Every function of the declaration table is bound with the parameters it is declared
// with, so a script calling it loads.
TEST(ScriptHost, BindsEveryDeclaredFunction) {
  auto bench = fixtures::BenchSession::WithProfile("adapter = i2c\n");
  UiQueue ui;
  FakeWindows windows;
  StopFlag stop;
  ImageWrites writes;
  HostContext host{bench->session(), ui, windows, stop, writes};
  for (const HostDeclaration& declared : HostDeclarations()) {
    std::string variables;
    const std::string call = CallOf(declared.declaration, variables);
    const std::string text = (variables.empty() ? "" : "var " + variables) + "begin " + call + "; end.";
    Compiler compiler;
    compiler.SetOnUses(UseUnit);
    std::string code;
    ASSERT_TRUE(compiler.Compile(text) && compiler.GetOutput(code)) << text;
    Executor executor;
    RegisterStandardLibrary(executor);
    RegisterHostFunctions(executor, host);
    EXPECT_EQ(executor.Load(code), LoadResult::Loaded) << text << ": " << executor.LoadFailure();
  }
}

}  // namespace
}  // namespace tormix::script
