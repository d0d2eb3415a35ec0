/*
 * Checks how the program starts and stops: which backend is chosen, in what order port access is
 * brought up, and which dialog appears when the start fails. An in-memory registry, a dialog
 * recorder and a scripted port-access layer stand in for the real machine, so the tests need
 * neither a driver nor a window. StartSession returns a session that StopSession later tears down,
 * or null after exactly one dialog.
 */
#include "app/Startup.h"

#include <gtest/gtest.h>

#include "tests/support/RecordingDialogs.h"
#include "session/SettingsKeys.h"
#include "platform/MemoryRegistry.h"

namespace tormix {
namespace {

TEST(Startup, BackendComesFromTheOptionThenTheSettingsThenTheBench) {
  MemoryRegistry settings;
  StartupOptions options;
  EXPECT_EQ(ChooseBackend(options, settings), "sim");
  settings.Write(Hive::CurrentUser, kSettingsKey, kBackendValue, std::string("direct"));
  EXPECT_EQ(ChooseBackend(options, settings), "direct");
  // The settings still hold "direct" here, so getting "sim" back shows that the option outranks
  // them.
  options.backend = "sim";
  EXPECT_EQ(ChooseBackend(options, settings), "sim");
}

// Port access as a script: what the bring-up finds, whether the grant takes, and the calls
// in their order.
class ScriptedPortAccess : public PortAccess {
 public:
  bool ready = true;
  bool direct = false;
  bool grantTakes = true;
  std::vector<std::string> calls;

  // Only copies the scripted flags into the session. StartSession judges them afterwards, and one
  // of the two being true is enough for it to go on to the grant.
  void BringUp(Session& session) override {
    calls.push_back("bring-up");
    session.DriverReady = ready;
    session.DirectPortAccess = direct;
  }
  bool GrantPorts(Session&) override {
    calls.push_back("grant");
    return grantTakes;
  }
  void LoadSettings(Session&) override { calls.push_back("settings"); }
  void TearDown(Session&) override { calls.push_back("tear-down"); }
};

TEST(Startup, StartsOnTheBenchByDefault) {
  MemoryRegistry settings;
  RecordingDialogs dialogs;
  ScriptedPortAccess access;
  StartupOptions options;
  // The options hold a bare pointer, so access has to stay alive until StopSession has made its
  // tear-down call.
  options.portAccess = &access;
  auto session = StartSession(options, settings, dialogs);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->Platform().Name(), "sim");
  EXPECT_EQ(session->Family(), PlatformFamily::Nt);
  EXPECT_TRUE(dialogs.Shown().empty());
  EXPECT_EQ(access.calls, (std::vector<std::string>{"bring-up", "grant", "settings"}));
  StopSession(std::move(session));
  EXPECT_EQ(access.calls.back(), "tear-down");
}

TEST(Startup, WithoutPortAccessTheProgramStopsWithTheDriverMessage) {
  struct Case {
    const char* name;
    bool hasLayer, ready, direct, grantTakes;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"no port-access layer", false, false, false, false, {}},
      {"driver not ready", true, false, false, true, {"bring-up", "tear-down"}},
      {"the grant does not take", true, true, false, false, {"bring-up", "grant", "tear-down"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryRegistry settings;
    RecordingDialogs dialogs;
    ScriptedPortAccess access;
    access.ready = c.ready;
    access.direct = c.direct;
    access.grantTakes = c.grantTakes;
    StartupOptions options;
    if (c.hasLayer) options.portAccess = &access;
    EXPECT_EQ(StartSession(options, settings, dialogs), nullptr);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, "Driver tormixio.sys is not Loaded!");
    EXPECT_EQ(dialogs.Shown()[0].caption, "Warning");
    EXPECT_EQ(dialogs.Shown()[0].buttons, std::vector<DialogButton>{DialogButton::Ok});
    // A layer that was brought up is torn down again even though the start failed, and the
    // settings are not loaded. Without a layer the call list stays empty.
    EXPECT_EQ(access.calls, c.calls);
  }
}

TEST(Startup, DirectPortAccessAloneIsEnough) {
  MemoryRegistry settings;
  RecordingDialogs dialogs;
  ScriptedPortAccess access;
  // Apart from the program directory, this differs from the "driver not ready" case above only in
  // the direct flag, so that flag alone turns the refusal into a start.
  access.ready = false;
  access.direct = true;
  StartupOptions options;
  options.portAccess = &access;
  options.platform.programDirectory = "/opt/tormix";
  auto session = StartSession(options, settings, dialogs);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->ProgramDirectory, "/opt/tormix");
}

TEST(Startup, UnknownBackendStopsWithTheGeneralErrorBox) {
  MemoryRegistry settings;
  RecordingDialogs dialogs;
  StartupOptions options;
  // No port access is given either, yet the single box is the general error rather than the driver
  // warning: the backend name is judged first.
  options.backend = "parallel-universe";
  EXPECT_EQ(StartSession(options, settings, dialogs), nullptr);
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].caption, "General Error");
}

TEST(RecordingDialogs, AnswersFromTheScriptThenWithTheDefault) {
  RecordingDialogs dialogs;
  dialogs.Answer(DialogButton::No);
  MessageBoxRequest question{"Save?", "Confirm", DialogIcon::Confirmation,
                             {DialogButton::Yes, DialogButton::No}, DialogButton::Yes};
  EXPECT_EQ(dialogs.ShowMessage(question), DialogButton::No);
  // The one scripted answer was used up by the first question, so this one gets the request's last
  // field, the default button Yes.
  EXPECT_EQ(dialogs.ShowMessage(question), DialogButton::Yes);
  ShowWarning(dialogs, "careful");
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Save?", "Save?", "careful"}));
  EXPECT_EQ(dialogs.Shown().back().caption, "Warning");
}

}  // namespace
}  // namespace tormix
