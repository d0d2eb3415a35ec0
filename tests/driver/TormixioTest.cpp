// The port driver end to end: started as a service on the simulated PC, opened as
// "\\.\tormixio" and driven by its control requests and reads, as the program drives it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "driver/CaptureLoop.h"
#include "driver/abi/tormixio.h"
#include "bench/signals/TimedLevels.h"
#include "tests/support/DriverBench.h"

namespace tormix {
namespace {

using fixtures::DriverBench;
using fixtures::DriverPcConfig;
using fixtures::Packed;
using simpc::VirtualTime;
using namespace tormixio;

constexpr std::uint16_t kLpt1 = 0x378;
// Keeps the upper four status lines in the recorded values.
constexpr std::uint8_t kAndInputs = 0xF0;
constexpr std::uint8_t kXorBusy = 0x80;  // undoes the port's inversion of BUSY
// Lies outside the mask above, so the Stop Button ends a capture without appearing in a recorded
// value.
constexpr std::uint8_t kStopPin = 0x08;

std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  return LoadU32(bytes.data() + offset);
}

// ---- Loading, the map and the control requests -----------------------------------------

TEST(Tormixio, LoadsWithEveryPortDeniedAndNothingToRead) {
  DriverBench bench;
  EXPECT_EQ(bench.Pc().Files().Open(kDriverDeviceName), kInvalidFileHandle) << "no device before the start";
  ASSERT_TRUE(bench.StartAndOpen());
  EXPECT_EQ(bench.Pc().Kernel().DeviceNames(), std::vector<std::string>{"\\Device\\tormixio"});
  EXPECT_EQ(bench.Pc().Kernel().LinkNames(), std::vector<std::string>{"\\DosDevices\\tormixio"});
  // One bit for each of the 65536 ports makes a map of 8192 bytes.
  EXPECT_EQ(bench.Pc().Kernel().NonCachedBytesInUse(), 8192u);

  // The fill value AA and the count 99 are marks: whatever the driver writes, or fails to write,
  // can be told from them.
  std::vector<std::uint8_t> buffer(16, 0xAA);
  std::uint32_t count = 99;
  EXPECT_EQ(bench.Read(buffer, &count), 0u);
  EXPECT_EQ(count, 0u) << "no read mode selected yet";
  EXPECT_EQ(buffer, std::vector<std::uint8_t>(16, 0xAA));

  // Without the grant the denials below would prove nothing about the map, as the process would
  // not have received it.
  bench.Grant();
  EXPECT_FALSE(bench.ProgramMay(kLpt1)) << "the map starts with every port denied";
  EXPECT_FALSE(bench.ProgramMay(0x70));
}

TEST(Tormixio, TheMapReachesTheProcessOnlyThroughAGrant) {
  DriverBench bench;
  ASSERT_TRUE(bench.StartAndOpen());
  EXPECT_EQ(bench.Control(IOCTL_ALLOW_ALL_PORTS), 0u);
  EXPECT_FALSE(bench.ProgramMay(kLpt1)) << "request 20 alone changes nothing for the process";
  bench.Grant();
  EXPECT_TRUE(bench.ProgramMay(kLpt1));
  EXPECT_TRUE(bench.ProgramMay(0xFFFF));

  EXPECT_EQ(bench.Control(IOCTL_DENY_ALL_PORTS), 0u);
  EXPECT_TRUE(bench.ProgramMay(kLpt1)) << "a map change without request 4 changes nothing";
  // The index is the port divided by 8: 378 >> 3 is 6F. A cleared bit permits a port, so the value
  // 00 opens all eight of that byte.
  EXPECT_EQ(bench.Control(IOCTL_SET_MAP_BYTE, Packed{}.U16(kLpt1 >> 3).U8(0x00)), 0u);
  // The process still works with the copy from the first grant, in which everything was open.
  EXPECT_TRUE(bench.ProgramMay(0x70));
  bench.Grant();
  EXPECT_TRUE(bench.ProgramMay(kLpt1)) << "ports 378..37F are open in the new map";
  EXPECT_TRUE(bench.ProgramMay(kLpt1 + 2));
  EXPECT_FALSE(bench.ProgramMay(0x70));

  // An index beyond the map is refused and the map stays as it was.
  EXPECT_EQ(bench.Control(IOCTL_SET_MAP_BYTE, Packed{}.U16(8192).U8(0x00)), syserror::kInvalidParameter);
  // 8192 is the first index past the map and FFFF the largest that fits the field, so both ends of
  // the refused span are tried.
  EXPECT_EQ(bench.Control(IOCTL_SET_MAP_BYTE, Packed{}.U16(0xFFFF).U8(0x00)), syserror::kInvalidParameter);
  // Another grant is needed to see the driver's map: the process's copy would look unchanged even
  // if a refused request had altered the original.
  bench.Grant();
  EXPECT_TRUE(bench.ProgramMay(kLpt1));
  EXPECT_FALSE(bench.ProgramMay(0x70));
  EXPECT_FALSE(bench.ProgramMay(0xFFFF));
}

TEST(Tormixio, AGrantForAnotherProcessChangesNothing) {
  DriverBench bench;
  ASSERT_TRUE(bench.StartAndOpen());
  // Opens the map first, so a grant that reached the program by mistake would show at once.
  ASSERT_EQ(bench.Control(IOCTL_ALLOW_ALL_PORTS), 0u);
  for (std::uint32_t other : {simpc::SimKernel::kSystemProcessId, std::uint32_t{4242}}) {
    EXPECT_EQ(bench.Control(IOCTL_GRANT_IO, Packed{}.U32(other)), 0u) << "completes all the same";
    EXPECT_FALSE(bench.ProgramMay(kLpt1)) << "process " << other;
  }
  // A look-up of a process takes a reference, which has to be given back on these paths too, where
  // nothing is granted.
  EXPECT_EQ(bench.Pc().Kernel().ProcessReferences(), 0) << "every look-up released";
}

TEST(Tormixio, ARequestShorterThanItsLayoutIsRefusedAndChangesNothing) {
  struct Case {
    std::uint32_t code;
    // The full size of the layout; the test sends one byte less. For the capture request that is 4
    // + 2 + 1 + 1 = 8.
    std::size_t inputBytes;
  };
  const Case cases[] = {{IOCTL_GRANT_IO, 4},      {IOCTL_WRITE_PORT, 3},    {IOCTL_SET_MAP_BYTE, 3},
                        {IOCTL_SETUP_CAPTURE, 8}, {IOCTL_SETUP_TIMING, 4}, {IOCTL_SETUP_FLAG_READ, 1}};
  DriverBench bench;
  ASSERT_TRUE(bench.StartAndOpen());
  // With everything allowed in the map, a short grant that was honoured after all would open LPT1
  // to the program.
  ASSERT_EQ(bench.Control(IOCTL_ALLOW_ALL_PORTS), 0u);
  for (const Case& c : cases) {
    // Every field 0 except the first byte, which makes each request mean something: grant
    // process 0x..E8 would be ours, write port 0x0078, capture N = 0x..E8.
    Packed input;
    input.bytes.assign(c.inputBytes - 1, 0);
    // The flag request has a layout of one byte, so its shortened input is empty and has no first
    // byte to set.
    if (!input.bytes.empty()) input.bytes[0] = static_cast<std::uint8_t>(bench.Pc().Config().programProcessId);
    EXPECT_EQ(bench.Control(c.code, input), syserror::kInvalidParameter) << "code " << c.code;
  }
  EXPECT_FALSE(bench.ProgramMay(kLpt1)) << "no grant took place";
  std::vector<std::uint8_t> buffer(64, 0xAA);
  std::uint32_t count = 99;
  EXPECT_EQ(bench.Read(buffer, &count), 0u);
  EXPECT_EQ(count, 0u) << "no read mode was selected";

  // The same rule on the output side: the base address takes two bytes.
  std::vector<std::uint8_t> oneByte(1);
  EXPECT_EQ(bench.Control(IOCTL_GET_LPT1_BASE, {}, &oneByte), syserror::kInvalidParameter);
  EXPECT_EQ(bench.Control(12345), 0u) << "an unknown code completes with success";
}

TEST(Tormixio, FirmwarePrinterBaseAndPortWrite) {
  struct Case {
    std::vector<simpc::SimPortConfig> printers;
    std::uint16_t expected;
  };
  // Only a port named LPT1 counts. With two printers its own base is returned, not the first
  // common address, and an LPT2 alone gives 0 like no printer at all.
  const Case cases[] = {{{{"LPT1", 0x378}}, 0x378}, {{{"LPT1", 0x3BC}, {"LPT2", 0x378}}, 0x3BC},
                        {{{"LPT2", 0x278}}, 0}, {{}, 0}};
  for (const Case& c : cases) {
    simpc::SimPcConfig config = DriverPcConfig();
    config.printerPorts = c.printers;
    DriverBench bench(config);
    ASSERT_TRUE(bench.StartAndOpen());
    // Larger than needed on purpose: the request must report two bytes back and not the size it
    // was offered.
    std::vector<std::uint8_t> output(4, 0xAA);
    ASSERT_EQ(bench.Control(IOCTL_GET_LPT1_BASE, {}, &output), 0u);
    ASSERT_EQ(output.size(), 2u);
    // The low byte comes first.
    EXPECT_EQ(output[0] | (output[1] << 8), c.expected);
  }

  DriverBench bench;
  ASSERT_TRUE(bench.StartAndOpen());
  // Nothing has been granted to the process here; the driver does the write itself, so the map
  // does not apply.
  EXPECT_EQ(bench.Control(IOCTL_WRITE_PORT, Packed{}.U16(kLpt1).U8(0x5A)), 0u);
  EXPECT_EQ(bench.Pc().FindPrinterPort("LPT1")->DataLatch(), 0x5A) << "written past the process's empty map";
}

TEST(Tormixio, FlagWordIs0040WhileTheFlagIsZero) {
  DriverBench bench;
  ASSERT_TRUE(bench.StartAndOpen());
  // The flag is the high byte and 40 the low one: flag 5 gives 0540, flag 0 gives 0040.
  for (auto [flag, word] : {std::pair{0, 0x0040}, std::pair{5, 0x0540}}) {
    ASSERT_EQ(bench.Control(IOCTL_SETUP_FLAG_READ, Packed{}.U8(static_cast<std::uint8_t>(flag))), 0u);
    std::vector<std::uint8_t> buffer(2);
    std::uint32_t count = 0;
    ASSERT_EQ(bench.Read(buffer, &count), 0u);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(buffer[0] | (buffer[1] << 8), word);
  }
  // One byte cannot hold the word. The read is refused as a whole instead of delivering half of
  // it.
  std::vector<std::uint8_t> short_(1, 0xAA);
  std::uint32_t count = 99;
  EXPECT_EQ(bench.Read(short_, &count), syserror::kInsufficientBuffer);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(short_[0], 0xAA);
}

// ---- Capture ---------------------------------------------------------------------------

// Input pins on a schedule; notes any sample taken while interrupts were enabled.
class WatchedInputs : public simpc::LptPeripheral {
 public:
  WatchedInputs(Cpu& cpu, std::uint8_t initialPins, std::vector<bench::TimedLevels::Step> steps)
      : cpu_(cpu), levels_(initialPins, std::move(steps)) {}
  void OutputsChanged(std::uint8_t, std::uint8_t, VirtualTime) override {}
  std::uint8_t InputPins(VirtualTime now) override {
    // The port asks for the pins at each status read, so the check covers every sample and not
    // just the start of the loop.
    if (cpu_.InterruptsEnabled()) sampledWithInterrupts = true;
    return levels_.InputPins(now);
  }
  bool sampledWithInterrupts = false;

