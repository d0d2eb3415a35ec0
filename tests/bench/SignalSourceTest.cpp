// The analyser's signal sources: the bus masters checked against the bus standards by a
// probe of their own, the clock, the timed levels, and the Stop Button that follows them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/PlatformFault.h"
#include "bench/BenchBackend.h"
#include "bench/signals/BusMaster.h"
#include "bench/signals/BusScript.h"
#include "bench/signals/ClockSignal.h"
#include "bench/signals/SourceChoice.h"
#include "tests/support/TempDirectory.h"

namespace tormix::bench {
namespace {

bool High(InputLevels levels, unsigned input) { return ((levels >> input) & 1) != 0; }

// Each level change of a waveform, in order, with the levels before it.
struct Edge {
  InputLevels before;
  InputLevels after;
  simpc::VirtualTime at;
};
std::vector<Edge> Edges(const LevelSteps& steps) {
  std::vector<Edge> edges;
  InputLevels before = kAllInputsHigh;
  for (const auto& step : steps.Steps()) {
    if (step.levels != before) edges.push_back({before, step.levels, step.at});
    before = step.levels;
  }
  return edges;
}

// What an I2C probe reads: "S" for a START (also a repeated one), "P" for a STOP, each byte
// as two hex digits with "+" for an acknowledge and "-" for none; "!" where a START or a
// STOP cut a byte (the rise of SCL that sets one up is no bit of a byte).
std::string ReadI2c(const LevelSteps& steps) {
  std::string seen;
  unsigned bits = 0;
  unsigned value = 0;
  for (const Edge& edge : Edges(steps)) {
    const bool sclBefore = High(edge.before, 0), sclAfter = High(edge.after, 0);
    const bool sdaBefore = High(edge.before, 1), sdaAfter = High(edge.after, 1);
    if (sclBefore && sclAfter && sdaBefore != sdaAfter) {
      if (bits > 1) seen += "!";
      seen += sdaAfter ? "P" : "S";
      bits = value = 0;
    } else if (!sclBefore && sclAfter) {  // SDA is read as SCL rises
      if (bits < 8) {
        value = value << 1 | (sdaAfter ? 1u : 0u);
        ++bits;
      } else {
        char text[4];
        std::snprintf(text, sizeof text, "%02X", value);
        seen += std::string(text) + (sdaAfter ? "-" : "+");
        bits = value = 0;
      }
    }
  }
  return seen;
}

// An SPI probe: the bytes on both data lines while CS is low, read as SCK rises (mode 0)
// or falls (mode 1, the levels just before it falls), as "in/out" per byte; the bits of a
// byte cut short as ".in/out"; "|" where CS rises.
std::string ReadSpi(const LevelSteps& steps, SpiMode mode = SpiMode::Mode0) {
  std::string seen, in, out;
  for (const Edge& edge : Edges(steps)) {
    if (!High(edge.before, 3) && High(edge.after, 3)) {
      if (!in.empty()) seen += "." + in + "/" + out + " ";
      seen += "|";
      in.clear();
      out.clear();
    }
    const bool read = mode == SpiMode::Mode0 ? !High(edge.before, 0) && High(edge.after, 0)
                                             : High(edge.before, 0) && !High(edge.after, 0);
    if (High(edge.after, 3) || !read) continue;
    const InputLevels levels = mode == SpiMode::Mode0 ? edge.after : edge.before;
    in += High(levels, 1) ? "1" : "0";
    out += High(levels, 2) ? "1" : "0";
    if (in.size() == 8) {
      char text[8];
      std::snprintf(text, sizeof text, "%02X/%02X ", static_cast<unsigned>(std::stoul(in, nullptr, 2)),
                    static_cast<unsigned>(std::stoul(out, nullptr, 2)));
      seen += text;
      in.clear();
      out.clear();
    }
  }
  return seen;
}

// A Microwire probe: DI read as SK rises while CS is high, and DO as it stands half a
// clock later (just before SK falls).
std::string ReadMicrowire(const LevelSteps& steps) {
  std::string di, doBits;
  for (const Edge& edge : Edges(steps)) {
    if (!High(edge.after, 3)) continue;
    if (!High(edge.before, 0) && High(edge.after, 0)) di += High(edge.after, 1) ? "1" : "0";
    if (High(edge.before, 0) && !High(edge.after, 0)) doBits += High(edge.before, 2) ? "1" : "0";
  }
  return di + " " + doBits;
}

TEST(BusMaster, TheDefaultTransactionsReadBackAsTheBusStandardsHaveThem) {
  auto steps = [](const char* choice) {
    static std::unique_ptr<InputSignal> signal;
    signal = MakeSignalSource(choice);
    return dynamic_cast<const LevelSteps&>(*signal);
  };
  EXPECT_EQ(ReadI2c(steps("i2c")), "SA0+10+SA1+5A-P");
  EXPECT_EQ(ReadSpi(steps("spi")), "03/FF 10/FF 00/5A |");
  //                                    start, READ, address 5 | dummy 0, then 0x1234
  EXPECT_EQ(ReadMicrowire(steps("microwire")), "110000101" "0000000000000000 111111110" "0001001000110100");
}

TEST(BusMaster, KeepsItsBitRateAndRefusesOneItCannotPlay) {
  const auto slow = PlayI2c({{{{0x55, true}}}}, 10'000);
  const auto fast = PlayI2c({{{{0x55, true}}}}, 400'000);
  EXPECT_EQ(ReadI2c(*fast), "S55+P");
  EXPECT_EQ(*slow->Length(), 40 * *fast->Length());
  EXPECT_THROW(PlaySpi({}, 0), std::invalid_argument);
  EXPECT_THROW(PlayMicrowire({}, 500'000'000), std::invalid_argument);
}

// Scripted transactions, whole and cut at a bit, read back by the probes: what the master
// and the memory put on the lines, as the bus standards time it.
TEST(BusScript, PlaysBothSidesOfTheBusAndCutsATransactionAtAnyBit) {
  auto played = [](const char* bus, const char* script) { return PlayBusScript(bus, script, 100'000); };
  EXPECT_EQ(ReadI2c(*played("i2c", "S A0+ 10+ S A1+ 5A- P")), "SA0+10+SA1+5A-P");
  EXPECT_EQ(ReadI2c(*played("i2c", "S A0+ .101 P S A0+ .101101010 P")), "SA0+!PSA0+B5+P") << "a STOP inside a byte; nine bits are a byte";
  EXPECT_EQ(ReadI2c(*played("i2c", "S A0+ .1 S A1+ P")), "SA0+!SA1+P") << "a repeated START after a byte's first bit";

  EXPECT_EQ(ReadSpi(*played("spi0", "[ 05/FF 00/82 ] [ 03/FF .101/010 ]")), "05/FF 00/82 |03/FF .101/010 |");
  const auto mode1 = played("spi1", "[ 05/FF 00/82 ] [ .1010/0110 ]");
  EXPECT_EQ(ReadSpi(*mode1, SpiMode::Mode1), "05/FF 00/82 |.1010/0110 |");
  // Mode 1 changes the data only while SCK is high, after its rising edge.
  for (const Edge& edge : Edges(*mode1)) {
    const bool dataChanged = ((edge.before ^ edge.after) & 0x06) != 0;
    if (dataChanged && !High(edge.before, 3) && !High(edge.after, 3)) {
      EXPECT_TRUE(High(edge.before, 0) && High(edge.after, 0)) << edge.at;
    }
  }

  // A READ of 93C46 x8 address 12: the dummy 0 with the last address bit, then the data; a
  // READ cut after two data bits; an EWEN.
  EXPECT_EQ(ReadMicrowire(*played("microwire", "[ i1 i10 i0010010 o01011010 ] [ i1 i10 i0010010 o01 ] [ i1 i00 i11 i00000 ]")),
            "1100010010" "00000000" "1100010010" "00" "10011" "00000"
            " " "1111111110" "01011010" "1111111110" "01" "11111" "11111");
}

TEST(BusScript, RefusesAScriptNamingTheWordThatIsWrong) {
  const std::vector<std::pair<std::pair<const char*, const char*>, std::string>> refused{
      {{"i2c", "S A0+"}, "a transaction is not closed by P"},
      {{"i2c", "A0+ P"}, "\"A0+\" stands outside a START ... STOP"},
      {{"i2c", "S A0 P"}, "\"A0\" is no S, P, byte"},
      {{"i2c", "S .1010101010 P"}, "more bits than a byte and its acknowledge"},
      {{"spi1", "[ 03/F ]"}, "\"03/F\" is no byte of two hexadecimal digits"},
      {{"spi0", "[ .10/1 ]"}, "has bits of two lengths"},
      {{"spi0", "[ [ ]"}, "\"[\" comes inside a frame"},
      {{"microwire", "[ x1 ]"}, "is no field such as i110"},
      {{"microwire", "[ i12 ]"}, "holds no bits of 0 and 1"},
      {{"can", "S"}, "no bus named \"can\""},
  };
  for (const auto& [call, expected] : refused) {
    try {
      PlayBusScript(call.first, call.second, 100'000);
      ADD_FAILURE() << "accepted " << call.second;
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
    }
  }
  // As a signal source: the bus, then the script.
  EXPECT_EQ(ReadI2c(dynamic_cast<LevelSteps&>(*MakeSignalSource("i2c S 55+ P"))), "S55+P");
  EXPECT_FALSE(NamesSourceFile("spi1 [ 05/FF ]"));
}

TEST(SignalSources, ClockAndTimedLevelsAnswerInTimeOrderAndStartOverWhenAskedEarlier) {
  ClockSignal clock(10'000, 0, 3);
  EXPECT_EQ(clock.LevelsAt(0), kAllInputsHigh);
  EXPECT_EQ(clock.LevelsAt(5'000), 0x0E);
  EXPECT_EQ(clock.LevelsAt(29'999), 0x0E);
  EXPECT_EQ(clock.LevelsAt(30'000), kAllInputsHigh) << "after its periods the line is released";
  EXPECT_EQ(clock.Length(), 30'000u);
  EXPECT_FALSE(ClockSignal(10'000).Length());
  EXPECT_THROW(ClockSignal(1), std::invalid_argument);

  LevelSteps steps(kAllInputsHigh, {{10, 0x01}, {20, 0x02}}, 0);
  EXPECT_EQ(steps.LevelsAt(25), 0x02);
  EXPECT_EQ(steps.LevelsAt(5), kAllInputsHigh);
  EXPECT_EQ(steps.LevelsAt(10), 0x01);
  EXPECT_EQ(steps.Length(), 20u);
  EXPECT_THROW(LevelSteps(0, {{20, 1}, {10, 2}}, 0), std::invalid_argument);
}

TEST(SignalSources, AFileOfTimedLevelsIsReadOrRefusedByItsLine) {
  fixtures::TempDirectory dir;
  auto made = [&](const std::string& text) {
    std::ofstream(dir.File("levels.txt")) << text;
    return MakeSignalSource(dir.File("levels.txt"));
  };
  const auto signal = made("# a comment\n0 1111\n2.5us 0110  # SCL low\n4us 1001\n");
  EXPECT_EQ(signal->LevelsAt(0), 0x0F);
  EXPECT_EQ(signal->LevelsAt(3'000), 0x06);
  EXPECT_EQ(signal->LevelsAt(4'000), 0x09);
  EXPECT_EQ(signal->Length(), 4'000u);
  const std::vector<std::pair<std::string, std::string>> refused{
      {"0 1111\n5us 11\n", "line 2: \"11\" is not four levels"},
      {"5us 1111\n1us 0000\n", "line 2: the times must not go back"},
      {"soon 1111\n", "line 1: \"soon\" is not a time"},
      {"1111\n", "line 1: expected a time and four levels"},
      {"# nothing\n", "holds no timed levels"},
  };
  for (const auto& [text, expected] : refused) {
    try {
      made(text);
      ADD_FAILURE() << "accepted:\n" << text;
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW(MakeSignalSource(dir.File("missing.txt")), std::invalid_argument);
}

TEST(StopButton, PressesAfterTheSourceBeganOrEnded) {
  auto playback = std::make_shared<SourcePlayback>();
  const StopButton button({{StopPress::Clock::SourceStart, 1'000, 10}, {StopPress::Clock::SourceEnd, 0, 10}}, nullptr,
                          playback);
  EXPECT_FALSE(button.Pressed(5'000)) << "no source has played yet";
  playback->Start(100'000, 50'000);
  EXPECT_FALSE(button.Pressed(100'999));
  EXPECT_TRUE(button.Pressed(101'000));
  EXPECT_FALSE(button.Pressed(101'010));
  EXPECT_TRUE(button.Pressed(150'000));
  playback->Stop();
  EXPECT_FALSE(button.Pressed(150'000));
}

TEST(BenchBackend, ASignalSourceTakesTheAnalyserAdapterAndItsSocket) {
  BenchBackend bench(ParseBenchProfile("family = 9x\nsource = clock 4us\n", "p.ini", "/"));
  ASSERT_NE(bench.Adapter(), nullptr);
  EXPECT_EQ(bench.Adapter()->Adapter().key, "analyser");
  EXPECT_NE(bench.Adapter()->InSocket(), nullptr);

  auto refusal = [](const std::string& text) -> std::string {
    try {
      BenchBackend refused(ParseBenchProfile(text, "p.ini", "/"));
    } catch (const PlatformFault& fault) {
      return fault.what();
    }
    return "no error";
  };
  EXPECT_EQ(refusal("adapter = i2c\nsource = i2c\n"),
            "bench profile p.ini, line 2: a signal source plays in the analyser adapter, not in i2c");
  EXPECT_EQ(refusal("socket = 24C02\nsource = spi\n"),
            "bench profile p.ini, line 2: a signal source takes the socket, which the profile gives to a chip (line 1)");
  EXPECT_EQ(refusal("source = clock 1ns\n"), "bench profile p.ini, line 1: a clock's period is at least 2 ns");
}

}  // namespace
}  // namespace tormix::bench
