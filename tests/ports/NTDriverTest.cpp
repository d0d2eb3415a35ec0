// The driver client: the service operations, the bring-up at start-up, the grant and the
// tear-down, against the simulated PC's service manager and the real driver module.
#include "ports/NTDriver.h"
#include "ports/PortStartup.h"

#include <gtest/gtest.h>

#include "tests/support/RecordingDialogs.h"
#include "app/Startup.h"
#include "platform/MemoryRegistry.h"
#include "bench/BenchBackend.h"
#include "tests/support/DriverBench.h"
#include "tests/support/TempDirectory.h"

namespace tormix {
namespace {

using fixtures::DriverPcConfig;
using fixtures::TempDirectory;

const std::string kProgramDir = TORMIX_PROGRAM_DIR;
const std::string kDriverFile = kProgramDir + "/tormixio.so";

// A service manager that counts the calls made through it.
class CountingServices : public ServiceManager {
 public:
  explicit CountingServices(ServiceManager& inner) : inner_(inner) {}
  ServiceHandle OpenManager(std::uint32_t access) override { return ++calls, inner_.OpenManager(access); }
  ServiceHandle CreateService(ServiceHandle manager, const ServiceConfig& config, std::uint32_t access) override {
    return ++calls, inner_.CreateService(manager, config, access);
  }
  ServiceHandle OpenService(ServiceHandle manager, const std::string& name, std::uint32_t access) override {
    return ++calls, inner_.OpenService(manager, name, access);
  }
  bool StartService(ServiceHandle service) override { return ++calls, inner_.StartService(service); }
  bool StopService(ServiceHandle service) override { return ++calls, inner_.StopService(service); }
  bool DeleteService(ServiceHandle service) override { return ++calls, inner_.DeleteService(service); }
  bool CloseServiceHandle(ServiceHandle handle) override { return ++calls, inner_.CloseServiceHandle(handle); }
  std::uint32_t LastError() const override { return inner_.LastError(); }
  int calls = 0;

 private:
  ServiceManager& inner_;
};

// Files whose open of the driver's device fails while leaving "already exists" as the last
// error, the way a failed open can.
class DriverOpenFails : public Files {
 public:
  explicit DriverOpenFails(Files& inner) : inner_(inner) {}
  FileHandle Open(const std::string& name) override {
    refused_ = name == kDriverDeviceName;
    return refused_ ? kInvalidFileHandle : inner_.Open(name);
  }
  bool Close(FileHandle handle) override { return inner_.Close(handle); }
  bool DeviceControl(FileHandle handle, std::uint32_t code, const void* input, std::uint32_t inputSize,
                     void* output, std::uint32_t outputSize, std::uint32_t* returned) override {
    return inner_.DeviceControl(handle, code, input, inputSize, output, outputSize, returned);
  }
  bool Read(FileHandle handle, void* buffer, std::uint32_t size, std::uint32_t* transferred) override {
    return inner_.Read(handle, buffer, size, transferred);
  }
  bool Write(FileHandle handle, const void* buffer, std::uint32_t size, std::uint32_t* transferred) override {
    return inner_.Write(handle, buffer, size, transferred);
  }
  std::uint32_t LastError() const override { return refused_ ? syserror::kAlreadyExists : inner_.LastError(); }

 private:
  Files& inner_;
  bool refused_ = false;
};

// A backend over a simulated PC that the test keeps, so the machine can be looked at after
// the session has gone; its services and files may be a test's own.
class TestBackend : public Backend {
 public:
  TestBackend(bench::BenchBackend& machine, ServiceManager* services, Files* files)
      : machine_(machine), services_(services), files_(files) {}
  std::string Name() const override { return machine_.Name(); }
  PlatformFamily Family() const override { return machine_.Family(); }
  PortBus& Ports() override { return machine_.Ports(); }
  Cpu& Processor() override { return machine_.Processor(); }
  ProcessControl& Process() override { return machine_.Process(); }
  Files& FileSystem() override { return files_ ? *files_ : machine_.FileSystem(); }
  ServiceManager& Services() override { return services_ ? *services_ : machine_.Services(); }
  SerialPorts& Serial() override { return machine_.Serial(); }
  std::string Describe() const override { return machine_.Describe(); }

 private:
  bench::BenchBackend& machine_;
  ServiceManager* services_;
  Files* files_;
};

class NTDriverTest : public ::testing::Test {
 protected:
  void Boot(simpc::SimPcConfig config = DriverPcConfig()) { machine_ = std::make_unique<bench::BenchBackend>(config); }
  simpc::SimPc& Pc() { return machine_->Pc(); }

