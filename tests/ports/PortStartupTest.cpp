#include "ports/PortStartup.h"

#include <gtest/gtest.h>

#include "tests/support/RecordingDialogs.h"
#include "app/Startup.h"
#include "platform/MemoryRegistry.h"
#include "ports/PortSettingsStore.h"

namespace tormix {
namespace {

std::unique_ptr<Session> StartOnTheBench(Registry& settings, Dialogs& dialogs, PortAccess& access) {
  StartupOptions options;
  options.platform.programDirectory = TORMIX_PROGRAM_DIR;
  options.portAccess = &access;
  return StartSession(options, settings, dialogs);
}

TEST(PortStartup, AFreshStoreOnTheBenchStartsCalibrated) {
  MemoryRegistry settings;
  RecordingDialogs dialogs;
  PortStartup access;
  {
    auto session = StartOnTheBench(settings, dialogs, access);
    ASSERT_NE(session, nullptr);
    EXPECT_NEAR(session->portSettings.Delay, 500'000, 1) << "measured through the driver";
    EXPECT_NEAR(session->portSettings.CycleTime, 1'000, 1);
    EXPECT_EQ(session->portSettings.PrinterPortAddress, 0x378);
    StopSession(std::move(session));
  }
  RegistrySection controller(settings, Hive::CurrentUser, ControllerKey());
  EXPECT_NEAR(static_cast<double>(controller.ReadInteger("Delay", 0)), 500'000, 1) << "and stored";

  controller.WriteInteger("Delay", 123'456);  // what the user set stays
  auto again = StartOnTheBench(settings, dialogs, access);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->portSettings.Delay, 123'456u);
  EXPECT_TRUE(dialogs.Shown().empty());
}

}  // namespace
}  // namespace tormix
