/*
 * Checks the path from profile text to a working bench: parsing with its defaults and refusals,
 * then the backend built from the result, then the chip memory files behind it. Parsing takes the
 * text, a file name used in error messages and a directory against which relative paths are
 * resolved. Mistakes surface as PlatformFault, either from the parser or, where a part or script
 * has to be looked up, from the BenchBackend constructor. Most backend tests pass a small
 * catalogue of their own, so that the chip in the socket is a ProbeTarget.
 */
#include "bench/BenchProfile.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "platform/PlatformFault.h"
#include "bench/BenchBackend.h"
#include "bench/chips/ChipMemory.h"
#include "tests/bench/ProbeTarget.h"
#include "tests/support/TempDirectory.h"

namespace tormix::bench {
namespace {

// Turns a refusal into its message. Text that is accepted comes back as "no error", which fails
// the prefix check in the table test and shows up in its output, while exceptions of other types
// pass through to the test.
std::string ErrorOf(const std::string& text) {
  try {
    ParseBenchProfile(text, "test.ini", "/profiles");
  } catch (const PlatformFault& fault) {
    return fault.what();
  }
  return "no error";
}

TEST(BenchProfile, TheDefaultsAreLpt1Com1Com2AndNoTarget) {
  const BenchProfile profile = ParseBenchProfile("# nothing but a comment\n\n", "empty.ini", "/profiles");
  ASSERT_EQ(profile.pc.printerPorts.size(), 1u);
  EXPECT_EQ(profile.pc.printerPorts[0].name, "LPT1");
  EXPECT_EQ(profile.pc.printerPorts[0].base, 0x378);
  ASSERT_EQ(profile.pc.serialPorts.size(), 2u);
  EXPECT_EQ(profile.pc.serialPorts[0].name, "COM1");
  EXPECT_EQ(profile.pc.serialPorts[0].base, 0x3F8);
  EXPECT_EQ(profile.pc.serialPorts[1].name, "COM2");
  EXPECT_EQ(profile.pc.serialPorts[1].base, 0x2F8);
  EXPECT_EQ(profile.pc.family, PlatformFamily::Nt);
  EXPECT_EQ(profile.pc.busCost, simpc::kDefaultBusCost);
  EXPECT_EQ(profile.adapterPort, "LPT1");
  EXPECT_EQ(profile.adapter, "none");
  EXPECT_EQ(profile.socket, SocketChoice::Empty);
  EXPECT_TRUE(profile.stopPresses.empty());
  EXPECT_TRUE(profile.faults.settings.empty());
  EXPECT_TRUE(profile.traceFile.empty());
  EXPECT_EQ(profile.memoryDirectory, BenchProfile::DefaultMemoryDirectory());

  // Built from a default-constructed profile rather than the parsed one, so the defaults must also
  // be enough to set up a bench without any text. Describe prints port bases in hex without a
  // prefix, hence 378 for 0x378.
  BenchBackend bench(BenchProfile{});
  const std::string described = bench.Describe();
  for (const char* line : {"LPT1: base 378, adapter plugged in", "COM1: base 3F8", "COM2: base 2F8",
                           "Base unit: on LPT1, Base Unit, socket empty", "Faults: none", "Trace: none"}) {
    EXPECT_NE(described.find(line), std::string::npos) << line << " in\n" << described;
  }
  EXPECT_EQ(bench.Notes(), "");
}

TEST(BenchProfile, EveryChoiceComesFromItsLine) {
  const BenchProfile profile = ParseBenchProfile(
      "family = 9x          # the program has the ports itself\n"
      "bus-cost = 500ns\n"
      "lpt = LPT2 0x278\n"
      "lpt = LPT1 0x3BC\n"
      "com = none\n"
      "adapter-port = LPT1\n"
      "adapter = i2c\n"
      "socket = auto\n"
      "memory = chips\n"
      "stop-button = at 2.5s, wall 5s for 1s\n"
      "fault-seed = 0x2A\n"
      "fault = drop-drive 0.01\n"
      "fault = pull-out 1e-4\n"
      "trace = ~/runs/a#1.vcd\n",
      "full.ini", "/profiles");
  EXPECT_EQ(profile.pc.family, PlatformFamily::Win9x);
  EXPECT_EQ(profile.pc.busCost, 500u);
  // Giving lpt lines replaces the default LPT1 at 0x378 instead of adding to it, and the ports
  // keep the order of their lines: LPT2 first, then LPT1 at 0x3BC.
  ASSERT_EQ(profile.pc.printerPorts.size(), 2u);
  EXPECT_EQ(profile.pc.printerPorts[1].name, "LPT1");
  EXPECT_EQ(profile.pc.printerPorts[1].base, 0x3BC);
  // The value none clears the two default serial ports.
  EXPECT_TRUE(profile.pc.serialPorts.empty());
  EXPECT_EQ(profile.adapterPort, "LPT1");
  EXPECT_EQ(profile.adapter, "i2c");
  // The profile remembers where the adapter was named, here the seventh line of the text.
  EXPECT_EQ(profile.adapterLine, 7);
  EXPECT_EQ(profile.socket, SocketChoice::Auto);
  EXPECT_EQ(profile.memoryDirectory, "/profiles/chips") << "relative to the profile";
  // The slash in the part name turns into an underscore; otherwise it would split the file name
  // into a folder and a file.
  EXPECT_EQ(profile.MemoryFileFor("24C02/A"), "/profiles/chips/24C02_A.bin");
  ASSERT_EQ(profile.stopPresses.size(), 2u);
  // Times are kept in nanoseconds, so 2.5s is 2,500,000,000. This press names no length and gets
  // the default, while the second one says "for 1s".
  EXPECT_EQ(profile.stopPresses[0].at, 2'500'000'000u);
  EXPECT_EQ(profile.stopPresses[0].length, StopPress::kDefaultLength);
  EXPECT_EQ(profile.stopPresses[1].clock, StopPress::Clock::Wall);
  EXPECT_EQ(profile.stopPresses[1].length, 1'000'000'000u);
  // Seeds may be written in hex: 0x2A is 2 * 16 + 10 = 42.
  EXPECT_EQ(profile.faults.seed, 42u);
  ASSERT_EQ(profile.faults.settings.size(), 2u);
  EXPECT_EQ(profile.faults.settings[1].fault, Fault::PullOut);
  EXPECT_DOUBLE_EQ(profile.faults.settings[1].chance, 1e-4);
  // The ~ stands for HOME. If the variable is not set, the expected path starts at /runs, and the
  // null check keeps a null pointer out of the string.
  const char* home = std::getenv("HOME");
  EXPECT_EQ(profile.traceFile, std::string(home ? home : "") + "/runs/a#1.vcd") << "a # inside a word is no comment";
  EXPECT_TRUE(ParseBenchProfile("memory = none", "m.ini", "/").memoryDirectory.empty());
}

// The target's bit clock and log stand on lines of their own, before or after the target;
// a target over another (the command line's over the profile's) replaces the bus and the
// memory's shape and keeps them too.
TEST(BenchProfile, TheTargetKeepsItsRateAndLogWhereverTheyStand) {
  // The same three lines in two orders must give the same target, so reading the target line may
  // not wipe a rate or log that was read before it.
  for (const char* text : {"target-rate = 100kHz\ntarget-log = saw.txt\ntarget = microwire 6 16 t.txt\n",
                           "target = microwire 6 16 t.txt\ntarget-rate = 100kHz\ntarget-log = saw.txt\n"}) {
    const BusTargetSetup target = ParseBenchProfile(text, "t.ini", "/profiles").busTarget;
    EXPECT_EQ(target.bus, "microwire") << text;
    EXPECT_EQ(target.addressBits, 6) << text;
    EXPECT_EQ(target.wordBits, 16) << text;
    EXPECT_EQ(target.script, "/profiles/t.txt") << text;
    EXPECT_EQ(target.rate, 100'000u) << text;
    EXPECT_EQ(target.log, "/profiles/saw.txt") << text;
  }
  const BusTargetSetup microwire = ParseBenchProfile("target = microwire 6 16 t.txt\ntarget-rate = 1MHz", "t.ini", "/").busTarget;
  // The third argument is the target being replaced. The i2c form carries no address or word size,
  // so both must drop to 0 instead of keeping 6 and 16, while the 1MHz rate carries over as
  // 1,000,000.
  const BusTargetSetup i2c = ParseBusTarget("i2c u.txt", "/d", microwire);
  EXPECT_EQ(i2c.bus, "i2c");
  EXPECT_EQ(i2c.addressBits, 0);
  EXPECT_EQ(i2c.wordBits, 0);
  EXPECT_EQ(i2c.script, "/d/u.txt");
  EXPECT_EQ(i2c.rate, 1'000'000u);
}

TEST(BenchProfile, ABadLineIsRefusedByItsNumber) {
  // Each row pairs a profile with a part of the message it must give. Several sit right at a
  // limit: COM1 at 0xFFF9 needs eight ports and would end at 0x10000, one past the last port, and
  // LPT1 at 0x378 reaches up to 0x37A, where LPT2 is put. In the last row the multiplication by
  // 1000 would exceed 64 bits and leave 384, a rate that looks valid, so the overflow has to be
  // caught rather than the result checked.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"adapter = i2c\nbogus = 1", "line 2: unknown key \"bogus\""},
      {"just words", "line 1: expected \"key = value\""},
      {"family = nt\n\nfamily = 9x", "line 3: family is given twice (first on line 1)"},
      {"family = os2", "line 1: family is nt or 9x"},
      {"bus-cost = 0ns", "line 1: a port access costs more than 0"},
      {"bus-cost = fast", "line 1: \"fast\" is not a time"},
      {"bus-cost = 9223372036s", "line 1: \"9223372036s\" is longer than"},
      {"bus-cost = 2ms", "line 1: a port access costs more than 0 and at most 1ms"},
      {"stop-button = at 99999999999s", "line 1: \"99999999999s\" is longer than"},
      {"lpt = LPT1 0xFFFF", "line 1: LPT1 takes 3 ports from its base, which run past 0xFFFF"},
      {"com = COM1 0xFFF9", "line 1: COM1 takes 8 ports from its base, which run past 0xFFFF"},
      {"lpt = LPT5 0x378", "line 1: expected a port and its base"},
      {"lpt = LPT1", "line 1: expected a port and its base"},
      {"com = COM1 0x10000", "line 1: \"0x10000\" is not a port base"},
      {"lpt = LPT1 0x378\nlpt = LPT2 0x37A", "line 2: LPT2's ports overlap those of LPT1"},
      {"lpt = LPT1 0x378\nlpt = LPT1 0x278", "line 2: LPT1 is given twice (first on line 1)"},
      {"com = COM1 0x6C", "line 1: COM1's ports overlap those of the CMOS clock"},
      {"lpt = LPT2 0x278\nadapter-port = LPT3", "line 2: the base unit hangs on LPT3"},
      {"adapter = usb", "line 1: no adapter \"usb\" (adapters: none, i2c"},
      {"stop-button = at soon", "line 1: \"soon\" is not a time"},
      {"stop-button = whenever", "line 1: expected never, or presses"},
      {"fault-seed = lucky", "line 1: a fault seed is a number, or random"},
      {"fault = explode 0.1", "line 1: no fault \"explode\" (faults: supply-off"},
      {"fault = drop-drive 2", "line 1: a fault's chance is a number from 0 to 1"},
      {"fault = drop-drive 0.1\nfault = drop-drive 0.2", "line 2: fault drop-drive is given twice"},
      {"memory =", "line 1: memory names a directory, or none"},
      {"serial-programmer = LPT1", "line 1: the serial programmer hangs on a port COM1 to COM4, or none"},
      {"com = COM1 0x3F8\nserial-programmer = COM2", "line 2: the serial programmer hangs on COM2, which the profile does not give"},
      {"serial-loopback = LPT2", "line 1: the serial loopback hangs on a port COM1 to COM4, or none"},
      {"com = COM1 0x3F8\nserial-loopback = COM2", "line 2: the serial loopback hangs on COM2, which the profile does not give"},
      {"serial-programmer = COM1\nserial-loopback = COM1", "line 2: the serial loopback and the serial programmer both hang on COM1"},
      {"serial-programmer-version = 1.0.256.0", "line 1: a version is four numbers from 0 to 255"},
      {"serial-programmer-version = 1.0.0", "line 1: a version is four numbers from 0 to 255"},
      {"source =", "line 1: source names i2c, spi, microwire, clock [PERIOD] or a file"},
      {"stop-button = end soon", "line 1: \"soon\" is not a time"},
      {"stop-button = after", "line 1: expected never, or presses"},
      {"target = spi t.txt", "line 1: expected \"i2c FILE\" or \"microwire ADDRESSBITS WORDBITS FILE\""},
      {"target = microwire 7 12 t.txt", "line 1: a Microwire memory has 8-bit or 16-bit words"},
      {"target-rate = 0", "line 1: \"0\" is not a bit clock from 1 Hz to 250 MHz"},
      {"target-rate = 10 kHz", "line 1: \"10 kHz\" is not a bit clock"},
      {"target-rate = 18446744073709552kHz", "line 1: \"18446744073709552kHz\" is not a bit clock"},  // wraps to 384 Hz
  };
  for (const auto& [text, expected] : cases) {
    const std::string error = ErrorOf(text);
    // rfind with start position 0 can match only at the beginning, so this asks whether the
    // message starts with the profile's name. The row's own text may then stand anywhere, which
    // lets rows quote just the start of a long message.
    EXPECT_EQ(error.rfind("bench profile test.ini, ", 0), 0u) << error;
    EXPECT_NE(error.find(expected), std::string::npos) << "profile:\n" << text << "\ngave: " << error;
  }
}

TEST(BenchProfile, AFileThatCannotBeReadIsNamed) {
  fixtures::TempDirectory directory;
  EXPECT_THROW(ReadBenchProfile(directory.File("missing.ini")), PlatformFault);
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the profile is read.
  std::ofstream(directory.File("bench.ini")) << "adapter = i2c\ntrace = out.vcd\n";
  const BenchProfile profile = ReadBenchProfile(directory.File("bench.ini"));
  EXPECT_EQ(profile.adapter, "i2c");
  // A relative trace path is taken from the folder the profile lies in, not from the working
  // directory of the test run.
  EXPECT_EQ(profile.traceFile, directory.File("out.vcd"));
}

// A catalogue of one part, for the socket.
std::unique_ptr<Target> MakeProbe(const ChipSetup&) { return std::make_unique<ProbeTarget>(); }
// A row gives the part's name, the key of the adapter it needs and the function that makes it.
constexpr std::array<ChipModelRow, 1> kProbeCatalogue{{{"PROBE1", "i2c", MakeProbe}}};

TEST(BenchBackend, TheSocketHoldsTheNamedPartOrRefusesAnUnknownOne) {
  // The part is written in lower case although the catalogue has PROBE1, so the lookup must ignore
  // case.
  const BenchProfile named = ParseBenchProfile("family = 9x\nsocket = probe1\n", "p.ini", "/");
  BenchBackend bench(named, kProbeCatalogue);
  ASSERT_NE(bench.Adapter(), nullptr);
  EXPECT_EQ(bench.Adapter()->Adapter().key, "i2c") << "the part brings its adapter";
  EXPECT_NE(dynamic_cast<ProbeTarget*>(bench.Adapter()->InSocket()), nullptr);

  try {
    BenchBackend refused(ParseBenchProfile("\nsocket = 24C02\n", "p.ini", "/"), kProbeCatalogue);
    ADD_FAILURE() << "an unknown part was accepted";
  } catch (const PlatformFault& fault) {
    EXPECT_STREQ(fault.what(), "bench profile p.ini, line 2: no chip model of \"24C02\" (parts: PROBE1)");
  }
  // Here the adapter is given explicitly as none, so the part may not bring its own as it did
  // above, and the mismatch is an error.
  EXPECT_THROW(BenchBackend(ParseBenchProfile("adapter = none\nsocket = PROBE1", "p.ini", "/"), kProbeCatalogue),
               PlatformFault)
      << "the part does not fit the adapter the profile names";
}

TEST(BenchBackend, AnAutoSocketFollowsTheProgrammersDevice) {
  BenchBackend bench(ParseBenchProfile("socket = auto\n", "p.ini", "/"), kProbeCatalogue);
  // An auto socket starts out empty and waits for the first device to be chosen.
  EXPECT_EQ(bench.Adapter()->InSocket(), nullptr);
  EXPECT_TRUE(bench.DeviceChosen("Probe1"));
  EXPECT_EQ(bench.Adapter()->Adapter().key, "i2c");
  Target* first = bench.Adapter()->InSocket();
  ASSERT_NE(first, nullptr);
  // Choosing the same part again, even in different case, must not build a new chip. The pointer
  // comparison below would catch a replacement, which would lose the state the chip has gathered.
  EXPECT_TRUE(bench.DeviceChosen("PROBE1"));
  EXPECT_EQ(bench.Adapter()->InSocket(), first) << "the same part stays in";
  // A device without a model returns false and also empties the socket, so the previous chip
  // cannot answer in its place.
  EXPECT_FALSE(bench.DeviceChosen("27C256"));
  EXPECT_EQ(bench.Adapter()->InSocket(), nullptr);

  BenchBackend fixed(BenchProfile{}, kProbeCatalogue);
  EXPECT_FALSE(fixed.DeviceChosen("PROBE1")) << "only an auto socket follows";
}

TEST(BenchBackend, WithASerialProgrammerTheBoxHoldsTheSocketAndTheBaseUnitStaysBare) {
  const BenchProfile profile =
      ParseBenchProfile("family = 9x\nserial-programmer = COM1\nserial-programmer-version = 3.2.1.0\nsocket = auto\n", "p.ini", "/");
  BenchBackend bench(profile, kProbeCatalogue);
  ASSERT_NE(bench.SerialProgrammer(), nullptr);
  // SocketUnit points at whichever unit takes the chips: with a serial programmer that is the unit
  // inside the box, not the one on the printer port.
  EXPECT_EQ(bench.SocketUnit(), &bench.SerialProgrammer()->Unit());
  EXPECT_EQ(bench.Pc().FindUart("COM1")->Connected(), bench.SerialProgrammer());
  ASSERT_TRUE(bench.DeviceChosen("PROBE1"));
  EXPECT_NE(bench.SerialProgrammer()->Unit().InSocket(), nullptr);
  EXPECT_EQ(bench.SerialProgrammer()->Unit().Adapter().key, "i2c");
  // The choice went to the box alone. The base unit has neither taken a chip nor changed to the
  // i2c adapter.
  EXPECT_EQ(bench.Adapter()->InSocket(), nullptr);
  EXPECT_EQ(bench.Adapter()->Adapter().key, "none");
  EXPECT_NE(bench.Describe().find("Serial programmer: on COM1, version 3.2.1.0, I2C Adapter, socket PROBE1"), std::string::npos)
      << bench.Describe();
}

// A script that is missing, or a folder (which would read as a script that does nothing),
// is refused at start-up by the target's line.
TEST(BenchBackend, ATargetScriptThatIsNoFileIsRefusedByItsLine) {
  fixtures::TempDirectory directory;
  // The folder is tested next to the missing file because opening a folder can succeed on some
  // systems, so a check that only tries to open the path could let it through.
  for (const std::string& script : {directory.File("missing.txt"), directory.Path().string()}) {
    try {
      BenchBackend bench(ParseBenchProfile("\ntarget = i2c " + script + "\n", "p.ini", "/"));
      ADD_FAILURE() << "the target played " << script;
    } catch (const PlatformFault& fault) {
      EXPECT_NE(std::string(fault.what()).find("p.ini, line 2: cannot read the target's script"), std::string::npos)
          << fault.what();
    }
  }
}

TEST(BenchBackend, OneChipImageServesEachPartTheSocketTakesInTurn) {
  fixtures::TempDirectory directory;
  BenchProfile profile = ParseBenchProfile("adapter = i2c\nsocket = auto\n", "p.ini", "/");
  // Both parts now share one file. As a chip memory holds its file against a second one, the 24C04
  // can be set up only after the 24C02 has been destroyed.
  profile.chipImage = directory.File("chip.bin");
  BenchBackend bench(profile);
  ASSERT_TRUE(bench.DeviceChosen("24C02"));
  ASSERT_TRUE(bench.DeviceChosen("24C04")) << "the chip that goes out lets go of the file first";
  EXPECT_TRUE(bench.SaveKeptState().empty());
}

TEST(ChipMemory, ItsCellsOutliveTheRunInTheirFile) {
  fixtures::TempDirectory directory;
  const std::string file = directory.File("24C02.bin");
  {
    // The inner blocks end each memory's life before the next one opens the same file. Save is not
    // called here, so the changed cell must reach the file by the time the block closes.
    ChipMemory memory(file, 256, 0xFF);
    EXPECT_EQ(memory.Get(0x10), 0xFF) << "a new chip is erased";
    memory.Set(0x10, 0x5A);
  }
  {
    ChipMemory again(file, 256, 0xFF);
    EXPECT_EQ(again.Get(0x10), 0x5A);
  }
  {
    // The file was written for 256 cells. The first 256 are read back, and address 0x1FF, the last
    // of 512, gets the fill value 0xFF.
    ChipMemory larger(file, 512, 0xFF);
    EXPECT_EQ(larger.Get(0x10), 0x5A);
    EXPECT_EQ(larger.Get(0x1FF), 0xFF) << "what the file does not hold stays erased";
  }
  ChipMemory forTheRun("", 16, 0x00);
  forTheRun.Set(1, 2);
  EXPECT_TRUE(forTheRun.Save());
}

TEST(ChipMemory, HoldsItsFileAgainstASecondChipAndMakesNoFolder) {
  fixtures::TempDirectory directory;
  const std::string file = directory.File("24C02.bin");
  {
    ChipMemory first(file, 256, 0xFF);
    // The first memory is still alive here, so the second cannot have the file. The same call
    // succeeds after the block, once the first has let go.
    EXPECT_THROW(ChipMemory(file, 256, 0xFF), PlatformFault) << "the second chip waits a moment, then gives up";
  }
  EXPECT_FALSE(std::filesystem::exists(file)) << "a chip that never changed leaves no file behind";
  EXPECT_NO_THROW(ChipMemory(file, 256, 0xFF)) << "the file is free once the first chip is gone";
  // The folder "chips" does not exist. The memory must refuse instead of creating it, so a
  // mistyped path does not leave new folders behind.
  EXPECT_THROW(ChipMemory(directory.File("chips/24C02.bin"), 256, 0xFF), PlatformFault);
  EXPECT_FALSE(std::filesystem::exists(directory.File("chips")));
}

}  // namespace
}  // namespace tormix::bench
