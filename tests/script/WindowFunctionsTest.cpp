// The host functions on the hex editor's image and the analyser's recording, run as the
// editor runs them: their answers with and without a target, the sample position across
// runs, and a script working on an image or a recording that the user interface closes or
// replaces under it.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "analyser/SharedRecording.h"
#include "editor/HexDocument.h"
#include "script/ScriptRunner.h"
#include "script/ScriptSettings.h"
#include "session/UiQueue.h"
#include "tests/script/FakeWindows.h"
#include "tests/support/BenchSession.h"

namespace tormix::script {
namespace {

using Lines = std::vector<std::string>;

class WindowFunctions : public testing::Test {
 protected:
  WindowFunctions() : bench_(fixtures::BenchSession::WithProfile("adapter = i2c\n")) {
    bench_->session().SetUiThread(&ui_);
    runner_ = std::make_unique<ScriptRunner>(bench_->session(), windows_);
  }
  // The pane's lines between "Succesfully compiled" and the end line, and the end line.
  Lines Run(const std::string& body, const std::string& variables = "") {
    runner_->Run("var a, b, c, d: boolean; i: integer;" + variables + "\nbegin\n" + body + "\nend.");
    ui_.WaitUntil([this] { return !runner_->Running(); });
    Lines lines = windows_.pane;
    if (!lines.empty() && lines.front() == "Succesfully compiled") lines.erase(lines.begin());
    return lines;
  }
  // Three entries: only Input1 high, only Input2 high, all four high; 1 ms a sample clock.
  static std::shared_ptr<SharedRecording> ThreeEntries() {
    auto shared = std::make_shared<SharedRecording>();
    shared->Events().SetEvents({0x80, 0x40, 0xF0}, {10, 20, 3000000});
    shared->Events().CycleTime = 1000000;
    return shared;
  }