  // A session on the machine with no bring-up, for calling the client's operations alone.
  std::unique_ptr<Session> Plain(const std::string& programDirectory = kProgramDir) {
    auto session = std::make_unique<Session>(std::make_unique<TestBackend>(*machine_, services, files), settings_,
                                             dialogs);
    session->ProgramDirectory = programDirectory;
    return session;
  }

  // The program's start-up on the machine.
  std::unique_ptr<Session> Start(const std::string& programDirectory = kProgramDir) {
    StartupOptions options;
    options.platform.programDirectory = programDirectory;
    options.portAccess = &access_;
    return StartSessionOn(std::make_unique<TestBackend>(*machine_, services, files), options, settings_, dialogs);
  }

  void ExpectDriverMessage() {
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, "Driver tormixio.sys is not Loaded!");
    EXPECT_EQ(dialogs.Shown()[0].caption, "Warning");
  }

  void ExpectNothingLoaded() {
    EXPECT_TRUE(Pc().Kernel().DeviceNames().empty());
    EXPECT_TRUE(Pc().Kernel().LinkNames().empty());
    EXPECT_EQ(Pc().Kernel().NonCachedBytesInUse(), 0u);
  }

  RecordingDialogs dialogs;
  ServiceManager* services = nullptr;
  Files* files = nullptr;

