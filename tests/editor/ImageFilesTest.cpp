// Image files: what each format reads, what the writers write, the fall-back to binary, the
// faults a text line can have, and files that must not be read at all.
#include "editor/ImageFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDirectory.h"

namespace tormix {
namespace {

namespace fs = std::filesystem;
using fixtures::TempDirectory;

std::string Contents(const std::string& path) {
  // Binary mode keeps the carriage returns, which the tests of the written line ends compare.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::uint8_t> Bytes(const HexDocument& document) {
  return {document.Data(), document.Data() + document.DataSize()};
}

// Splits at line feeds and drops a carriage return before them. A line feed at the end of the text
// adds no empty last line, so the tests can count records by the number of lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void Fill(HexDocument& document, std::int32_t size) {
  document.NewImage("image", size - 1);
  // The bytes from i * 7 alone would repeat after 256 offsets; adding i / 251 breaks that. Offset
  // 0 holds 0, offset 256 holds 1 and offset 65536 holds 5, so a record that lands 256 bytes or
  // 64K off shows up in a comparison.
  for (std::int32_t i = 0; i < size; ++i) document.Data()[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
}

class ImageFiles : public ::testing::Test {
 protected:
  std::string File(const std::string& name) const { return directory_.File(name); }

  // Loads `text` as the file `name`; the load must succeed.
  HexDocument& Loaded(const std::string& name, const std::string& text) {
    Write(File(name), text);
    const ImageLoad load = LoadImageFile(document_, File(name));
    // This is an EXPECT because an ASSERT returns without a value and cannot stand in a function
    // that returns one. The returned reference is to the fixture's one document, so the next load
    // replaces what it shows.
    EXPECT_TRUE(load) << load.problem;
    return document_;
  }

  HexDocument document_;

