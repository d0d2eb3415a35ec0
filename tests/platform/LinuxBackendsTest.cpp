// The two backends on real ports, against recording fakes of the system calls they make:
// the direct backend's grant of exactly the ports the settings name, and ppdev's requests.
#include "platform/linux/LinuxBackends.h"

#include <gtest/gtest.h>

#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/PlatformFault.h"
#include "platform/linux/PpdevPortBus.h"

namespace tormix::linuxpc {
namespace {

using Calls = std::vector<std::string>;

// Uppercase, without prefix or padding: port 0x3FC is recorded as "3FC" and the value 0x01 as "1",
// which is how the expected call lists spell them.
std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", value);
  return text;
}

// Turns each call into one line of text in the order it came and touches no hardware, so a test
// can compare a whole sequence at once and also see that nothing extra was asked for.
class FakePortInstructions : public PortInstructions {
 public:
  // The count is decimal and the port hexadecimal: "grant 378+3" covers 0x378 to 0x37A. The call
  // is recorded even when it is refused; the result is an errno value, 0 for success.
  int Permit(std::uint16_t first, std::uint16_t count, bool on) override {
    calls.push_back(std::string(on ? "grant " : "revoke ") + Hex(first) + "+" + std::to_string(count));
    return refusal;
  }
  std::uint8_t In(std::uint16_t port) override {
    calls.push_back("in " + Hex(port));
    return 0x5A;
  }
  void Out(std::uint16_t port, std::uint8_t value) override { calls.push_back("out " + Hex(port) + " " + Hex(value)); }

  int refusal = 0;
  Calls calls;
};

TEST(DirectBackend, WithoutTheRightToUsePortsItSaysWhatIsMissing) {
  FakePortInstructions instructions;
  instructions.refusal = EPERM;
  try {
    CreateDirectBackend({}, instructions);
    // FAIL returns from the test rather than throwing, so the handler below cannot swallow it.
    FAIL() << "made without the right";
  } catch (const PlatformFault& fault) {
    const std::string text = fault.what();
    EXPECT_NE(text.find("Operation not permitted"), std::string::npos) << text;
    EXPECT_NE(text.find("CAP_SYS_RAWIO"), std::string::npos) << text;
    EXPECT_NE(text.find("--backend ppdev"), std::string::npos) << text;
  }
}

TEST(DirectBackend, GrantsOnlyThePortsTheSettingsNameAndRefusesTheRest) {
  FakePortInstructions instructions;
  // Declared after the fake and so destroyed before it; the backend goes on calling the fake for
  // as long as it lives.
  auto backend = CreateDirectBackend({}, instructions);
  // The probe takes one port, 0x80, and gives it straight back, so creation leaves no port open.
  EXPECT_EQ(instructions.calls, (Calls{"grant 80+1", "revoke 80+1"})) << "the right is checked at once";
  EXPECT_THROW(backend->Ports().In8(0x379), PlatformFault) << "nothing is granted before the settings load";

  instructions.calls.clear();
  backend->UsePorts({"LPT1", 0x378, "COM1", 0x3F8});
  // The settings give base addresses and the backend adds the lengths: 0x70-0x71, 0x378-0x37A and
  // 0x3F8-0x3FF.
  EXPECT_EQ(instructions.calls, (Calls{"grant 70+2", "grant 378+3", "grant 3F8+8"}));
  instructions.calls.clear();
  EXPECT_EQ(backend->Ports().In8(0x379), 0x5A);
  backend->Ports().Out8(0x3FC, 0x01);
  backend->Ports().Out8(0x70, 0x0C);
  EXPECT_EQ(instructions.calls, (Calls{"in 379", "out 3FC 1", "out 70 C"}));
  // The neighbours of both granted ranges, 0x377 and 0x37B, 0x3F7 and 0x400, then the probed port
  // 0x80, which must not have stayed open.
  for (const int outside : {0x377, 0x37B, 0x3F7, 0x400, 0x80}) {
    EXPECT_THROW(backend->Ports().In8(static_cast<std::uint16_t>(outside)), PlatformFault) << Hex(static_cast<unsigned>(outside));
  }

  // Other settings: what was granted is taken back first.
  instructions.calls.clear();
  // A serial address of 0 means no such port, so two grants follow the three revokes instead of
  // three.
  backend->UsePorts({"LPT2", 0x278, "COM4", 0});
  EXPECT_EQ(instructions.calls, (Calls{"revoke 70+2", "revoke 378+3", "revoke 3F8+8", "grant 70+2", "grant 278+3"}));
  EXPECT_THROW(backend->Ports().In8(0x379), PlatformFault);
  // 0x27A is the last port of the new range, 0x278 plus 2.
  EXPECT_NO_THROW(backend->Ports().In8(0x27A));
}

class FakeParport : public ParportDevice {
 public:
  int Open(const std::string& path) override {
    calls.push_back("open " + path);
    // A failed open comes back as a negated errno; 7 is a descriptor picked to be recognised as
    // "@7" in the calls.
    return openError ? -openError : 7;
  }
  // The argument is read just for the two writes, where it carries the byte in. For a claim or
  // release it may not point at anything, and for a read it is where the answer goes.
  int Ioctl(int fd, unsigned long request, unsigned char* argument) override {
    std::string name = request == PPCLAIM      ? "claim"
                       : request == PPRELEASE  ? "release"
                       : request == PPWDATA    ? "write data " + Hex(*argument)
                       : request == PPRDATA    ? "read data"
                       : request == PPRSTATUS  ? "read status"
                       : request == PPWCONTROL ? "write control " + Hex(*argument)
                       : request == PPRCONTROL ? "read control"
                                               : "request " + Hex(static_cast<unsigned>(request));
    calls.push_back(name + " @" + std::to_string(fd));
    // A control read leaves the argument untouched, so no test relies on the value it yields.
    if (request == PPRSTATUS) *argument = 0x78;
    // A failed claim returns the errno as a positive number, unlike Open.
    return request == PPCLAIM ? claimError : 0;
  }
  void Close(int fd) override { calls.push_back("close @" + std::to_string(fd)); }

