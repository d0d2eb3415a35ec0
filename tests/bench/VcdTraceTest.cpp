/*
 * Plays port writes on a simulated PC, or level changes straight into the trace writer, and
 * compares the VCD file this leaves behind with expected waveforms. ReadVcd is the common judge:
 * it checks the format while it parses and returns one list of time and level pairs per signal.
 * The object that writes the dump lives in an inner block of each test, so its destructor has run
 * before the file is read. Expected times come from the bench's own virtual clock, noted right
 * after a write.
 */
#include "bench/trace/VcdTrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/PlatformFault.h"
#include "bench/BenchBackend.h"
#include "tests/support/TempDirectory.h"

namespace tormix::bench {
namespace {

using Wave = std::vector<std::pair<simpc::VirtualTime, char>>;

// A dump read back by the format's own rules, with every breach reported as a failure:
// declarations in balanced scopes, unique identifier codes, the initial values of every
// signal once, times that only grow, and changes of declared signals to 0, 1, x or z.
struct VcdFile {
  // The words of $timescale joined by single spaces, so "1 ns" and "1ns" compare as different.
  std::string timescale;
  // In a well-formed dump the first entry is the $dumpvars value at time 0. Repeated levels are
  // kept, so an exact comparison also catches a change that changes nothing.
  std::map<std::string, Wave> waves;  // "scope.name"
};

// Splits the file at white space, reads declarations up to $enddefinitions, then takes the rest as
// times and changes. The checks are EXPECT because ASSERT cannot be used in a function that
// returns a value; parsing therefore goes on after a breach and has to guard its own accesses.
VcdFile ReadVcd(const std::string& path) {
  VcdFile file;
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  std::vector<std::string> tokens;
  for (std::string token; in >> token;) tokens.push_back(token);

  std::map<std::string, std::string> signalOf;  // code -> "scope.name"
  std::vector<std::string> scopes;
  std::size_t i = 0;
  // Collects the words up to $end and steps past it. Without an $end, i ends one beyond the token
  // count, which the i < tokens.size() tests of both loops still take as the end.
  auto until = [&](const char* what) {
    std::vector<std::string> words;
    while (i < tokens.size() && tokens[i] != "$end") words.push_back(tokens[i++]);
    EXPECT_LT(i, tokens.size()) << what << " has no $end";
    ++i;
    return words;
  };
  bool definitionsEnded = false;
  while (i < tokens.size() && !definitionsEnded) {
    const std::string keyword = tokens[i++];
    // The body is consumed before the keyword is looked at, so an unknown keyword is reported and
    // skipped whole.
    const auto words = until(keyword.c_str());
    if (keyword == "$timescale") {
      for (const auto& word : words) file.timescale += (file.timescale.empty() ? "" : " ") + word;
    } else if (keyword == "$scope") {
      EXPECT_EQ(words.size(), 2u);
      if (words.size() == 2) scopes.push_back(words[1]);
    } else if (keyword == "$upscope") {
      EXPECT_FALSE(scopes.empty()) << "$upscope without $scope";
      if (!scopes.empty()) scopes.pop_back();
    } else if (keyword == "$var") {
      EXPECT_EQ(words.size(), 4u);
      EXPECT_FALSE(scopes.empty()) << "a $var outside any scope";
      if (words.size() != 4 || scopes.empty()) continue;
      EXPECT_EQ(words[0], "wire");
      EXPECT_EQ(words[1], "1");
      // The key holds only the innermost scope, as in "target.SCL". On a repeated code emplace
      // keeps the first signal, and later changes go to that one.
      EXPECT_TRUE(signalOf.emplace(words[2], scopes.back() + "." + words[3]).second) << "code " << words[2] << " twice";
    } else if (keyword == "$enddefinitions") {
      definitionsEnded = true;
    } else {
      EXPECT_TRUE(keyword == "$version" || keyword == "$date" || keyword == "$comment") << "unknown " << keyword;
    }
  }
  EXPECT_TRUE(definitionsEnded);
  EXPECT_TRUE(scopes.empty()) << "unbalanced scopes";

  bool timeSeen = false;
  simpc::VirtualTime now = 0;
  std::set<std::string> dumped;
  bool inDump = false;
  for (; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    if (token[0] == '#') {
      const simpc::VirtualTime t = std::stoull(token.substr(1));
      // An equal time is a breach too: changes at one moment must share a single time mark.
      EXPECT_TRUE(!timeSeen || t > now) << "time " << t << " after " << now;
      now = t;
      timeSeen = true;
    } else if (token == "$dumpvars") {
      EXPECT_TRUE(timeSeen && now == 0) << "initial values at time 0";
      inDump = true;
    } else if (token == "$end") {
      EXPECT_TRUE(inDump);
      inDump = false;
    } else {
      EXPECT_TRUE(timeSeen) << "a change before any time";
      EXPECT_NE(std::string("01xzXZ").find(token[0]), std::string::npos) << token;
      // A change is its level followed directly by the code: "1!" sets the signal with code "!" to
      // 1.
      const auto signal = signalOf.find(token.substr(1));
      EXPECT_NE(signal, signalOf.end()) << "undeclared code in " << token;
      if (signal == signalOf.end()) continue;
      if (inDump) {
        EXPECT_TRUE(dumped.insert(signal->second).second) << signal->second << " dumped twice";
      }
      // Initial values land here as well, at time 0, which is why the expected waves begin with an
      // entry at 0.
      file.waves[signal->second].push_back({now, token[0]});
    }
  }
  // Only declared names get into dumped, so equal counts mean that no signal was left out.
  EXPECT_EQ(dumped.size(), signalOf.size()) << "every signal starts in $dumpvars";
  return file;
}

TEST(VcdTrace, APinToggleOnTheBenchGivesAWellFormedDump) {
  fixtures::TempDirectory directory;
  const std::string path = directory.File("toggle.vcd");
  // The clock right after each write: w[0] to w[3] belong to the data port, w[4] and w[5] to the
  // control port. The dump must stamp a change with exactly this time.
  std::vector<simpc::VirtualTime> writes;
  {
    BenchProfile profile = ParseBenchProfile("family = 9x\nadapter = i2c\ntrace = toggle.vcd\n", "toggle.ini",
                                             directory.Path().string());
    profile.pc.rtcStartUnixSeconds = 0;
    BenchBackend bench(std::move(profile));
    PortBus& ports = bench.Ports();
    // 0x10 is bit 4 of the data port, so D4 follows the written value while SCL shows its inverse.
    for (std::uint8_t data : std::array<std::uint8_t, 4>{0x10, 0x00, 0x10, 0x00}) {
      ports.Out8(0x378, data);  // Output5: SCL pulled low, released
      writes.push_back(bench.Pc().Clock().Now());
    }
    // Bit 0 of the control port moves two signals at once: STROBE goes low and the target's VCC
    // goes high, both at w[4].
    ports.Out8(0x37A, 0x01);
    writes.push_back(bench.Pc().Clock().Now());
    ports.Out8(0x37A, 0x00);
    writes.push_back(bench.Pc().Clock().Now());
  }
  const VcdFile vcd = ReadVcd(path);
  EXPECT_EQ(vcd.timescale, "1 ns");
  // Looks for presence only; the levels of a few of these signals are compared below.
  for (const char* name : {"LPT1.D0", "LPT1.D7", "LPT1.STROBE", "LPT1.ACK", "LPT1.BUSY", "LPT1.PE", "LPT1.SLCT",
                           "LPT1.ERROR", "target.SCL", "target.SDA", "target.WP", "target.VCC"}) {
    EXPECT_TRUE(vcd.waves.count(name)) << name;
  }
  const auto& w = writes;
  EXPECT_EQ(vcd.waves.at("LPT1.D4"), (Wave{{0, '0'}, {w[0], '1'}, {w[1], '0'}, {w[2], '1'}, {w[3], '0'}}));
  EXPECT_EQ(vcd.waves.at("target.SCL"), (Wave{{0, '1'}, {w[0], '0'}, {w[1], '1'}, {w[2], '0'}, {w[3], '1'}}));
  EXPECT_EQ(vcd.waves.at("target.VCC"), (Wave{{0, '0'}, {w[4], '1'}, {w[5], '0'}}));
  EXPECT_EQ(vcd.waves.at("LPT1.STROBE"), (Wave{{0, '1'}, {w[4], '0'}, {w[5], '1'}})) << "the port drives STROBE inverted";
  // A single entry means that SDA never left its initial level during the whole run.
  EXPECT_EQ(vcd.waves.at("target.SDA"), (Wave{{0, '1'}}));
}

TEST(VcdTrace, TheSerialLinesShowAByteGoingOut) {
  fixtures::TempDirectory directory;
  const std::string path = directory.File("serial.vcd");
  simpc::VirtualTime sent = 0;
  {
    BenchProfile profile = ParseBenchProfile("family = 9x\ntrace = serial.vcd\n", "serial.ini", directory.Path().string());
    profile.pc.rtcStartUnixSeconds = 0;
    BenchBackend bench(std::move(profile));
    PortBus& ports = bench.Ports();
    // The order matters: while bit 7 is set, 0x3F8 and 0x3F9 take the divisor, here 115200 / 12 =
    // 9600. Only after 0x03 clears that bit does a write to 0x3F8 send a byte.
    ports.Out8(0x3FB, 0x83);  // divisor latch on, 8N1
    ports.Out8(0x3F8, 12);    // 9600 baud
    ports.Out8(0x3F9, 0);
    ports.Out8(0x3FB, 0x03);
    ports.Out8(0x3FC, 0x01);  // DTR on
    ports.Out8(0x3F8, 0x55);
    sent = bench.Pc().Clock().Now();
    // The reads are there to let virtual time pass. Ten bits at 9600 baud take about 1.04 ms.
    for (int i = 0; i < 2000; ++i) ports.In8(0x3FD);  // 2 ms: the frame has gone
  }
  const VcdFile vcd = ReadVcd(path);
  for (const char* name : {"COM1.TXD", "COM1.RXD", "COM1.RTS", "COM1.DTR", "COM1.CTS", "COM2.TXD"}) {
    EXPECT_TRUE(vcd.waves.count(name)) << name;
  }
  const Wave& txd = vcd.waves.at("COM1.TXD");
  // Start bit, then 0x55 least significant bit first (1 0 1 0 ...), then the stop bit: ten
  // levels after the idle one, each one bit time apart.
  auto start = std::find_if(txd.begin(), txd.end(), [](const auto& change) { return change.second == '0'; });
  // Has to be an ASSERT, since start is dereferenced next.
  ASSERT_NE(start, txd.end());
  EXPECT_GE(start->first, sent);
  // 0x55 is chosen because each bit differs from its neighbour, start and stop bits included. A
  // wave records changes, so a byte with two equal bits in a row would give fewer than ten
  // entries.
  const std::vector<char> frame{'0', '1', '0', '1', '0', '1', '0', '1', '0', '1'};
  std::vector<char> levels;
  for (auto it = start; it != txd.end(); ++it) levels.push_back(it->second);
  EXPECT_EQ(levels, frame) << "start bit, 0x55 from its low bit up, back to mark for the stop bit";
  // A bit lasts 104166.67 ns, which whole nanoseconds cannot hold, hence the tolerance of 1.
  EXPECT_NEAR(static_cast<double>((start + 1)->first - start->first), 1e9 / 9600, 1) << "one bit time";
  EXPECT_EQ(vcd.waves.at("COM1.DTR").back().second, '1');
}

// Uses the writer without a bench, so that times can be handed to it out of order.
TEST(VcdTrace, TimesNeverGoBackAndTheHeaderClosesTheDeclarations) {
  fixtures::TempDirectory directory;
  const std::string path = directory.File("clamp.vcd");
  {
    VcdTrace trace(path);
    const auto a = trace.Declare("bus", "A", VcdTrace::Level::Unknown);
    const auto b = trace.Declare("bus", "B", VcdTrace::Level::Open);
    trace.Change(a, true, 500);
    // The first Change has closed the declarations, so a signal can no longer be added.
    EXPECT_THROW(trace.Declare("bus", "C", VcdTrace::Level::Low), std::logic_error);
    trace.Change(b, false, 400);  // reported late: written at 500
    trace.Change(b, false, 600);  // unchanged: nothing
    trace.Change(a, false, 700);
  }
  const VcdFile vcd = ReadVcd(path);
  EXPECT_EQ(vcd.waves.at("bus.A"), (Wave{{0, 'x'}, {500, '1'}, {700, '0'}}));
  // B shares the time mark 500 with A; a second mark of 500 would already have failed in ReadVcd.
  // The unchanged level at 600 leaves no entry.
  EXPECT_EQ(vcd.waves.at("bus.B"), (Wave{{0, 'z'}, {500, '0'}}));
  EXPECT_THROW(VcdTrace(directory.File("no/such/dir/x.vcd")), PlatformFault);
}

}  // namespace
}  // namespace tormix::bench
