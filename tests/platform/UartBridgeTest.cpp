// The serial port's registers played on a tty: the line operations against a recording
// fake of the tty calls, and the byte path over a real pty through a real-port backend.
#include "platform/linux/UartBridge.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/PlatformFault.h"
#include "platform/linux/LinuxBackends.h"

namespace tormix::linuxpc {
namespace {

using Calls = std::vector<std::string>;

class FakeTty : public TtyIo {
 public:
  bool ReadByte(int, std::uint8_t* byte) override {
    if (incoming.empty()) return false;
    *byte = incoming.front();
    incoming.erase(incoming.begin());
    return true;
  }
  void WriteByte(int, std::uint8_t byte) override { calls.push_back("write " + std::to_string(byte)); }
  int OutputQueued(int) override { return queued; }
  int ModemLines(int) override { return lines; }
  void ChangeModemLines(int, int set, int clear) override {
    calls.push_back("lines set " + std::to_string(set) + " clear " + std::to_string(clear));
  }
  void SetBreak(int, bool on) override { calls.push_back(on ? "break on" : "break off"); }
  void SetLine(int, std::uint32_t baud, std::uint8_t lineControl) override {
    calls.push_back("line " + std::to_string(baud) + " " + std::to_string(lineControl));
  }

  std::vector<std::uint8_t> incoming;
  int queued = 0;
  int lines = 0;
  Calls calls;
};

TEST(UartBridge, TheControlRegistersBecomeTheTtysLines) {
  FakeTty tty;
  UartBridge uart(tty);
  uart.Out(3, 4, 0x01);  // DTR on, RTS off
  uart.Out(3, 4, 0x03);
  EXPECT_EQ(uart.In(3, 4), 0x03);
  uart.Out(3, 3, 0x43);  // break, 8N1
  uart.Out(3, 3, 0x03);
  // 9600 baud, 8 data bits, even parity, two stop bits: through the divisor latch.
  uart.Out(3, 3, 0x80);
  uart.Out(3, 0, 12);
  uart.Out(3, 1, 0);
  EXPECT_EQ(uart.In(3, 0), 12) << "the latch reads back";
  uart.Out(3, 3, 0x1F);
  EXPECT_EQ(tty.calls, (Calls{"lines set " + std::to_string(TIOCM_DTR) + " clear " + std::to_string(TIOCM_RTS),
                              "lines set " + std::to_string(TIOCM_DTR | TIOCM_RTS) + " clear 0", "break on",
                              "break off", "line 9600 31"}));
}

TEST(UartBridge, TheStatusRegistersComeFromTheTty) {
  FakeTty tty;
  UartBridge uart(tty);
  EXPECT_EQ(uart.In(3, 5), 0x60) << "nothing received, transmitter empty";
  tty.queued = 3;
  EXPECT_EQ(uart.In(3, 5), 0x20) << "holding register free, bytes still going out";
  tty.queued = 0;
  tty.incoming = {0x41};
  EXPECT_EQ(uart.In(3, 5), 0x61);
  EXPECT_EQ(uart.In(3, 0), 0x41);
  EXPECT_EQ(uart.In(3, 5), 0x60);
  EXPECT_EQ(uart.In(3, 0), 0x41) << "the receive register keeps its last byte";

  tty.lines = TIOCM_CTS | TIOCM_RI;
  EXPECT_EQ(uart.In(3, 6), 0x10 | 0x40 | 0x01) << "CTS on, with its change bit";
  EXPECT_EQ(uart.In(3, 6), 0x50);
  tty.lines = TIOCM_DSR | TIOCM_CD;
  EXPECT_EQ(uart.In(3, 6), 0x20 | 0x80 | 0x01 | 0x02 | 0x04 | 0x08) << "every line changed, and RI ended";
  uart.Out(3, 0, 0x55);
  EXPECT_EQ(tty.calls.back(), "write 85");
}

// A parallel port that never opens: the printer port plays no part here.
class NoParport : public ParportDevice {
 public:
  int Open(const std::string&) override { return -ENOENT; }
  int Ioctl(int, unsigned long, unsigned char*) override { return ENOTTY; }
  void Close(int) override {}
};

TEST(UartBridge, BytesGoBothWaysOverAPtyOnceTheSerialApiHoldsThePort) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  NoParport parport;
  BackendOptions options;
  options.devicePaths["COM1"] = ptsname(master);
  auto backend = CreatePpdevBackend(options, parport);
  backend->UsePorts({"LPT1", 0, "COM1", 0x3F8});
  EXPECT_THROW(backend->Ports().In8(0x3FD), PlatformFault) << "no tty open, and ppdev reaches no UART";

  const FileHandle handle = backend->FileSystem().Open("COM1");
  ASSERT_NE(handle, kInvalidFileHandle);
  SerialState state;
  ASSERT_TRUE(backend->Serial().GetState(handle, &state));  // the serial API opens the tty

  backend->Ports().Out8(0x3F8, 'A');
  pollfd ready{master, POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, 2000), 1);
  char got = 0;
  ASSERT_EQ(read(master, &got, 1), 1);
  EXPECT_EQ(got, 'A');

  ASSERT_EQ(write(master, "Z", 1), 1);
  // The pty hands the byte over on its own schedule: poll the data-ready bit, as the program does.
  bool dataReady = false;
  for (int tries = 0; tries < 200 && !dataReady; ++tries) {
    dataReady = (backend->Ports().In8(0x3FD) & 0x01) != 0;
    if (!dataReady) usleep(10'000);
  }
  ASSERT_TRUE(dataReady);
  EXPECT_EQ(backend->Ports().In8(0x3F8), 'Z');

  backend->FileSystem().Close(handle);
  EXPECT_THROW(backend->Ports().In8(0x3FD), PlatformFault) << "the bridge ends with the port's handle";
  close(master);
}

}  // namespace
}  // namespace tormix::linuxpc