 private:
  TempDirectory directory_;
};

TEST_F(ImageFiles, IntelHexRecordsLandAtTheirOffsets) {
  struct Case {
    std::string text;
    // One past the highest address written, not the number of data bytes: two bytes at 0x8000 make
    // an image of 0x8002.
    std::int64_t size;
    std::vector<std::pair<std::int32_t, std::uint8_t>> bytes;
  };
  // A record's bytes, checksum included, add up to 0 modulo 256: 02+80+00+00+11+22 is B5, and 4B
  // completes it to 100. A linear address counts in steps of 64K and a segment address in steps of
  // 16, so 0x0001 and 0x1000 both give the base 0x10000. The cases also go through CR LF, LF and
  // CR as line ends.
  const std::vector<Case> cases{
      // Data at 0x8000: everything before it is 0x00.
      {":0280000011224B\r\n:00000001FF\r\n", 0x8002, {{0, 0x00}, {0x7FFF, 0x00}, {0x8000, 0x11}, {0x8001, 0x22}}},
      // A linear address record of 0x0001, then data at 0x0010.
      {":020000040001F9\n:01001000AB44\n:00000001FF\n", 0x10011, {{0x10010, 0xAB}}},
      // A segment address record of 0x1000 moves the base to 0x10000.
      {":020000021000EC\r:010000007788\r:00000001FF\r", 0x10001, {{0x10000, 0x77}}},
      // Lower-case digits, blank lines, blanks at a line's end, start addresses, and a record
      // after the end record, which is still read.
      {"\n:0100000055AA  \r\n\r\n:0400000300001000E9\t\n:04000005000010"
       "00E7\n:00000001FF\n:01000100aa54\n",
       2, {{0, 0x55}, {1, 0xAA}}},
  };
  for (const Case& file : cases) {
    HexDocument& document = Loaded("image.hex", file.text);
    EXPECT_FALSE(document.LoadedAsBinary) << file.text;
    EXPECT_EQ(document.DataSize(), file.size) << file.text;
    for (const auto& [offset, value] : file.bytes) EXPECT_EQ(document.GetByte(offset), value) << file.text << " @" << offset;
    EXPECT_FALSE(document.Modified());
    EXPECT_EQ(document.FileName, File("image.hex"));
  }
}

TEST_F(ImageFiles, SRecordsLandAtTheirOffsetsAndS1StandsAboveTheLastUpperPart) {
  const std::string text =
      "S00600004844521B\r\n"
      "S2060100001122C5\r\n"  // 0x010000: 11 22
      "S1050002334481\r\n"    // S1 above the S2's upper part: 0x010002
      "S30900000004AABBCCDDE4\r\n"  // back to upper part 0: 0x000004
      "S5030003F9\nS604010000FA\nS9030000FC\nS9031000EC\n";
  HexDocument& document = Loaded("image.s19", text);
  // The size follows the highest byte, 0x44 at 0x10003, although a later record goes back to
  // address 4. The count and end records add nothing to it.
  ASSERT_EQ(document.DataSize(), 0x10004);
  EXPECT_EQ(Bytes(document)[0x10000], 0x11);
  EXPECT_EQ(Bytes(document)[0x10003], 0x44);
  EXPECT_EQ(document.GetByte(4), 0xAA);
  EXPECT_EQ(document.GetByte(7), 0xDD);
  EXPECT_EQ(document.GetByte(0), 0x00);
}

TEST_F(ImageFiles, AFileThatIsNoValidTextFileOpensAsItsBytes) {
  // The fields here are readable digits in a record that breaks the format, or the file is no text
  // at all. In the first case 01+55 is 56, which needs the checksum AA and not AB. A character
  // that is no digit inside a field is treated differently, as the next test shows.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"checksum.hex", ":0100000055AB\n"},
      {"length.hex", ":02000000550000A9\n"},  // one byte more than its count
      {"type.hex", ":0100000655A4\n"},
      {"start.hex", "0100000055AA\n"},
      {"top.hex", ":02000004FFFFFC\n:01FFF00055BB\n"},  // data at 0xFFFFFFF0: beyond the largest image
      {"checksum.s19", "S1040000FFFD\n"},
      {"type.s28", "S4040000FFFB\n"},
      {"top.s37", "S306FFFFFF0055A7\n"},  // a 32-bit address near the top
      {"binary.mot", std::string("\x00\x01\x02S1", 5)},
  };
  for (const auto& [name, text] : cases) {
    HexDocument& document = Loaded(name, text);
    EXPECT_TRUE(document.LoadedAsBinary) << name;
    // The image holds the whole file, its line ends included, and nothing of the records decoded
    // before the fault.
    EXPECT_EQ(Bytes(document), std::vector<std::uint8_t>(text.begin(), text.end())) << name;
  }
  // The load itself succeeds, so the reason for opening as binary comes in notAsText and not in
  // problem.
  const ImageLoad load = LoadImageFile(document_, File("checksum.hex"));
  EXPECT_EQ(load.notAsText, "line 1: the checksum does not hold");
}

TEST_F(ImageFiles, AFieldThatIsNoNumberFailsTheLoadAndKeepsTheImage) {
  Fill(document_, 3);
  document_.FileName = "before";
  // Each text breaks off or goes wrong inside a field: G stands where a digit should, the record
  // 0100 ends within its address, and S3 has no count. Such a file is reported as bad text and not
  // opened as binary.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"digit.hex", ":020000040000FA\n:01000000G5AA\n"},
      {"short.hex", ":0100\n"},
      {"digit.s19", "S1040000FGFC\n"},
      {"short.s37", "S3\n"},
  };
  for (const auto& [name, text] : cases) {
    Write(File(name), text);
    const ImageLoad load = LoadImageFile(document_, File(name));
    EXPECT_FALSE(load) << name;
    EXPECT_TRUE(load.badText) << name;
    // The message names the path and then the line, so that a user can find the fault in the file.
    EXPECT_NE(load.problem.find(File(name) + ": line "), std::string::npos) << load.problem;
    EXPECT_EQ(document_.FileName, "before") << name;
    EXPECT_EQ(document_.DataSize(), 3) << name;
  }
  Write(File("digit.hex"), ":020000040000FA\n:01000000G5AA\n");
  // Lines are counted from 1: the first record is valid and the fault stands in the second.
  EXPECT_EQ(LoadImageFile(document_, File("digit.hex")).problem,
            File("digit.hex") + ": line 2: a field holds a character that is no hexadecimal digit");
}