  int openError = 0;
  int claimError = 0;
  Calls calls;
};

TEST(PpdevBackend, EachRegisterIsOneRequestOnTheClaimedPort) {
  FakeParport device;
  BackendOptions options;
  options.devicePaths["LPT1"] = "/dev/parport3";  // the port's node as the settings give it
  {
    // The block ends the backend before the calls are compared, because the release and the close
    // are made by its destruction.
    auto backend = CreatePpdevBackend(options, device);
    backend->UsePorts({"LPT1", 0x378, "COM2", 0x2F8});
    backend->Ports().Out8(0x378, 0xC1);
    EXPECT_EQ(backend->Ports().In8(0x379), 0x78);
    backend->Ports().Out8(0x37A, 0x01);
    backend->Ports().In8(0x37A);
    backend->Ports().Out8(0x379, 0xFF);  // the status register takes no writes
    EXPECT_THROW(backend->Ports().In8(0x2F8), PlatformFault) << "the UART is not reached through ppdev";
    EXPECT_THROW(backend->Ports().Out8(0x37B, 0), PlatformFault);
  }
  // Being the full list, this also shows that the status write and the two refused accesses
  // reached the device with no request.
  EXPECT_EQ(device.calls, (Calls{"open /dev/parport3", "claim @7", "write data C1 @7", "read status @7",
                                 "write control 1 @7", "read control @7", "release @7", "close @7"}));
}

TEST(PpdevBackend, APortThatCannotBeHadIsRefusedWithTheWayToGetIt) {
  struct Case {
    int openError;
    int claimError;
    const char* says;
  };
  const Case cases[] = {{EACCES, 0, "lp group"}, {ENOENT, 0, "modprobe ppdev"}, {0, EBUSY, "could not be claimed"}};
  for (const Case& c : cases) {
    FakeParport device;
    device.openError = c.openError;
    device.claimError = c.claimError;
    // Outside the try on purpose: creating the backend must succeed, as the port is first opened
    // by UsePorts.
    auto backend = CreatePpdevBackend({}, device);
    try {
      backend->UsePorts({"LPT1", 0x378, "COM1", 0x3F8});
      ADD_FAILURE() << "the port was taken";
    } catch (const PlatformFault& fault) {
      EXPECT_NE(std::string(fault.what()).find(c.says), std::string::npos) << fault.what();
      // With no path in the options, LPT1 falls back to /dev/parport0, and the message names both.
      EXPECT_NE(std::string(fault.what()).find("LPT1 (/dev/parport0)"), std::string::npos) << fault.what();
    }
    EXPECT_THROW(backend->Ports().In8(0x379), PlatformFault);
  }
}

TEST(PpdevClock, StandsInForTheClockWithOneUpdateEachSecond) {
  FakeParport device;
  // 3725.4 s is 1 h 2 min 5.4 s, so the seconds register starts at 05. The bus asks the lambda for
  // the time, and changing this variable moves its clock.
  std::chrono::nanoseconds now = std::chrono::seconds(3725) + std::chrono::milliseconds(400);
  PpdevPortBus bus(device, [](const std::string&) { return std::string("/dev/parport0"); }, [&] { return now; });
  // Port 0x70 selects a register and 0x71 reads it; the selection holds over repeated reads.
  bus.Out8(0x70, 0x00);
  EXPECT_EQ(bus.In8(0x71), 0x05) << "seconds in BCD";
  bus.Out8(0x70, 0x0C);
  EXPECT_EQ(bus.In8(0x71), 0x10) << "an update is pending at first, as after any earlier second";
  EXPECT_EQ(bus.In8(0x71), 0x00) << "the read cleared it";
  // 3725.9 s, still within second 3725; the next step gives 3726.1 s and crosses into 3726, whose
  // seconds are 06.
  now += std::chrono::milliseconds(500);
  EXPECT_EQ(bus.In8(0x71), 0x00) << "still the same second";
  now += std::chrono::milliseconds(200);
  EXPECT_EQ(bus.In8(0x71), 0x10) << "the next second began";
  bus.Out8(0x70, 0x00);
  EXPECT_EQ(bus.In8(0x71), 0x06);
  EXPECT_TRUE(device.calls.empty()) << "the clock costs no request";
}

}  // namespace
}  // namespace tormix::linuxpc
