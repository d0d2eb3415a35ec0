// Captures on the bench, through the driver (NT family) and with the program's own loop
// (9x family), of what a signal source plays on the analyser adapter.
#include <gtest/gtest.h>

#include <fstream>

#include "analyser/Capture.h"
#include "app/Startup.h"
#include "bench/BenchBackend.h"
#include "bench/signals/LevelSteps.h"
#include "bench/signals/SourceChoice.h"
#include "platform/MemoryRegistry.h"
#include "ports/PortSettingsStore.h"
#include "ports/PortStartup.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TempDirectory.h"

namespace tormix {
namespace {

constexpr std::uint32_t kBusCost = 1000;  // ns: one sample clock of the bench's capture loop

// A session started as the program starts, on a bench whose analyser adapter plays
// `source`, with the capture's timing already in the settings.
class CaptureBench {
 public:
  CaptureBench(const std::string& family, const std::string& profileText) {
    bench::BenchProfile profile =
        bench::ParseBenchProfile("family = " + family + "\nmemory = none\n" + profileText, "test profile", ".");
    RegistrySection controller(settings_, Hive::CurrentUser, ControllerKey());
    controller.WriteInteger("Delay", 500000);
    controller.WriteInteger("CycleTime", kBusCost);
    StartupOptions options;
    options.portAccess = &access_;
    options.platform.programDirectory = TORMIX_PROGRAM_DIR;
    session_ = StartSessionOn(std::make_unique<bench::BenchBackend>(std::move(profile)), options, settings_, dialogs_);
  }
  ~CaptureBench() { StopSession(std::move(session_)); }

  Session& session() { return *session_; }
  RecordingDialogs& dialogs() { return dialogs_; }
  bool Started() const { return session_ != nullptr; }

 private:
  MemoryRegistry settings_;
  RecordingDialogs dialogs_;
  PortStartup access_;
  std::unique_ptr<Session> session_;
};

// Levels of Input1..Input4 from a string such as "1011", as a recorded value.
std::uint8_t Value(const char* levels) {
  std::uint8_t value = 0;
  for (int k = 0; k < 4; ++k) {
    if (levels[k] == '1') value = static_cast<std::uint8_t>(value | (0x80 >> k));
  }
  return value;
}

class Capture : public ::testing::TestWithParam<const char*> {
 protected:
  // A capture of the timed levels `lines` with the given inputs ticked.
  Recording CaptureLevels(const std::string& lines, std::uint8_t ticked = 0x0F, std::uint32_t events = 64000) {
    const std::string file = dir_.File("levels.txt");
    std::ofstream(file) << lines;
    return CaptureSource(file, ticked, events);
  }
  Recording CaptureSource(const std::string& source, std::uint8_t ticked = 0x0F, std::uint32_t events = 64000) {
    CaptureBench bench(GetParam(), "source = " + source + "\n");
    EXPECT_TRUE(bench.Started());
    Recording recording;
    if (!bench.Started()) return recording;
    for (std::size_t k = 0; k < 4; ++k) bench.session().runAnalyserForm.SetInputTicked(k, (ticked >> k) & 1);
    EXPECT_TRUE(RunCapture(bench.session(), recording, events));
    return recording;
  }