TEST_F(ImageFiles, OnlyARegularFileWithinTheLimitIsRead) {
  Fill(document_, 5);
  // Opening a pipe for reading waits for a writer, so the kind of file has to be checked before
  // the open, or this test would hang.
  ASSERT_EQ(mkfifo(File("pipe.bin").c_str(), 0600), 0);
  fs::create_directory(File("folder.hex"));
  Write(File("large.bin"), std::string(11, 'x'));
  const std::vector<std::pair<std::string, std::string>> cases{
      {File("pipe.bin"), "not a regular file"},  // would block an open
      {"/dev/zero", "not a regular file"},       // would never end
      {File("folder.hex"), "it is a folder"},
      {File("missing.s19"), "no such file"},
      {File("large.bin"), "it holds 11 bytes, more than an image may hold here (10 bytes)"},
  };
  for (const auto& [path, problem] : cases) {
    // The limit of 10 bytes is passed in, so a file of 11, one byte too many, is enough to reach
    // it.
    const ImageLoad load = LoadImageFile(document_, path, 10);
    EXPECT_NE(load.problem.find(problem), std::string::npos) << path << ": " << load.problem;
    EXPECT_EQ(document_.DataSize(), 5) << "a failed load leaves the image: " << path;
  }
}

TEST_F(ImageFiles, IntelHexIsWrittenInRecordsOf16WithAddressRecordsAtEach64K) {
  Fill(document_, 3);
  document_.Data()[0] = 1;
  document_.Data()[1] = 2;
  document_.Data()[2] = 3;
  ASSERT_TRUE(WriteImageFile(document_, File("three.hex")));
  // An address record stands first even for the base 0. The checksum of the data record is F7
  // because 03+01+02+03 is 9.
  EXPECT_EQ(Contents(File("three.hex")), ":020000040000FA\r\n:03000000010203F7\r\n:00000001FF\r\n");

  // 65552 bytes are 64K and one more record of 16, so the last record needs a new base address.
  Fill(document_, 65552);
  ASSERT_TRUE(WriteImageFile(document_, File("large.HEX")));
  const std::vector<std::string> lines = Lines(Contents(File("large.HEX")));
  // One address record, 4096 data records for the first 64K, the second address record, one data
  // record and the end record. After the second address record the offset starts again at 0000.
  ASSERT_EQ(lines.size(), 1 + 4096 + 1 + 1 + 1u);
  EXPECT_EQ(lines[0], ":020000040000FA");
  EXPECT_EQ(lines[1].substr(0, 9), ":10000000");
  EXPECT_EQ(lines[4096].substr(0, 9), ":10FFF000");
  EXPECT_EQ(lines[4097], ":020000040001F9");
  EXPECT_EQ(lines[4098].substr(0, 9), ":10000000");
  EXPECT_EQ(lines[4099], ":00000001FF");
  // The digits A to F are written as capitals.
  for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("abcdef"), std::string::npos) << line;

  // Reading the file back shows that the last 16 bytes land at 0x10000 and not over the first
  // ones.
  HexDocument back;
  ASSERT_TRUE(LoadImageFile(back, File("large.HEX")));
  EXPECT_EQ(Bytes(back), Bytes(document_));
}

TEST_F(ImageFiles, LinesThatCrossTheReadersBlocksReadWithEveryLineEnd) {
  Fill(document_, 1 << 20);  // about 2.9 MB of records, read in blocks of 1 MiB
  ASSERT_TRUE(WriteImageFile(document_, File("crlf.hex")));
  const std::string crlf = Contents(File("crlf.hex"));
  std::string cr;
  std::string lf;
  // Leaving out the line feeds gives a file with CR alone, leaving out the carriage returns one
  // with LF alone. A full record takes 45 characters with CR LF and 44 with one of them, so the
  // block borders fall at other places within the records.
  for (const char c : crlf) {
    if (c != '\n') cr += c;
    if (c != '\r') lf += c;
  }
  for (const auto& [name, text] : {std::pair{"cr.hex", cr}, std::pair{"lf.hex", lf}, std::pair{"crlf.hex", crlf}}) {
    HexDocument back;
    Write(File(name), text);
    const ImageLoad load = LoadImageFile(back, File(name));
    ASSERT_TRUE(load) << name << ": " << load.problem;
    // A record cut wrongly at a block border would not fail the load but make the file open as
    // binary, so success alone proves too little.
    EXPECT_FALSE(back.LoadedAsBinary) << name << ": " << load.notAsText;
    EXPECT_EQ(Bytes(back), Bytes(document_)) << name;
  }
}