 private:
  // Borrowed from the bench, which has to outlive this object.
  Cpu& cpu_;
  bench::TimedLevels levels_;
};

struct Entry {
  std::uint8_t value;
  std::uint32_t time;
  bool operator==(const Entry&) const = default;
};

// Lets a failed comparison print its entries. The cast makes the value appear as a number, where a
// byte would print as a character.
std::ostream& operator<<(std::ostream& out, const Entry& entry) {
  return out << "(" << int(entry.value) << ", " << entry.time << ")";
}

struct Change {
  // A change at 100'500 falls between sample 99, taken at 100'000, and sample 100, taken at
  // 101'000. The half microsecond keeps a change from coinciding with a sample.
  VirtualTime after;  // ns after the read starts; sample i is taken (i + 1) us after it
  std::uint8_t pins;
};

struct CaptureResult {
  std::uint32_t error = 0;
  // The index of the last entry, not the number of entries: a capture that ends on its first
  // sample reports 0 and still has entry 0.
  std::uint32_t count = 0;
  std::vector<Entry> entries;  // 0..count
  std::vector<std::uint8_t> buffer;
};

// Request 32 for N samples of LPT1 with the analyser's masks, then a read of `bufferBytes`
// (5 N when 0) with the pins following `changes`.
CaptureResult RunCapture(DriverBench& bench, std::uint32_t n, std::uint8_t initialPins, std::vector<Change> changes,
                         std::uint64_t bufferBytes = 0) {
  CaptureResult result;
  EXPECT_EQ(bench.Control(IOCTL_SETUP_CAPTURE, Packed{}.U32(n).U16(kLpt1).U8(kAndInputs).U8(kXorBusy)), 0u);
  // Taken after the setup request, so the time that request needs does not shift the schedule
  // against the samples.
  const VirtualTime start = bench.Pc().Clock().Now();
  std::vector<bench::TimedLevels::Step> steps;
  for (const Change& change : changes) steps.push_back({start + change.after, change.pins});
  WatchedInputs inputs(bench.Pc().Processor(), initialPins, steps);
  bench.Pc().FindPrinterPort("LPT1")->Plug(&inputs);
  // Filled with AA to show which bytes the driver touched. The size is passed separately so that a
  // test can offer too little.
  result.buffer.assign(bufferBytes ? bufferBytes : captureread::Bytes(n), 0xAA);
  result.error = bench.Read(result.buffer, &result.count);
  // The peripheral lives on this stack frame, so the port must let go of it before the function
  // returns.
  bench.Pc().FindPrinterPort("LPT1")->Plug(nullptr);
  EXPECT_FALSE(inputs.sampledWithInterrupts);
  // The sampling runs with interrupts off, and the read has to turn them on again whether it
  // captured or was refused.
  EXPECT_TRUE(bench.Pc().Processor().InterruptsEnabled());
  // The entries are decoded only from a buffer that really holds 5 N bytes; the test with a huge N
  // gets here with 64.
  if (result.error == 0 && result.buffer.size() >= captureread::Bytes(n)) {
    for (std::uint32_t j = 0; j <= result.count && j < n; ++j) {
      // The buffer holds N times of four bytes, followed by N values of one byte. For N = 3 the
      // times lie at 0, 4 and 8 and the values at 12 to 14.
      result.entries.push_back({result.buffer[4 * n + j], U32At(result.buffer, 4 * j)});
    }
  }
  return result;
}

TEST(TormixioCapture, RunLengthCodesTheStatusLinesUntilStopOrFull) {
  struct Case {
    const char* name;
    std::uint32_t n;
    std::uint8_t initialPins;
    std::vector<Change> changes;
    std::vector<Entry> expected;
  };
  // An entry is a value and the number of the sample that ended its run; the first run is always
  // that of value 0, even if no sample had it. Pins at 10 from the start thus give (0, 0) first,
  // and a stop seen by sample 50 closes the second run as (10, 50). When the entries run out, the
  // last one is closed one past the change that opened it: with N = 2 a change at sample 100 gives
  // 101.
  const Case cases[] = {
      {"Stop Button already high", 8, kStopPin, {}, {{0, 0}}},
      {"first sample not 0", 8, 0x10, {{50'500, 0x10 | kStopPin}}, {{0, 0}, {0x10, 50}}},
      {"N = 2 ends at the first change", 2, 0, {{100'500, 0x10}}, {{0, 100}, {0x10, 101}}},
      {"runs until the Stop Button", 8, 0,
       {{100'500, 0x10}, {200'500, 0x30}, {300'500, 0x30 | kStopPin}}, {{0, 100}, {0x10, 200}, {0x30, 300}}},
      {"full after N - 1 changes", 3, 0, {{100'500, 0x10}, {200'500, 0x30}, {300'500, 0x70}},
       {{0, 100}, {0x10, 200}, {0x30, 201}}},
      {"BUSY through the port's inversion", 8, 0, {{100'500, 0x80}, {200'500, 0x80 | kStopPin}},
       {{0, 100}, {0x80, 200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DriverBench bench;
    ASSERT_TRUE(bench.StartAndOpen());
    const CaptureResult result = RunCapture(bench, c.n, c.initialPins, c.changes);
    ASSERT_EQ(result.error, 0u);
    EXPECT_EQ(result.count, c.expected.size() - 1);
    EXPECT_EQ(result.entries, c.expected);
    // The unused entries must read 0 and not AA, so the driver has cleared them itself.
    for (std::uint32_t j = result.count + 1; j < c.n; ++j) {
      EXPECT_EQ(result.buffer[4 * c.n + j], 0) << "entry " << j << " cleared";
      EXPECT_EQ(U32At(result.buffer, 4 * j), 0u) << "entry " << j << " cleared";
    }
  }
}

TEST(TormixioCapture, AShortBufferIsLeftUntouched) {
  DriverBench bench;
  ASSERT_TRUE(bench.StartAndOpen());
  // 5 N is checked in 64 bits: for this N it is 2^32 + 4, which 32 bits would take for 4.
  for (auto [n, bytes] : {std::pair<std::uint32_t, std::uint64_t>{8, 39}, {0x33333334u, 64}}) {
    // The first buffer is one byte short of the 40 that 8 samples need, the second is far too
    // small.
    const CaptureResult result = RunCapture(bench, n, 0, {}, bytes);
    EXPECT_EQ(result.error, syserror::kInsufficientBuffer) << "N " << n;
    EXPECT_EQ(result.count, 0u);
    EXPECT_EQ(result.buffer, std::vector<std::uint8_t>(bytes, 0xAA));
  }
}

TEST(TormixioCapture, FewerThanTwoSamplesLeaveTheModeAndSampleNothing) {
  DriverBench bench;
  ASSERT_TRUE(bench.StartAndOpen());
  // N = 1 after a capture request: the mode stays capture, and the read takes no sample.
  ASSERT_EQ(bench.Control(IOCTL_SETUP_CAPTURE, Packed{}.U32(4).U16(kLpt1).U8(kAndInputs).U8(0)), 0u);
  // Accepted with success although it asks for a single sample, which cannot record a change.
  ASSERT_EQ(bench.Control(IOCTL_SETUP_CAPTURE, Packed{}.U32(1).U16(kLpt1).U8(kAndInputs).U8(0)), 0u);
  std::vector<std::uint8_t> buffer(20, 0xAA);
  std::uint32_t count = 99;
  // The number of bus accesses tells a read that took no sample from one that sampled and reported
  // nothing.
  const std::uint64_t accesses = bench.Pc().Bus().AccessCount();
  EXPECT_EQ(bench.Read(buffer, &count), 0u);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(bench.Pc().Bus().AccessCount(), accesses);
  EXPECT_EQ(buffer, std::vector<std::uint8_t>(20, 0xAA));

  // N = 1 after a timing request: the next read still times.
  ASSERT_EQ(bench.Control(IOCTL_SETUP_TIMING, Packed{}.U16(kLpt1).U16(0x70)), 0u);
  // A setup for fewer than two samples must not select capture mode, so the timing chosen just
  // before stays in force.
  ASSERT_EQ(bench.Control(IOCTL_SETUP_CAPTURE, Packed{}.U32(1).U16(kLpt1).U8(kAndInputs).U8(0)), 0u);
  std::vector<std::uint8_t> counts(8);
  ASSERT_EQ(bench.Read(counts, &count), 0u);
  EXPECT_EQ(count, 8u);
  // A count above 0 means that the timing loop really ran.
  EXPECT_GT(U32At(counts, 0), 0u);
}

// The loop itself, with a 16-bit counter so that its end comes within a test's time.
TEST(TormixioCapture, EndsAsIfFullWhenTheCounterWouldWrap) {
  // Room for three entries with times of two bytes: these end at offset 6, and the values are
  // placed at offset 8.
  std::vector<std::uint8_t> buffer(3 * 4, 0);
  tormixio::CaptureRun<std::uint16_t> run{buffer.data(), buffer.data() + 8, 3, 0x00, 0xF0};
  std::uint32_t samples = 0;
  // The first sample differs from the initial run, every later one equals it.
  const std::uint16_t count = tormixio::Capture(run, [&] {
    ++samples;
    return std::uint8_t{0x10};
  });
  // Sample 0 ends the initial run and opens entry 1. Nothing changes after that, so entry 1 is
  // also the last, although there is room for a third.
  EXPECT_EQ(count, 1);
  EXPECT_EQ(samples, 65536u) << "every counter value sampled once, none twice";
  std::uint16_t lastTime = 0;
  // Entry 1's time starts at offset 2, as the times are two bytes wide here. It holds the last
  // counter value, where the loop had to end to avoid starting again from 0.
  std::memcpy(&lastTime, buffer.data() + 2, 2);
  EXPECT_EQ(lastTime, 0xFFFF);
  EXPECT_EQ(buffer[8 + 1], 0x10);
}

// ---- Timing ----------------------------------------------------------------------------

TEST(TormixioTiming, CountsBothLoopsOverOneSecondEach) {
  DriverBench bench;
  ASSERT_TRUE(bench.StartAndOpen());
  // Names the printer port and the clock's index port, 70, which the read uses to find the second
  // boundaries.
  ASSERT_EQ(bench.Control(IOCTL_SETUP_TIMING, Packed{}.U16(kLpt1).U16(0x70)), 0u);
  std::vector<std::uint8_t> buffer(timingread::kBytes);
  std::uint32_t count = 0;
  // Simulated time, so the bounds below do not depend on the speed of the machine running the
  // test.
  const VirtualTime before = bench.Pc().Clock().Now();
  ASSERT_EQ(bench.Read(buffer, &count), 0u);
  const VirtualTime took = bench.Pc().Clock().Now() - before;
  EXPECT_EQ(count, 8u);
  // The two counts follow one another as 32-bit values, the loop with two accesses first.
  const std::uint32_t count1 = U32At(buffer, 0);
  const std::uint32_t count2 = U32At(buffer, 4);
  // Two bus accesses per iteration of the first loop, three in the second: 1 us each.
  EXPECT_NEAR(count1, 500'000, 1);
  EXPECT_NEAR(count2, 333'333, 1);
  // The time of an iteration is a second divided by its count: 3000 ns less 2000 ns leaves 1000
  // ns, the cost of the one access by which the loops differ.
  const float cycle = 1e9f / static_cast<float>(count2) - 1e9f / static_cast<float>(count1);
  EXPECT_EQ(std::lround(cycle), 1000) << "one capture iteration is one status read";
  EXPECT_GE(took, 3 * simpc::kNanosecondsPerSecond);
  // Up to a second to the first update, then three seconds; the read ends on the access
  // that sees the last update.
  EXPECT_LE(took, 4 * simpc::kNanosecondsPerSecond + 10 * simpc::kDefaultBusCost);
  EXPECT_TRUE(bench.Pc().Processor().InterruptsEnabled());
}

TEST(TormixioTiming, AClockThatNeverTicksGivesZeroCounts) {
  simpc::SimPcConfig config = DriverPcConfig();
  // With no update to wait for, the read must give up by itself; it does so with interrupts off,
  // so a wait without end would hang the PC.
  config.rtcRunning = false;
  DriverBench bench(config);
  ASSERT_TRUE(bench.StartAndOpen());
  ASSERT_EQ(bench.Control(IOCTL_SETUP_TIMING, Packed{}.U16(kLpt1).U16(0x70)), 0u);
  // Starts as AA, so the zeros checked below were written by the read and are no leftover.
  std::vector<std::uint8_t> buffer(timingread::kBytes, 0xAA);
  std::uint32_t count = 0;
  ASSERT_EQ(bench.Read(buffer, &count), 0u);
  EXPECT_EQ(count, 8u);
  EXPECT_EQ(buffer, std::vector<std::uint8_t>(8, 0));
  EXPECT_TRUE(bench.Pc().Processor().InterruptsEnabled());

  // One byte short of the two counts: refused, with nothing written.
  std::vector<std::uint8_t> short_(7, 0xAA);
  EXPECT_EQ(bench.Read(short_, &count), syserror::kInsufficientBuffer);
  EXPECT_EQ(short_, std::vector<std::uint8_t>(7, 0xAA));
}

// ---- Lifecycle -------------------------------------------------------------------------

TEST(Tormixio, AStopAndAStartGiveAFreshlyLoadedDriver) {
  DriverBench bench;
  ASSERT_TRUE(bench.StartAndOpen());
  // The map and the read mode are both moved away from their initial state, so that state
  // surviving the restart would be noticed.
  ASSERT_EQ(bench.Control(IOCTL_ALLOW_ALL_PORTS), 0u);
  ASSERT_EQ(bench.Control(IOCTL_SETUP_FLAG_READ, Packed{}.U8(1)), 0u);
  // The handle is closed before the stop; with it open the stop would stay pending.
  bench.Close();
  ASSERT_EQ(bench.Stop(), 0u);
  simpc::SimKernel& kernel = bench.Pc().Kernel();
  EXPECT_TRUE(kernel.DeviceNames().empty());
  EXPECT_TRUE(kernel.LinkNames().empty());
  // The map's memory has to be returned at unload, along with the device and its link.
  EXPECT_EQ(kernel.NonCachedBytesInUse(), 0u);
  EXPECT_FALSE(bench.Open()) << "\\\\.\\tormixio exists only while the driver runs";
  EXPECT_EQ(bench.Pc().Files().LastError(), syserror::kFileNotFound);

  ASSERT_TRUE(bench.StartAndOpen());
  std::vector<std::uint8_t> buffer(2, 0xAA);
  std::uint32_t count = 99;
  EXPECT_EQ(bench.Read(buffer, &count), 0u);
  EXPECT_EQ(count, 0u) << "read mode 0 again";
  // The fresh map becomes visible to the program only through a grant.
  bench.Grant();
  EXPECT_FALSE(bench.ProgramMay(kLpt1)) << "the map is all 0xFF again";
}

TEST(Tormixio, AStopWhileTheDeviceIsOpenUnloadsAtTheLastClose) {
  DriverBench bench;
  ASSERT_TRUE(bench.StartAndOpen());
  // The stop request succeeds at once, but the unloading waits for the handle that is still open.
  ASSERT_EQ(bench.Stop(), 0u);
  EXPECT_EQ(bench.Pc().Services().StateOf(kDriverServiceName), ServiceState::StopPending);
  EXPECT_EQ(bench.Control(IOCTL_ALLOW_ALL_PORTS), 0u) << "the open handle still works";
  // While the stop is pending the old handle goes on working and a new one is refused, so the
  // number of handles can only fall.
  EXPECT_EQ(bench.Pc().Files().Open(kDriverDeviceName), kInvalidFileHandle);
  bench.Close();
  EXPECT_EQ(bench.Pc().Services().StateOf(kDriverServiceName), ServiceState::Stopped);
  EXPECT_TRUE(bench.Pc().Kernel().DeviceNames().empty());
}

TEST(Tormixio, ALoadThatFailsLeavesNothingBehind) {
  simpc::SimPcConfig config = DriverPcConfig();
  // Half of the 8192 bytes the map takes, so the allocation fails.
  config.nonCachedMemory = 4096;  // less than the map needs
  DriverBench starved(config);
  EXPECT_EQ(starved.Start(), syserror::kNoSystemResources);
  EXPECT_TRUE(starved.Pc().Kernel().DeviceNames().empty());

  DriverBench taken;  // the link's name belongs to someone else
  // Occupies the name before the driver starts, so the load fails at the link.
  taken.Pc().Files().Register("tormixio", [](std::uint32_t*) { return std::make_unique<simpc::SimOpenDevice>(); });
  EXPECT_EQ(taken.Start(), syserror::kAlreadyExists);
  EXPECT_TRUE(taken.Pc().Kernel().DeviceNames().empty());
  // By then the driver has resources to give back: neither the map's memory nor the device may
  // remain after the failed load.
  EXPECT_EQ(taken.Pc().Kernel().NonCachedBytesInUse(), 0u);
}

}  // namespace
}  // namespace tormix
