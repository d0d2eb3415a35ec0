#include "app/Startup.h"

#include <gtest/gtest.h>

#include "app/RecordingDialogs.h"
#include "app/SettingsKeys.h"
#include "platform/MemoryRegistry.h"

namespace tormix {
namespace {

TEST(Startup, BackendComesFromTheOptionThenTheSettingsThenTheBench) {
  MemoryRegistry settings;
  StartupOptions options;
  EXPECT_EQ(ChooseBackend(options, settings), "sim");
  settings.Write(Hive::CurrentUser, kSettingsKey, kBackendValue, std::string("linux"));
  EXPECT_EQ(ChooseBackend(options, settings), "linux");
  options.backend = "sim";
  EXPECT_EQ(ChooseBackend(options, settings), "sim");
}

TEST(Startup, StartsOnTheBenchByDefault) {
  MemoryRegistry settings;
  RecordingDialogs dialogs;
  auto session = StartSession({}, settings, dialogs);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->Platform().Name(), "sim");
  EXPECT_EQ(session->Family(), PlatformFamily::Nt);
  EXPECT_TRUE(dialogs.Shown().empty());
}

TEST(Startup, UnknownBackendStopsWithTheGeneralErrorBox) {
  MemoryRegistry settings;
  RecordingDialogs dialogs;
  StartupOptions options;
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
  EXPECT_EQ(dialogs.ShowMessage(question), DialogButton::Yes);
  ShowWarning(dialogs, "careful");
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Save?", "Save?", "careful"}));
  EXPECT_EQ(dialogs.Shown().back().caption, "Warning");
}

}  // namespace
}  // namespace tormix