TEST_F(ImageFiles, AnEmptyImageIsJustTheEndRecord) {
  HexDocument& document = Loaded("end.hex", ":00000001FF\n");
  EXPECT_EQ(document.DataSize(), 0);
  EXPECT_FALSE(document.LoadedAsBinary);
  ASSERT_TRUE(WriteImageFile(document, File("again.hex")));
  // With no data there is no address record either, unlike the image of three bytes.
  EXPECT_EQ(Contents(File("again.hex")), ":00000001FF\r\n");
}

TEST_F(ImageFiles, SRecordsAreWrittenWithTheWidthOfTheirExtensionAndReadBack) {
  struct Case {
    std::string name;
    std::int32_t size;
    std::string dataRecord;  // the first data record's start: type, count, address
    std::string end;
  };
  // The count covers address, data and checksum: with 16 data bytes it is 0x13 for two address
  // bytes, 0x14 for three and 0x15 for four. The names s19, s28 and s37 fix the width, while mot
  // takes the narrowest of S1 and S2 that reaches the end: 0x10000 bytes still fit S1, one more
  // needs S2.
  const std::vector<Case> cases{
      {"image.s19", 0x10000, "S1130000", "S9030000FC"},
      {"image.s28", 0x10010, "S214000000", "S804000000FB"},
      {"image.s37", 40, "S31500000000", "S70500000000FA"},
      {"small.mot", 0x10000, "S1130000", "S9030000FC"},
      {"large.mot", 0x10001, "S214000000", "S804000000FB"},
  };
  for (const Case& file : cases) {
    Fill(document_, file.size);
    ASSERT_TRUE(WriteImageFile(document_, File(file.name))) << file.name;
    const std::vector<std::string> lines = Lines(Contents(File(file.name)));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 2), "S0") << file.name;
    EXPECT_EQ(lines[1].substr(0, file.dataRecord.size()), file.dataRecord) << file.name;
    EXPECT_EQ(lines.back(), file.end) << file.name;
    // The header, the data records rounded up, and the end record: 40 bytes need three data
    // records, so five lines.
    EXPECT_EQ(lines.size(), 2 + (file.size + 15) / 16u) << file.name;
    HexDocument back;
    ASSERT_TRUE(LoadImageFile(back, File(file.name))) << file.name;
    EXPECT_FALSE(back.LoadedAsBinary) << file.name;
    EXPECT_EQ(Bytes(back), Bytes(document_)) << file.name;
  }
  Fill(document_, 0x10001);
  // The last byte would stand at 0x10000, beyond a 16-bit address. The write is refused as a
  // whole, and no file is left behind.
  const FileResult refused = WriteImageFile(document_, File("over.s19"));
  EXPECT_NE(refused.problem.find("S1 records reach 65536 bytes"), std::string::npos) << refused.problem;
  EXPECT_FALSE(fs::exists(File("over.s19")));
}

TEST_F(ImageFiles, AFailedWriteLeavesTheOldFileAndNoOther) {
  Write(File("kept.hex"), "the user's only copy");
  Fill(document_, 4096);
  FileResult written;
  {
    // The old file is written before the limit holds. The 4096 bytes need far more than 1000
    // characters as records, so the write fails partway, and the inner block ends the limit before
    // the results are read.
    fixtures::FileSizeLimit limit(1000);
    written = WriteImageFile(document_, File("kept.hex"), "bak");
  }
  EXPECT_NE(written.problem.find("File too large"), std::string::npos) << written.problem;
  EXPECT_EQ(Contents(File("kept.hex")), "the user's only copy");
  // The one entry left is kept.hex itself; a backup or a temporary file would raise the count.
  EXPECT_EQ(std::distance(fs::directory_iterator(File("")), fs::directory_iterator()), 1) << "no backup, no temporary file";
}

}  // namespace
}  // namespace tormix
