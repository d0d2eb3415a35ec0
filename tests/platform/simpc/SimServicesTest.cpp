/*
 * Checks the simulated PC's service manager, through which a driver is registered, started,
 * stopped and deleted. A manager handle is opened first; services are created or opened through
 * it, and each handle carries the rights asked for when it was obtained. Calls report failure by
 * their return value and leave the reason in LastError, so the tests read it straight after the
 * call that failed.
 */
#include "platform/simpc/SimPc.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/DriverBench.h"
#include "tests/support/TempDirectory.h"

namespace tormix::simpc {
namespace {

using namespace serviceaccess;
using fixtures::DriverPcConfig;
using fixtures::kDriverPath;

ServiceConfig Driver(const std::string& path) {
  ServiceConfig config;
  config.name = "tormixio";
  config.binaryPath = path;
  return config;
}

TEST(SimServices, AStartLoadsOnlyAModuleFoundByItsAbsolutePath) {
  fixtures::TempDirectory directory;
  const std::string text = directory.File("tormixio.so");
  std::ofstream(text) << "not a module\n";
  struct Case {
    std::string path;
    std::uint32_t error;
  };
  // Creating the service succeeds for each path here; a bad path shows up only at the start. A
  // directory exists but is no module, so it gives the same error as the text file.
  const Case cases[] = {
      {directory.File("missing.so"), syserror::kFileNotFound},
      {"tormixio.so", syserror::kBadPathname},  // never looked up along a search path
      {directory.Path().string(), syserror::kBadExeFormat},
      {text, syserror::kBadExeFormat},
      {kDriverPath, syserror::kSuccess},
  };
  for (const Case& c : cases) {
    // A new PC for each case, since the services all carry the same name and the previous one is
    // never deleted.
    SimPc pc(DriverPcConfig());
    ServiceManager& services = pc.Services();
    const ServiceHandle manager = services.OpenManager(kManagerAllAccess);
    const ServiceHandle service = services.CreateService(manager, Driver(c.path), kServiceAllAccess);
    ASSERT_NE(service, kInvalidServiceHandle);
    EXPECT_EQ(services.StartService(service), c.error == syserror::kSuccess) << c.path;
    if (c.error != syserror::kSuccess) {
      EXPECT_EQ(services.LastError(), c.error) << c.path;
    }
  }
}

TEST(SimServices, EveryCallChecksTheRightsOfItsHandle) {
  SimPc pc(DriverPcConfig());
  ServiceManager& services = pc.Services();
  const ServiceHandle connect = services.OpenManager(kManagerConnect);
  EXPECT_EQ(services.CreateService(connect, Driver(kDriverPath), kServiceAllAccess), kInvalidServiceHandle);
  EXPECT_EQ(services.LastError(), syserror::kAccessDenied);

  const ServiceHandle manager = services.OpenManager(kManagerAllAccess);
  // The returned handle is not kept: this call puts the service in place, to be opened again below
  // with other rights.
  ASSERT_NE(services.CreateService(manager, Driver(kDriverPath), kServiceQueryStatus), kInvalidServiceHandle);
  // A manager handle with the connect right alone could not create a service, but it is enough to
  // open one. The stop right then covers neither starting nor deleting.
  const ServiceHandle stopOnly = services.OpenService(connect, "TORMIXIO", kServiceStop);
  ASSERT_NE(stopOnly, kInvalidServiceHandle) << "names compare without regard to case";
  EXPECT_FALSE(services.StartService(stopOnly));
  EXPECT_EQ(services.LastError(), syserror::kAccessDenied);
  EXPECT_FALSE(services.DeleteService(stopOnly));
  EXPECT_EQ(services.LastError(), syserror::kAccessDenied);
  EXPECT_FALSE(services.StartService(connect)) << "a manager handle is no service handle";
  EXPECT_EQ(services.LastError(), syserror::kInvalidHandle);
  EXPECT_TRUE(services.CloseServiceHandle(stopOnly));
  EXPECT_FALSE(services.CloseServiceHandle(stopOnly));
  EXPECT_EQ(services.LastError(), syserror::kInvalidHandle);
}

TEST(SimServices, ADeletedServiceGoesOnceStoppedAndClosed) {
  SimPc pc(DriverPcConfig());
  ServiceManager& services = pc.Services();
  const ServiceHandle manager = services.OpenManager(kManagerAllAccess);
  const ServiceHandle service = services.CreateService(manager, Driver(kDriverPath), kServiceAllAccess);
  ASSERT_TRUE(services.StartService(service));
  // Deleting a running service only marks it. Until it is both stopped and free of open handles
  // its name stays taken, so a second delete or a new create fails.
  ASSERT_TRUE(services.DeleteService(service));
  EXPECT_FALSE(services.DeleteService(service));
  EXPECT_EQ(services.LastError(), syserror::kServiceMarkedForDelete);
  EXPECT_EQ(services.CreateService(manager, Driver(kDriverPath), kServiceAllAccess), kInvalidServiceHandle);
  EXPECT_EQ(services.LastError(), syserror::kServiceMarkedForDelete);
  EXPECT_EQ(pc.Services().StateOf("tormixio"), ServiceState::Running) << "still running while marked";

  ASSERT_TRUE(services.StopService(service));
  EXPECT_FALSE(services.StopService(service));
  EXPECT_EQ(services.LastError(), syserror::kServiceNotActive);
  // StateOf yields an empty result once the service is gone, so the plain truth test asks whether
  // it still exists, whatever its state.
  EXPECT_TRUE(pc.Services().StateOf("tormixio")) << "a handle is still open";
  services.CloseServiceHandle(service);
  EXPECT_FALSE(pc.Services().StateOf("tormixio"));
  EXPECT_EQ(services.OpenService(manager, "tormixio", kServiceAllAccess), kInvalidServiceHandle);
  EXPECT_EQ(services.LastError(), syserror::kServiceDoesNotExist);
}

TEST(SimServices, The9xFamilyHasNoServiceManager) {
  SimPcConfig config = DriverPcConfig();
  config.family = PlatformFamily::Win9x;
  SimPc pc(config);
  EXPECT_EQ(pc.Services().OpenManager(kManagerConnect), kInvalidServiceHandle);
  EXPECT_EQ(pc.Services().LastError(), syserror::kCallNotImplemented);
  // The stand-alone class must answer in the same way as the simulated PC does for this family.
  NoServiceManager none;
  EXPECT_EQ(none.OpenManager(kManagerConnect), kInvalidServiceHandle);
  EXPECT_EQ(none.LastError(), syserror::kCallNotImplemented);
}

}  // namespace
}  // namespace tormix::simpc