  fixtures::TempDirectory dir_;
};

TEST_P(Capture, UnchangedInputsGiveAtMostTheInitialZeroEvent) {
  const Recording high = CaptureLevels("0 1111\n2ms 1111\n");
  EXPECT_EQ(high.SampleValues(), std::vector<std::uint8_t>{0});
  EXPECT_EQ(high.SampleTimes(), std::vector<std::uint32_t>{0});
  EXPECT_EQ(high.CycleTime, kBusCost);
  EXPECT_TRUE(high.Modified());
  EXPECT_EQ(CaptureLevels("0 0000\n2ms 0000\n").SampleCount(), 0u);
}

TEST_P(Capture, OnlyTheTickedInputIsRecorded) {
  const std::string levels = "0 1111\n10us 0111\n15us 0011\n20us 1011\n25us 1000\n30us 0000\n40us 0000\n";
  const Recording one = CaptureLevels(levels, 0x01);
  EXPECT_EQ(one.SampleValues(), (std::vector<std::uint8_t>{0, Value("1000"), 0, Value("1000")}));
  EXPECT_EQ(one.SampleTimes(), (std::vector<std::uint32_t>{0, 10, 20, 30}));
  const Recording all = CaptureLevels(levels);
  EXPECT_EQ(all.SampleValues(), (std::vector<std::uint8_t>{0, Value("1111"), Value("0111"), Value("0011"), Value("1011"), Value("1000")}));
  EXPECT_EQ(all.SampleTimes(), (std::vector<std::uint32_t>{0, 10, 15, 20, 25, 30}));
}

TEST_P(Capture, ABufferOfNEventsEndsAfterNMinusOneChanges) {
  for (std::uint32_t n : {2u, 5u, 64u}) {
    SCOPED_TRACE(n);
    const Recording recording = CaptureSource("clock", 0x0F, n);
    EXPECT_EQ(recording.SampleCount(), n - 1);
  }
  // A capacity the arrays cannot work with is taken as the smallest that they can.
  for (std::uint32_t n : {0u, 1u}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(CaptureSource("clock", 0x0F, n).SampleCount(), 1u);
  }
}

TEST_P(Capture, ChangesOnConsecutiveSampleClocksAreEventsOneClockApart) {
  const Recording recording = CaptureLevels("0 0000\n10us 1000\n11us 0000\n12us 1000\n13us 0000\n");
  EXPECT_EQ(recording.SampleTimes(), (std::vector<std::uint32_t>{10, 11, 12, 13}));
  EXPECT_EQ(recording.SampleValues(), (std::vector<std::uint8_t>{0, 0x80, 0, 0x80}));
}

// Each change the source made ends an event at the first sample clock (one per bus access)
// that sees it: the recording is the source's waveform, edge for edge.
TEST_P(Capture, RecordsWhatTheProtocolMastersPlay) {
  for (const char* source : {"i2c", "spi", "microwire"}) {
    SCOPED_TRACE(source);
    std::unique_ptr<bench::InputSignal> signal = bench::MakeSignalSource(source);
    const auto& steps = dynamic_cast<bench::LevelSteps&>(*signal).Steps();
    auto recorded = [](bench::InputLevels levels) {
      std::uint8_t value = 0;
      for (int k = 0; k < 4; ++k) {
        if ((levels >> k) & 1) value = static_cast<std::uint8_t>(value | (0x80 >> k));
      }
      return value;
    };
    std::vector<std::uint8_t> values{0};
    std::vector<std::uint32_t> times{0};
    bench::InputLevels before = signal->LevelsAt(0);
    for (const auto& step : steps) {
      if (step.at == 0) continue;
      values.push_back(recorded(before));
      times.push_back(static_cast<std::uint32_t>((step.at + kBusCost - 1) / kBusCost));  // the first sample at or after it
      before = step.levels;
    }
    const Recording recording = CaptureSource(source);
    EXPECT_EQ(recording.SampleValues(), values);
    EXPECT_EQ(recording.SampleTimes(), times);
  }
}

TEST_P(Capture, TheRunDialogShowsTheCaptureAndClosesAfterIt) {
  CaptureBench bench(GetParam(), "source = i2c\n");
  ASSERT_TRUE(bench.Started());
  RunAnalyserForm& form = bench.session().runAnalyserForm;
  std::vector<std::string> seen;
  form.SetListener([&](const RunAnalyserForm& shown) {
    seen.push_back((shown.Visible() ? "shown: " : "closed: ") + shown.StatusText() + " | " + shown.ButtonCaption());
  });
  form.Show();
  Recording recording;
  ASSERT_TRUE(RunCapture(bench.session(), recording, 100));
  EXPECT_EQ(seen, (std::vector<std::string>{"shown:  | Run", "shown:  Analyser Running... | Push STOP Button to Exit",
                                            "shown:  Ready | Push STOP Button to Exit",
                                            "closed:  Ready | Push STOP Button to Exit"}));
  EXPECT_FALSE(bench.session().HardwareBusy());
}

TEST_P(Capture, AStopButtonPressedFromTheStartGivesNoEvents) {
  CaptureBench bench(GetParam(), "source = i2c\nstop-button = at 0s for 1000s\n");
  ASSERT_TRUE(bench.Started());
  Recording recording;
  recording.SetEvents({0x80}, {5});
  ASSERT_TRUE(RunCapture(bench.session(), recording, 100));
  EXPECT_EQ(recording.SampleCount(), 0u) << "it replaces the previous recording like any other";
}

// The program can press the bench's button (the run dialog does, for a user who has no
// adapter to press); a press once the dialog says the capture runs ends it.
TEST_P(Capture, AStopButtonPressedByTheProgramEndsTheCapture) {
  CaptureBench bench(GetParam(), "source = clock\nstop-button = never\n");
  ASSERT_TRUE(bench.Started());
  StopButtonControl* button = bench.session().Platform().PressableStopButton();
  ASSERT_NE(button, nullptr);
  bench.session().runAnalyserForm.SetListener([&](const RunAnalyserForm& shown) {
    if (shown.StatusText() == " Analyser Running...") button->PressStopButton();
  });
  // The clock makes more changes than the buffer holds, so without the press the capture
  // would end full, with 499 events.
  Recording recording;
  ASSERT_TRUE(RunCapture(bench.session(), recording, 500));
  EXPECT_LT(recording.SampleCount(), 499u) << "the press, not a full buffer, ended it";
}

TEST_P(Capture, ANewCaptureDropsTheMarkersAndKeepsTheHeader) {
  CaptureBench bench(GetParam(), "source = i2c\n");
  ASSERT_TRUE(bench.Started());
  Recording recording;
  recording.SetEvents({0, 0x80, 0}, {1, 2, 3});
  recording.SetMarker(1, ('A' << 8) | 'B');
  recording.SetDescription("bus test");
  recording.SetInputName(0, "SCL");
  ASSERT_TRUE(RunCapture(bench.session(), recording, 100));
  ASSERT_GT(recording.SampleCount(), 3u);
  EXPECT_EQ(recording.SampleMarkers(), std::vector<std::uint16_t>(recording.SampleCount(), 0));
  EXPECT_EQ(recording.Description(), "bus test");
  EXPECT_EQ(recording.InputName(0), "SCL");
}

INSTANTIATE_TEST_SUITE_P(Families, Capture, ::testing::Values("nt", "9x"));

// Where the driver does not answer, the previous recording stays and the message window
// says so, instead of an empty recording taking its place.
TEST(CaptureThroughTheDriver, AFailedRequestKeepsThePreviousRecording) {
  CaptureBench bench("nt", "source = i2c\n");
  ASSERT_TRUE(bench.Started());
  Session& session = bench.session();
  Recording recording;
  recording.SetEvents({0, 0x80}, {4, 9});
  recording.SetModified(false);
  const FileHandle driver = session.DriverHandle;
  session.DriverHandle = kInvalidFileHandle;
  EXPECT_FALSE(RunCapture(session, recording, 100));
  session.DriverHandle = driver;
  EXPECT_EQ(recording.SampleTimes(), (std::vector<std::uint32_t>{4, 9}));
  EXPECT_FALSE(recording.Modified());
  ASSERT_FALSE(session.Messages().Lines().empty());
  EXPECT_EQ(session.Messages().Lines().back(), "Analyser: the driver did not carry out the capture; the recording is kept.");
  EXPECT_FALSE(session.runAnalyserForm.Visible());
  EXPECT_FALSE(session.HardwareBusy());
}

TEST(CaptureWhileBusy, IsRefusedAndKeepsTheRecording) {
  CaptureBench bench("9x", "source = i2c\n");
  ASSERT_TRUE(bench.Started());
  ASSERT_TRUE(bench.session().TryClaimHardware());  // a device operation or a worker holds the adapter
  bench.session().runAnalyserForm.Show();
  Recording recording;
  recording.SetEvents({0x80}, {3});
  EXPECT_FALSE(RunCapture(bench.session(), recording, 100));
  EXPECT_EQ(recording.SampleTimes(), std::vector<std::uint32_t>{3});
  EXPECT_FALSE(bench.session().runAnalyserForm.Visible());
  EXPECT_TRUE(bench.session().HardwareBusy()) << "the other activity keeps its claim";
  bench.session().ReleaseHardware();
}

TEST(CaptureWithoutAPort, WarnsAndKeepsTheRecording) {
  CaptureBench bench("9x", "lpt = none\n");
  ASSERT_TRUE(bench.Started());
  ASSERT_EQ(bench.session().portSettings.PrinterPortAddress, 0);
  Recording recording;
  recording.SetEvents({0x80}, {3});
  EXPECT_FALSE(RunCapture(bench.session(), recording, 100));
  EXPECT_EQ(bench.dialogs().Texts(), std::vector<std::string>{"LPT1 is not open! See Options Parallel Port."});
  EXPECT_EQ(recording.SampleTimes(), std::vector<std::uint32_t>{3});
}

}  // namespace
}  // namespace tormix
