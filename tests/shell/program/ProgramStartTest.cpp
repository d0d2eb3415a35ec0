/*
 * Starts the whole desktop program on a simulated PC and checks what a user would meet: the
 * windows made, the dialogs shown, the registry value written and the settings found again after a
 * restart. Each test changes the PC's configuration, the store or the program directory, then
 * calls StartOn, which gives a program or null. The store and the recorded dialogs belong to the
 * fixture, so a second start in the same test sees what the first one left, and the recordings
 * must be cleared in between.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "app/Startup.h"
#include "bench/BenchBackend.h"
#include "devices/ui/ProgrammerView.h"
#include "platform/MemoryRegistry.h"
#include "ports/PortStartup.h"
#include "shell/ParportWarmPoll.h"
#include "shell/program/DesktopProgram.h"
#include "shell/program/HexForm.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

// Compared as a whole with the recorded dialog text, so spelling, spaces and the bare carriage
// returns must stay exactly as the program shows them.
constexpr const char* kCalibrationWarning =
    "You have to calibrate programmer and analyser!\rGo to Tools/Options/Programmer and click AutoCalibrate "
    "button\ror enter properly values manual. See Help for more Informaion.";

// Returns a fresh configuration on each call, so a test can alter its copy freely. The fixed clock
// start makes runs repeatable.
simpc::SimPcConfig NtPc() {
  simpc::SimPcConfig config;
  config.family = PlatformFamily::Nt;
  config.pacing = Pacing::Fast;
  config.rtcStartUnixSeconds = 1797897598;
  return config;
}

// The program's whole start on a simulated PC of the NT family, which loads the driver
// from the build's program directory, with the settings and the dialogs of this test.
class ProgramStartTest : public fixtures::GuiTest {
 protected:
  // Takes the configuration by value and moves it into the backend, so a caller can use its own
  // copy for another start. The program gets store_, shown_ and access_ from the fixture and must
  // be gone before they are. The result is null when the start ends early.
  std::unique_ptr<DesktopProgram> StartOn(simpc::SimPcConfig config, const std::string& programDirectory = TORMIX_PROGRAM_DIR) {
    StartupOptions options;
    options.platform.programDirectory = programDirectory;
    options.portAccess = &access_;
    return DesktopProgram::Start(
        StartSessionOn(std::make_unique<bench::BenchBackend>(std::move(config)), options, store_, shown_));
  }
  // Reads the store anew on each call, so it shows what the latest start has written.
  std::optional<RegistryValue> WarmPoll() {
    return store_.Read(Hive::LocalMachine, kParportParametersKey, kDisableWarmPollValue);
  }

  // These three outlive the programs, which are locals of the tests; that is what lets a second
  // start find the first one's settings.
  MemoryRegistry store_;
  RecordingDialogs shown_;
  PortStartup access_;
};

TEST_F(ProgramStartTest, TheWindowsAreMadeOnceEachInTheirOrder) {
  auto program = StartOn(NtPc());
  ASSERT_NE(program, nullptr);
  std::vector<std::string> classes;
  // The meta-object gives the class name with its namespace, and only for classes that carry
  // Q_OBJECT; one without it would show up under its base class's name.
  for (QWidget* window : program->Windows().InCreationOrder()) classes.push_back(window->metaObject()->className());
  EXPECT_EQ(classes, (std::vector<std::string>{
                         "tormix::TMainForm",       "tormix::TCompareForm",       "tormix::THexDecForm",
                         "tormix::THexForm",        "tormix::THexEditForm",       "tormix::TAnalyserForm",
                         "tormix::TRunAnlForm",     "tormix::TOptionsForm",       "tormix::Te2StatusForm",
                         "tormix::TMessageForm",    "tormix::TanlPropForm",       "tormix::TCalibratingForm",
                         "tormix::THardTestForm",   "tormix::TPulsGenForm",       "tormix::TFreqMeterForm",
                         "tormix::TScriptEditForm", "tormix::TChangeSampleForm",  "tormix::TNewFileForm",
                         "tormix::TFindMarkerForm", "tormix::TComMonitorForm",    "tormix::TLockBitsForm",
                         "tormix::TFuseBitsForm",   "tormix::TCalibrationByteForm", "tormix::TConfigBitsForm",
                         "tormix::TSerProgUpdateForm"}));
  std::vector<std::string> captions;
  for (QWidget* window : program->Windows().InCreationOrder()) captions.push_back(window->windowTitle().toStdString());
  // The indices follow the class list above, counted from 0: 2 is THexDecForm, 14 is
  // TFreqMeterForm and 24 the last of the 25. A window put in between shifts the ones after it in
  // both lists.
  EXPECT_EQ(captions[2], "Hex - Dec Converter");
  EXPECT_EQ(captions[3], "Hex Editor-Programmer ");
  EXPECT_EQ(captions[4], "Korvelt Hex Editor");
  EXPECT_EQ(captions[14], "Frequency Meter ");
  EXPECT_EQ(captions[24], "Serial Programmer Flash Update");
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Tormix v2.3");
  for (QWidget* window : program->Windows().InCreationOrder()) EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();

  // The hidden start-up document: its programmer's modules work on its own image.
  THexForm& startup = program->Windows().StartupHexForm();
  // Looks the module up by its key in the frame's model; the pointer belongs to the start-up form
  // and is not freed here.
  TFamilyFrame* i2c = startup.ProgrammerFrame1().Model().ModuleFor("i2cn");
  ASSERT_NE(i2c, nullptr);
  EXPECT_EQ(i2c->HexEdit, &startup.Image());
  EXPECT_EQ(startup.ProgrammerFrame1().objectName(), "ProgrammerFrame1");
}

TEST_F(ProgramStartTest, TheFirstRunSetsTheWarmPollAndWarnsOnlyWhenCalibrationIsMissing) {
  // Each row is started twice on one store: `first` lists the dialogs on an empty store, in order,
  // and `next` those of the second start. With the stopped clock the failed calibration is
  // reported in the first run only, while the main window's warning comes in both.
  const struct {
    const char* name;
    void (*machine)(simpc::SimPcConfig&);
    std::vector<std::string> first, next;
  } cases[] = {
      {"the bench calibrates itself", [](simpc::SimPcConfig&) {}, {kRestartWindowsText}, {}},
      // The calibration says why it failed; the main window then asks for one.
      {"its clock has stopped", [](simpc::SimPcConfig& c) { c.rtcRunning = false; },
       {"Calibration failed: the real-time clock gave no usable count.", kRestartWindowsText, kCalibrationWarning},
       {kCalibrationWarning}},
      {"no serial port to take", [](simpc::SimPcConfig& c) { c.serialPorts.clear(); },
       {kRestartWindowsText, kCalibrationWarning}, {kCalibrationWarning}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row begins with an empty store, or the value set by the row before would hide the
    // restart message.
    store_ = MemoryRegistry();
    shown_.Clear();
    simpc::SimPcConfig config = NtPc();
    c.machine(config);
    {
      // The inner block ends this program before the next start, which takes the same store,
      // dialogs and port access.
      auto program = StartOn(config);
      ASSERT_NE(program, nullptr);
      EXPECT_EQ(shown_.Texts(), c.first);
      EXPECT_EQ(WarmPoll(), RegistryValue(std::int64_t{1}));
      EXPECT_EQ(fixtures::Child<QAction>(program->Windows().Main(), "PowerItem").text(), "Power ON");
    }
    // The next start finds the value set and says nothing of it.
    shown_.Clear();
    auto again = StartOn(config);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(shown_.Texts(), c.next);
  }
}

TEST_F(ProgramStartTest, AValueOfZeroIsSetOnceAndANineXPcLeavesTheKeyAlone) {
  // A value that is there but 0 is treated like a missing one: it becomes 1 and the restart
  // message is shown.
  store_.Write(Hive::LocalMachine, kParportParametersKey, kDisableWarmPollValue, std::int64_t{0});
  StartOn(NtPc()).reset();
  EXPECT_EQ(shown_.Texts(), (std::vector<std::string>{kRestartWindowsText}));
  EXPECT_EQ(WarmPoll(), RegistryValue(std::int64_t{1}));

  store_ = MemoryRegistry();
  shown_.Clear();
  simpc::SimPcConfig nineX = NtPc();
  nineX.family = PlatformFamily::Win9x;
  ASSERT_NE(StartOn(nineX), nullptr);
  EXPECT_TRUE(shown_.Texts().empty());
  // Asks for the key and not just the value, so even an empty key left behind would fail.
  EXPECT_FALSE(store_.KeyExists(Hive::LocalMachine, kParportParametersKey));
}

TEST_F(ProgramStartTest, AStoreThatRefusesTheMachineKeyEndsTheStartWithTheGeneralError) {
  // Only writes to the machine hive are refused, which is where the warm poll value goes.
  store_.RefuseWrites(Hive::LocalMachine);
  EXPECT_EQ(StartOn(NtPc()), nullptr);
  ASSERT_EQ(shown_.Shown().size(), 1u);
  EXPECT_EQ(shown_.Shown()[0].caption, "General Error");
  // No top-level widget may outlive the failed start, however far it had come.
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST_F(ProgramStartTest, WithoutTheDriverNoWindowIsMade) {
  // A new, empty directory serves as the program directory, so there is no driver file in it to
  // load. It must live until the start has returned.
  fixtures::TempDirectory withoutDriver;
  EXPECT_EQ(StartOn(NtPc(), withoutDriver.Path().string()), nullptr);
  EXPECT_EQ(shown_.Texts(), (std::vector<std::string>{"Driver tormixio.sys is not Loaded!"}));
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST_F(ProgramStartTest, TheSettingsSurviveARestart) {
  {
    auto program = StartOn(NtPc());
    ASSERT_NE(program, nullptr);
    TMainForm& main = program->Windows().Main();
    // The height is passed through unchanged; only the position and the width are compared after
    // the restart.
    main.setGeometry(20, 10, 640, main.height());
    main.AddRecentFile("/data/first.bin");
    main.AddRecentFile("/data/second.ltf");
    program->session().portSettings.ComPort = "COM1";
  }
  // The first program is destroyed by now, so these windows are built afresh and take their values
  // from the shared store.
  auto program = StartOn(NtPc());
  ASSERT_NE(program, nullptr);
  TMainForm& main = program->Windows().Main();
  EXPECT_EQ(main.geometry().topLeft(), QPoint(20, 10));
  EXPECT_EQ(main.width(), 640);
  // The newest file comes first, so the order is the reverse of the calls above.
  EXPECT_EQ(main.RecentFiles().Names(), (std::vector<std::string>{"/data/second.ltf", "/data/first.bin"}));
  EXPECT_EQ(program->session().portSettings.ComPort, "COM1");
}

}  // namespace
}  // namespace tormix