  std::unique_ptr<fixtures::BenchSession> bench_;
  UiQueue ui_;
  FakeWindows windows_;
  std::unique_ptr<ScriptRunner> runner_;
};

const char* const kInputs = "AddMsgDebug(inttostr(Ord(a)) + inttostr(Ord(b)) + inttostr(Ord(c)) + inttostr(Ord(d)));";

TEST_F(WindowFunctions, WithoutAPageTheAnalyserFunctionsAnswerNothing) {
  EXPECT_EQ(Run("AddMsgDebug(inttostr(GetSampleCount) + ' ' + inttostr(Ord(GetSample(0, a, b, c, d))) + ' ' +"
                " inttostr(Ord(SetSamplePos(0))) + ' ' + inttostr(PosToTimeSample(0))); AddMsgAnalyser('lost');"),
            (Lines{"0 0 0 0", "Successfully executed"}));
  EXPECT_EQ(windows_.analyserList, Lines{"lost"}) << "the front end decides; the fake keeps every line";
}

TEST_F(WindowFunctions, SamplesAreReadByPositionAndTheFirstNextSampleIsEntryOne) {
  windows_.SetRecording(ThreeEntries());
  const std::string body = std::string("AddMsgDebug(inttostr(GetSampleCount));") +
                           // pos = count and a negative pos: false, the position stays 0
                           "AddMsgDebug(inttostr(Ord(GetSample(3, a, b, c, d))) + inttostr(Ord(GetSample(-1, a, b, c, d))) +"
                           " inttostr(GetSamplePos));"
                           // the first GetNextSample of the program reads entry 1, not 0
                           "GetNextSample(a, b, c, d); " + kInputs +
                           "AddMsgDebug(inttostr(GetSamplePos));"
                           "GetSample(2, a, b, c, d); " + kInputs +
                           "AddMsgDebug(inttostr(Ord(GetNextSample(a, b, c, d))) + ' ' + inttostr(GetSamplePos));"
                           "AddMsgDebug(inttostr(Ord(GetSample_In1(0))) + inttostr(Ord(GetSample_In2(0))) + inttostr(GetSamplePos));"
                           // microseconds, in 64 bits, wrapped into the declared Integer
                           "AddMsgDebug(inttostr(PosToTimeSample(0)) + ' ' + inttostr(PosToTimeSample(2)) + ' ' +"
                           " inttostr(PosToTimeSample(3)));"
                           "AddMsgDebug(inttostr(Ord(SetSamplePos(1))) + inttostr(Ord(SetSamplePos(5))) + inttostr(GetSamplePos));";
  EXPECT_EQ(Run(body), (Lines{"3", "000", "0100", "1", "1111", "0 2", "100", "10000 -1294967296 0", "101",
                              "Successfully executed"}));
  // The position outlives the run.
  EXPECT_EQ(Run("AddMsgDebug(inttostr(GetSamplePos));"), (Lines{"1", "Successfully executed"}));
}

TEST_F(WindowFunctions, TheAnalyserListTakesTheScriptsLinesInOrder) {
  windows_.SetRecording(ThreeEntries());
  Run("AddMsgAnalyser('a'); ClearMsgsAnalyser; AddMsgAnalyser('b'); AddMsgAnalyser('c');");
  EXPECT_EQ(windows_.analyserList, (Lines{"b", "c"}));
}

TEST_F(WindowFunctions, WritesToTheImageMarkItModifiedAtTheEndAndResetItsHistory) {
  auto image = std::make_shared<HexDocument>();
  image->NewImage("Untitled1", 15);
  image->History().AddOverwrite(0, 1, 0, false);
  ASSERT_TRUE(image->History().CanUndo());
  windows_.SetImage(image);

  // Reading changes nothing; SetSizeHexEdit(0) neither.
  EXPECT_EQ(Run("SetSizeHexEdit(0); AddMsgDebug(inttostr(GetSizeHexEdit) + ' ' + inttostr(GetByteHexEdit(20)));"),
            (Lines{"16 0", "Successfully executed"}));
  EXPECT_FALSE(image->Modified());

  EXPECT_EQ(Run("SetSizeHexEdit(32); SetByteHexEdit(31, 255); AddMsgDebug(inttostr(GetByteHexEdit(31)));"),
            (Lines{"255", "Successfully executed"}));
  EXPECT_EQ(image->DataSize(), 32);
  EXPECT_TRUE(image->Modified()) << "closing the document must ask before the script's bytes go";
  EXPECT_FALSE(image->History().CanUndo()) << "no step may be applied to bytes it never saw";

  // A size beyond what any image file holds ends the run, never the program.
  const Lines huge = Run("SetSizeHexEdit(2147483647); AddMsgDebug('after');");
  ASSERT_EQ(huge.size(), 1u);
  EXPECT_EQ(huge[0].rfind("[Runtime Error] : ", 0), 0u) << huge[0];
  EXPECT_EQ(image->DataSize(), 32);
}

TEST_F(WindowFunctions, ShowHexEditShowsTheWindowOnlyWithADocument) {
  Run("ShowHexEdit; HideHexEdit;");
  EXPECT_EQ(windows_.hexEditorShown, std::vector<bool>{false});
  windows_.SetImage(std::make_shared<HexDocument>());
  windows_.hexEditorShown.clear();
  Run("ShowHexEdit;");
  EXPECT_EQ(windows_.hexEditorShown, std::vector<bool>{true});
}

// The user interface's side of a race: runs `step` on the user-interface thread (where the
// windows live) again and again while the script runs, then stops it.
class WindowFunctionsRace : public WindowFunctions {
 protected:
  void RaceWith(const std::string& body, const std::function<void(int)>& step) {
    int rounds = 0;
    runner_->Run("var a, b, c, d: boolean; i: integer;\nbegin\nAddMsgDebug('go');\n" + body + "\nend.");
    ui_.WaitUntil([this] { return windows_.pane.size() >= 2 || !runner_->Running(); });
    for (; rounds < 300 && runner_->Running(); ++rounds) step(rounds);
    runner_->Stop();
    ui_.WaitUntil([this] { return !runner_->Running(); });
    EXPECT_EQ(rounds, 300) << "the script ended before the race was over";
  }
};

TEST_F(WindowFunctionsRace, AScriptWritingTheImageWhileTheUserClosesTheDocument) {
  std::weak_ptr<HexDocument> closed;
  RaceWith("i := 0; while True do begin SetSizeHexEdit(1 + i mod 4096); SetByteHexEdit(i mod 4096, i); "
           "GetByteHexEdit(i mod 4096); i := i + 1; end;",
           [&](int round) {
             // A document opened, painted (under its lock) and closed, as the user does.
             auto image = std::make_shared<HexDocument>();
             image->NewImage("Untitled" + std::to_string(round), 4095);
             windows_.SetImage(image);
             {
               const auto lock = image->Lock();
               for (std::int32_t offset = 0; offset < image->DataSize(); ++offset) image->GetByte(offset);
             }
             image->NewImage("loaded", round % 7);
             windows_.SetImage(nullptr);
             closed = image;
           });
  EXPECT_TRUE(closed.expired()) << "the closed document is freed once the script lets go of it";
  EXPECT_EQ(windows_.pane.back(), "Successfully executed");
}

TEST_F(WindowFunctionsRace, ACaptureReplacingTheRecordingWhileAScriptWalksIt) {
  const std::shared_ptr<SharedRecording> page = ThreeEntries();
  windows_.SetRecording(page);
  RaceWith("while True do begin if not GetNextSample(a, b, c, d) then SetSamplePos(0); PosToTimeSample(GetSamplePos); end;",
           [&](int round) {
             // A new capture: a recording of another length swapped in whole.
             Recording captured(1000);
             const auto count = static_cast<std::size_t>(1 + round % 50);
             std::vector<std::uint32_t> times(count);
             for (std::size_t i = 0; i < count; ++i) times[i] = static_cast<std::uint32_t>(i + 1);
             captured.SetEvents(std::vector<std::uint8_t>(count, 0x80), std::move(times));
             const auto lock = page->Lock();
             page->Events().SwapContents(captured);
           });
  EXPECT_EQ(windows_.pane.back(), "Successfully executed");
}

}  // namespace
}  // namespace tormix::script
