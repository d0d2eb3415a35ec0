// VCD export and import: our own files come back whole, other tools' files read as they
// mean, and a malformed file is an error with its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "analyser/VcdReader.h"
#include "analyser/VcdWriter.h"
#include "tests/analyser/BusTrace.h"

namespace tormix {
namespace {

std::string Written(const Recording& recording, VcdTimebase timebase = VcdTimebase::Clock) {
  std::ostringstream out;
  WriteVcd(recording, timebase, out);
  return out.str();
}

Recording Imported(const std::string& text, const VcdImportOptions& options = {}) {
  VcdImport imported = ReadVcdText(text, options);
  EXPECT_TRUE(imported.recording) << "line " << imported.line << ": " << imported.error << "\n" << text;
  return imported.recording ? std::move(*imported.recording) : Recording();
}

void ExpectSame(const Recording& a, const Recording& b) {
  EXPECT_EQ(a.SampleValues(), b.SampleValues());
  EXPECT_EQ(a.SampleTimes(), b.SampleTimes());
  EXPECT_EQ(a.SampleMarkers(), b.SampleMarkers());
  EXPECT_EQ(a.CycleTime, b.CycleTime);
  EXPECT_EQ(a.Description(), b.Description());
  EXPECT_EQ(a.DeviceId(), b.DeviceId());
  for (std::size_t input = 0; input < 4; ++input) EXPECT_EQ(a.InputName(input), b.InputName(input));
}

TEST(VcdTest, AnExportedRecordingImportsToTheSameRecording) {
  struct Case {
    const char* bus;
    bool lead;
    std::uint32_t cycleTime;
  };
  for (const Case c : {Case{"i2c", true, 1000}, Case{"spi0", true, 250}, Case{"microwire", false, 1},
                       Case{"spi1", false, 100000}, Case{"i2c", false, 0}, Case{"i2c", false, 1000000000}}) {
    fixtures::BusTrace trace(c.bus, c.lead);
    trace.Add(c.bus == std::string("i2c") ? "S A0+ 10+ P" : c.bus == std::string("microwire") ? "[ i110 i000101 o1010 ]" : "[ 03/00 10/5A ]");
    Recording recording = trace.Build(c.cycleTime);
    recording.SetMarker(0, 0x5344);
    recording.SetMarker(recording.SampleCount() - 1, 0x0102);
    recording.SetDescription("bench, take 2");
    recording.SetDeviceId("i2cnpro");
    recording.SetInputName(0, "SCL");
    recording.SetInputName(1, "");
    recording.SetInputName(2, "SCL");  // repeated: the wire needs a name of its own
    recording.SetInputName(3, "my cs");
    SCOPED_TRACE(std::string(c.bus) + " " + std::to_string(c.cycleTime));
    ExpectSame(Imported(Written(recording)), recording);
  }
}

TEST(VcdTest, NeighbouringEventsOfOneValueBecomeOneKeepingTheFirstMarker) {
  Recording recording(1000);
  recording.SetEvents({0x80, 0x80, 0x00}, {5, 9, 12}, {0, 0x4142, 0x4344});
  const Recording back = Imported(Written(recording));
  EXPECT_EQ(back.SampleValues(), (std::vector<std::uint8_t>{0x80, 0x00}));
  EXPECT_EQ(back.SampleTimes(), (std::vector<std::uint32_t>{9, 12}));
  EXPECT_EQ(back.SampleMarkers(), (std::vector<std::uint16_t>{0x4142, 0x4344}));
}

TEST(VcdTest, TheEventTimebasePutsEventIAtTickI) {
  Recording recording(1000);
  recording.SetEvents({0x00, 0x80, 0xC0}, {0, 40, 45});
  const std::string text = Written(recording, VcdTimebase::Event);
  EXPECT_NE(text.find("$timescale 1 us $end"), std::string::npos);
  EXPECT_NE(text.find("#1\n1!\n#2\n1\"\n#3\n"), std::string::npos) << text;
}

// A file as other tools write it: nested scopes, identifiers of several characters, x and
// z, several changes on a line, a vector wire, comments, a timescale with no blank.
constexpr const char* kForeign = R"($date today $end
$timescale 10ps $end
$scope module top $end
$scope module bus $end
$var wire 8 %% data [7:0] $end
$var wire 1 a1 SDA $end
$var wire 1 b22 scl $end
$upscope $end
$scope module other $end
$var wire 1 c3 SDA $end
$upscope $end
$upscope $end
$enddefinitions $end
$comment nothing of ours $end
#0 $dumpvars x1 0a1 bxxxxxxxx %% zb22 1c3 $end
#100000 0b22 b00000001 %%
#200000 1a1 1b22
#300000
)";

TEST(VcdTest, AForeignFileMapsItsWiresByNameAndReadsXAndZHigh) {
  VcdImportOptions options;
  options.busNames = {{{"SCL"}, {"SDA"}, {}, {}}};
  // SDA repeats: the bus names take the first; scl matches without regard to case.
  const Recording recording = Imported(kForeign, options);
  EXPECT_EQ(recording.CycleTime, 1u);  // 10 ps rounds to no nanoseconds: at least 1
  EXPECT_EQ(recording.SampleValues(), (std::vector<std::uint8_t>{0x80, 0x00, 0xC0}));
  EXPECT_EQ(recording.SampleTimes(), (std::vector<std::uint32_t>{1000, 2000, 3000}));
  EXPECT_EQ(recording.InputName(0), "scl");
  EXPECT_EQ(recording.InputName(1), "SDA");

  options.map = {{"top.other.SDA", 2}, {"scl", 1}};
  options.cycleTime = 500;
  const Recording mapped = Imported(kForeign, options);
  EXPECT_EQ(mapped.SampleValues(), (std::vector<std::uint8_t>{0xC0, 0x40, 0xC0}));
  EXPECT_EQ(mapped.SampleTimes(), (std::vector<std::uint32_t>{2, 4, 6}));
}

TEST(VcdTest, WithoutNamesToGoByTheFirstFourOneBitWiresAreTheInputs) {
  const Recording recording = Imported(kForeign);
  // SDA (a1), scl (b22), SDA (c3): the 8-bit wire is passed over.
  EXPECT_EQ(recording.SampleValues(), (std::vector<std::uint8_t>{0x60, 0x20, 0xE0}));
  EXPECT_EQ(recording.InputName(2), "SDA");
}

// Times of up to fifteen digits take the reader's quick way, longer ones the general one:
// every length of time, leading zeros, and control bytes inside a word.
TEST(VcdTest, TimesOfEveryLengthAndWordsWithControlBytesReadAsWritten) {
  const Recording read = Imported(
      "$timescale 1 ns $end $var wire 1 \x01q a $end $enddefinitions $end\n"
      "#0 1\x01q\n#7 0\x01q\r\n#12345678 1\x01q\t#123456789 0\x01q #00000000123456790 1\x01q\f#1234567890\v");
  EXPECT_EQ(read.SampleValues(), (std::vector<std::uint8_t>{0x80, 0x00, 0x80, 0x00, 0x80}));
  EXPECT_EQ(read.SampleTimes(), (std::vector<std::uint32_t>{7, 12345678, 123456789, 123456790, 1234567890}));
  const std::string head = "$timescale 1 ns $end\n$var wire 1 ! a $end\n$enddefinitions $end\n";
  for (const char* time : {"#1234567/", "#:", "#12345678a", "#0x10", "#\x80"}) {
    const VcdImport bad = ReadVcdText(head + time + "\n");
    EXPECT_EQ(bad.line, 4u) << time;
    EXPECT_NE(bad.error.find("a time of"), std::string::npos) << time << ": " << bad.error;
  }
}

TEST(VcdTest, AMalformedFileIsAnErrorNamingItsLine) {
  struct Case {
    const char* text;
    std::uint64_t line;
    const char* what;
  };
  const std::string head = "$timescale 1 ns $end\n$var wire 1 ! a $end\n$enddefinitions $end\n";
  const Case cases[] = {
      {"$timescale 3 ns $end\n", 1, "timescale"},
      {"$timescale 1 ns\n", 2, "ends before"},
      {"$var wire 1 ! $end\n", 1, "without type"},
      {"$var wire wide ! a $end\n", 1, "width"},
      {"$upscope $end\n", 1, "without a $scope"},
      {"$var wire 1 ! a $end\n", 1, "$enddefinitions"},
      {"$date today $end\njunk\n", 2, "among the declarations"},
      {"$comment tormix cycletime many $end\n", 1, "cycletime"},
      {"$var wire 4 ! Input1 $end\n$enddefinitions $end\n", 2, "4 bits wide"},
      {"#5\n#4\n", 5, "goes back"},
      {"#1x\n", 4, "a time of"},
      {"#5000000000\n", 4, "beyond 2^32 - 1"},
      {"#0\n1\n", 5, "without an identifier"},
      {"#0\nbq2 !\n", 5, "vector value"},
      {"#0\n?!\n", 5, "among the value changes"},
  };
  for (const Case& c : cases) {
    const std::string text = std::string(c.text).rfind("#", 0) == 0 ? head + c.text : c.text;
    const VcdImport imported = ReadVcdText(text);
    EXPECT_FALSE(imported.recording) << c.text;
    EXPECT_EQ(imported.line, c.line) << c.text << imported.error;
    EXPECT_NE(imported.error.find(c.what), std::string::npos) << c.text << ": " << imported.error;
  }
  VcdImportOptions options;
  options.map = {{"nowhere", 1}};
  EXPECT_NE(ReadVcdText(head, options).error.find("no wire named nowhere"), std::string::npos);
}

TEST(VcdTest, AWordAcrossTheReadersBlocksIsReadWholeAndAnOverlongOneRefused) {
  const std::string id(70000, 'q');
  // Within the file, and as its last word with no space after it.
  for (const std::string& text : {"$var wire 1 " + id + " a $end\n", "$comment " + id}) {
    const VcdImport refused = ReadVcdText(text);
    EXPECT_FALSE(refused.recording);
    EXPECT_NE(refused.error.find("longer than"), std::string::npos) << refused.error;
  }
  // The reader reads its file in blocks of a power of two: for each likely size, a keyword
  // of the declarations runs across the first block's end, and a time of the changes
  // (which the quick lane must leave to the general one) across the next block's end,
  // which then begins where that keyword began.
  const std::string head = "$var wire 1 !! a $end $enddefinitions $end #0 1!!";
  for (std::size_t block = 1 << 16; block <= 1 << 20; block *= 2) {
    const std::string text = std::string(block - 2, ' ') + head + std::string(block - 3 - head.size(), ' ') + "#1234567 0!! #1234569";
    const Recording read = Imported(text);
    EXPECT_EQ(read.SampleValues(), (std::vector<std::uint8_t>{0x80, 0x00})) << block;
    EXPECT_EQ(read.SampleTimes(), (std::vector<std::uint32_t>{1234567, 1234569})) << block;
  }
}

// Many blocks of changes, each line end counted however the words fall on the blocks.
TEST(VcdTest, AnErrorFarIntoALongFileNamesItsLine) {
  std::string text = "$timescale 1 ns $end\n$var wire 1 ! a $end\n$enddefinitions $end\n";
  for (int i = 1; i <= 100000; ++i) text += "#" + std::to_string(i) + (i % 7 == 0 ? " \r\n\n" : "\n") + (i % 2 ? "1!" : "0!") + "\n";
  const std::uint64_t lines = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
  const VcdImport bad = ReadVcdText(text + "#12\n");
  EXPECT_EQ(bad.line, lines + 1);
  EXPECT_NE(bad.error.find("time 12 goes back from 100000"), std::string::npos) << bad.error;
}

}  // namespace
}  // namespace tormix