 private:
  std::unique_ptr<bench::BenchBackend> machine_;
  MemoryRegistry settings_;
  PortStartup access_;
};

TEST_F(NTDriverTest, OnAFreshMachineTheDriverIsInstalledStartedAndRemovedAtExit) {
  Boot();
  auto session = Start();
  ASSERT_NE(session, nullptr);
  EXPECT_TRUE(dialogs.Shown().empty());
  EXPECT_TRUE(session->DriverReady);
  EXPECT_FALSE(session->DirectPortAccess);
  EXPECT_NE(session->DriverHandle, kInvalidFileHandle);
  EXPECT_EQ(Pc().Services().StateOf(kDriverServiceName), ServiceState::Running);
  EXPECT_EQ(Pc().Services().ConfigOf(kDriverServiceName)->binaryPath, kDriverFile);
  EXPECT_NO_THROW(session->Ports().In8(0x70)) << "requests 20 and 4 gave the process every port";
  EXPECT_NO_THROW(session->Ports().Out8(0xFFFF, 0));

  StopSession(std::move(session));
  EXPECT_FALSE(Pc().Services().StateOf(kDriverServiceName)) << "stopped and deleted";
  ExpectNothingLoaded();
}

TEST_F(NTDriverTest, AMissingDriverFileStopsTheStartUpWithTheMessage) {
  Boot();
  TempDirectory empty;
  EXPECT_EQ(Start(empty.Path().string()), nullptr);
  ExpectDriverMessage();
  ExpectNothingLoaded();
  EXPECT_THROW(Pc().ProgramPorts().In8(0x379), PlatformFault) << "no port was granted";
}

TEST_F(NTDriverTest, ADriverLeftRunningIsUsedAsItIs) {
  Boot();
  auto earlier = Plain();
  ASSERT_EQ(InstallService(*earlier, kDriverFile, kDriverServiceName), 0u);
  ASSERT_EQ(StartDriverService(*earlier, kDriverServiceName), 0u);

  CountingServices counting(Pc().Services());
  services = &counting;
  TempDirectory empty;  // nothing to install from: the running driver must do
  auto session = Start(empty.Path().string());
  ASSERT_NE(session, nullptr);
  EXPECT_TRUE(session->DriverReady);
  EXPECT_EQ(counting.calls, 0) << "the first open succeeded; nothing installed";
  StopSession(std::move(session));
  EXPECT_FALSE(Pc().Services().StateOf(kDriverServiceName)) << "removed at this instance's exit";
}

TEST_F(NTDriverTest, AStoppedServiceIsReplacedByAFreshOne) {
  Boot();
  auto earlier = Plain();
  ASSERT_EQ(InstallService(*earlier, "/nowhere/tormixio.so", kDriverServiceName), 0u);
  auto session = Start();
  ASSERT_NE(session, nullptr);
  EXPECT_TRUE(session->DriverReady);
  EXPECT_EQ(Pc().Services().StateOf(kDriverServiceName), ServiceState::Running);
  EXPECT_EQ(Pc().Services().ConfigOf(kDriverServiceName)->binaryPath, kDriverFile) << "created again";
}

TEST_F(NTDriverTest, OnThe9xFamilyNoServiceIsCalledAndNoRequestSent) {
  simpc::SimPcConfig config = DriverPcConfig();
  config.family = PlatformFamily::Win9x;
  Boot(config);
  CountingServices counting(Pc().Services());
  services = &counting;
  auto session = Start();
  ASSERT_NE(session, nullptr);
  EXPECT_TRUE(session->DriverReady);
  EXPECT_TRUE(session->DirectPortAccess);
  EXPECT_EQ(session->DriverHandle, kInvalidFileHandle);
  EXPECT_TRUE(OpenDriver(*session));
  EXPECT_TRUE(InstallAndStartDriver(*session));
  StopSession(std::move(session));
  EXPECT_EQ(counting.calls, 0);
  EXPECT_EQ(Pc().Kernel().RequestsDispatched(), 0u);
}

TEST_F(NTDriverTest, AGrantThatDoesNotTakeStopsTheStartUpAtOnce) {
  simpc::SimPcConfig config = DriverPcConfig();
  config.ioAccessMaps = false;  // a kernel without the x86 permission-map routines
  Boot(config);
  EXPECT_EQ(Start(), nullptr);
  ExpectDriverMessage();
  EXPECT_FALSE(Pc().Services().StateOf(kDriverServiceName)) << "the driver was removed again";
  ExpectNothingLoaded();
}

TEST_F(NTDriverTest, WithoutAdministratorRightsNothingIsInstalled) {
  simpc::SimPcConfig config = DriverPcConfig();
  config.administrator = false;
  Boot(config);
  EXPECT_EQ(Start(), nullptr);
  ExpectDriverMessage();
  EXPECT_FALSE(Pc().Services().StateOf(kDriverServiceName));
  auto session = Plain();
  EXPECT_EQ(InstallService(*session, kDriverFile, kDriverServiceName), syserror::kAccessDenied);
}

TEST_F(NTDriverTest, OpenDriverSucceedsExactlyWhenTheHandleIsValid) {
  Boot();
  DriverOpenFails refusing(Pc().Files());
  files = &refusing;
  auto session = Plain();
  ASSERT_EQ(InstallService(*session, kDriverFile, kDriverServiceName), 0u);
  ASSERT_EQ(StartDriverService(*session, kDriverServiceName), 0u);
  EXPECT_FALSE(OpenDriver(*session)) << "\"already exists\" is no success without a handle";
  EXPECT_EQ(session->DriverHandle, kInvalidFileHandle);
  files = nullptr;
  auto working = Plain();
  EXPECT_TRUE(OpenDriver(*working));
  EXPECT_NE(working->DriverHandle, kInvalidFileHandle);
}

TEST_F(NTDriverTest, ServiceOperationsReturnTheSystemsErrorCodes) {
  Boot();
  auto session = Plain();
  const std::string missing = "/nowhere/tormixio.so";
  EXPECT_EQ(StartDriverService(*session, kDriverServiceName), syserror::kServiceDoesNotExist);
  EXPECT_EQ(InstallService(*session, missing, kDriverServiceName), 0u);
  EXPECT_EQ(InstallService(*session, missing, kDriverServiceName), syserror::kServiceExists);
  EXPECT_EQ(StartDriverService(*session, kDriverServiceName), syserror::kFileNotFound);
  EXPECT_EQ(StopDriverService(*session, kDriverServiceName), syserror::kServiceNotActive);
  EXPECT_EQ(DeleteDriverService(*session, kDriverServiceName), 0u);
  EXPECT_EQ(DeleteDriverService(*session, kDriverServiceName), syserror::kServiceDoesNotExist);

  EXPECT_EQ(InstallService(*session, kDriverFile, kDriverServiceName), 0u);
  EXPECT_EQ(StartDriverService(*session, kDriverServiceName), 0u);
  EXPECT_EQ(StartDriverService(*session, kDriverServiceName), syserror::kServiceAlreadyRunning);
  EXPECT_EQ(StopDriverService(*session, kDriverServiceName), 0u);
  EXPECT_EQ(Pc().Services().StateOf(kDriverServiceName), ServiceState::Stopped);
}

TEST_F(NTDriverTest, RequestsNeedAnOpenDriver) {
  Boot();
  auto session = Plain();
  EXPECT_FALSE(AllowAllPorts(*session));
  EXPECT_FALSE(GrantPortAccess(*session));
  session->DriverReady = true;
  EXPECT_FALSE(AllowAllPorts(*session)) << "ready, but no handle";
  EXPECT_EQ(Pc().Kernel().RequestsDispatched(), 0u);
}

TEST(DriverFilePath, TheProgramsOwnDirectoryByItsAbsolutePathOnly) {
  EXPECT_EQ(DriverFilePath("/opt/tormix"), "/opt/tormix/tormixio.so");
  EXPECT_EQ(DriverFilePath("/opt/tormix/"), "/opt/tormix/tormixio.so");
  EXPECT_EQ(DriverFilePath(""), "");
  EXPECT_EQ(DriverFilePath("build/bin"), "") << "a relative directory would follow the working directory";
}

}  // namespace
}  // namespace tormix
