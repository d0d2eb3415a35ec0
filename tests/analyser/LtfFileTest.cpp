// The recording file, byte for byte, and loading and saving as the analyser page does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "analyser/LtfFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TempDirectory.h"

namespace tormix {
namespace {

// Binary mode keeps the standard library from translating line ends. A file that cannot be opened
// yields an empty vector, the same as an empty file, so compare the result with expected contents.
std::vector<std::uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed at the
// end of the statement and a load on the next line sees all the bytes. A failed write is not
// reported here.
void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads low byte first: 04 03 02 01 gives 0x01020304. The top byte is widened to unsigned before
// the shift because 0x80 or more would otherwise reach the sign bit of an int. The caller must
// make sure that at + 3 is inside the vector.
std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Three events with markers and every header field set.
Recording ThreeEvents() {
  Recording recording(1250);
  // The times are where each event ends, in sample clocks from the start, not lengths. A marker
  // holds two letters, the first in the high byte: 'S', 'A' is 0x5341.
  recording.SetEvents({0x00, 0xF0, 0x30}, {0x01020304, 0x01020310, 0x7FFFFFFF}, {0, ('S' << 8) | 'A', ('E' << 8) | 'N'});
  recording.SetDescription("24C02 random read");  // 17 characters: cut to 16
  recording.SetInputName(0, "SCL");
  recording.SetInputName(1, "SDA");
  // Input index 2 is left out on purpose: the layout test expects its default name, "Input3", in
  // the file.
  recording.SetInputName(3, "ChipSel");
  recording.SetDeviceId("i2cnpro");
  return recording;
}

// googletest builds a new fixture for each test, so neither files nor dialog answers carry over
// from one test to the next.
class LtfFile : public ::testing::Test {
 protected:
  fixtures::TempDirectory dir_;
  RecordingDialogs dialogs_;
};

TEST_F(LtfFile, ThreeEventsMakeA280ByteFileLaidOutAsTheFormatSays) {
  const std::vector<std::uint8_t> bytes = EncodeLtf(ThreeEvents());
  // Records take 8 bytes and start at 256, inside the 260-byte header block: 256 + 3 x 8 = 280.
  ASSERT_EQ(bytes.size(), 280u);
  EXPECT_EQ(bytes[0], 0xF1);
  EXPECT_EQ(bytes[1], 0xB6);
  EXPECT_EQ(bytes[2], 16);  // the description, cut to its field
  EXPECT_EQ(std::string(bytes.begin() + 3, bytes.begin() + 19), "24C02 random rea");
  // Strings are a length byte followed by a fixed field. The description has 16 characters, so the
  // first input name starts at 2 + 1 + 16 = 19; names have 8, so the third starts at 19 + 2 x 9 =
  // 37 and the fourth at 46.
  EXPECT_EQ(bytes[19], 3);
  EXPECT_EQ(std::string(bytes.begin() + 20, bytes.begin() + 23), "SCL");
  EXPECT_EQ(bytes[37], 6);
  EXPECT_EQ(std::string(bytes.begin() + 38, bytes.begin() + 44), "Input3");
  EXPECT_EQ(bytes[46], 7);
  EXPECT_EQ(bytes[60], 32);
  EXPECT_EQ(U32At(bytes, 64), 1250u);
  EXPECT_EQ(bytes[68], 7);
  EXPECT_EQ(std::string(bytes.begin() + 69, bytes.begin() + 76), "i2cnpro");
  // The header block's last four bytes are the first event's time.
  EXPECT_EQ(U32At(bytes, 256), 0x01020304u);
  // Bytes 4..7 of a record, as one word: marker x 65536 + value.
  EXPECT_EQ(U32At(bytes, 264), 0x01020310u);
  // Record 1 starts at 256 + 8 = 264 with its time; its second word, at 268, is 0x534100F0, marker
  // 0x5341 above value 0xF0.
  EXPECT_EQ(U32At(bytes, 268), ((('S' << 8) | 'A') << 16) + 0xF0u);
  EXPECT_EQ(U32At(bytes, 276), ((('E' << 8) | 'N') << 16) + 0x30u);
}

TEST_F(LtfFile, ASavedRecordingLoadsWithEveryField) {
  Recording saved = ThreeEvents();
  saved.SetModified(true);
  const std::string path = dir_.File("run.ltf");
  ASSERT_TRUE(SaveRecording(dialogs_, saved, path));
  EXPECT_FALSE(saved.Modified());
  EXPECT_EQ(saved.FileName, path);

  Recording loaded;
  // Set beforehand so that the check after the load can tell an untouched flag from one that the
  // load cleared.
  loaded.SetModified(true);
  ASSERT_TRUE(LoadRecording(loaded, path));
  EXPECT_EQ(loaded.SampleValues(), saved.SampleValues());
  EXPECT_EQ(loaded.SampleTimes(), saved.SampleTimes());
  EXPECT_EQ(loaded.SampleMarkers(), saved.SampleMarkers());
  EXPECT_EQ(loaded.CycleTime, 1250u);
  EXPECT_EQ(loaded.Description(), "24C02 random rea");
  for (std::size_t input = 0; input < 4; ++input) EXPECT_EQ(loaded.InputName(input), saved.InputName(input));
  EXPECT_EQ(loaded.DeviceId(), "i2cnpro");
  EXPECT_EQ(loaded.FileName, path);
  EXPECT_TRUE(loaded.Modified()) << "the load itself leaves the flag alone";
  // The last event's end times the cycle time. The product needs more than 32 bits, hence the ull
  // constant.
  EXPECT_EQ(loaded.Duration(), 0x7FFFFFFFull * 1250);
}

TEST_F(LtfFile, AFileKeepsEveryByteThroughALoadAndASave) {
  // Whatever the unused parts of the header and of the string fields held stays.
  std::vector<std::uint8_t> bytes = EncodeLtf(ThreeEvents());
  // Each byte gets its own offset as value, so one that was moved or reset shows up. Offset 25,
  // for example, lies behind the three letters of "SCL" in the field at 20..27. The length bytes,
  // the header length at 60 and the cycle time at 64..67 are spared, since changing them would
  // change how the file is read.
  for (std::size_t at : {10u, 25u, 55u, 59u, 61u, 63u, 85u, 200u, 255u}) bytes[at] = static_cast<std::uint8_t>(at);
  const std::string path = dir_.File("odd.ltf");
  Write(path, bytes);
  Recording recording;
  ASSERT_TRUE(LoadRecording(recording, path));
  EXPECT_EQ(EncodeLtf(recording), bytes);
}

TEST_F(LtfFile, AHeaderAloneIsARecordingWithoutEventsAndStrayBytesAreIgnored) {
  const Recording empty;
  const std::vector<std::uint8_t> header = EncodeLtf(empty);
  ASSERT_EQ(header.size(), 260u);
  Write(dir_.File("empty.ltf"), header);
  // Starts from a filled recording, so the zero count and the default name prove that the load
  // replaced the old contents.
  Recording recording = ThreeEvents();
  ASSERT_TRUE(LoadRecording(recording, dir_.File("empty.ltf")));
  EXPECT_EQ(recording.SampleCount(), 0u);
  EXPECT_EQ(recording.Duration(), 0u);
  EXPECT_EQ(recording.InputName(0), "Input1");

  std::vector<std::uint8_t> trailing = EncodeLtf(ThreeEvents());
  // Seven bytes are the longest tail that is still short of another 8-byte record.
  trailing.insert(trailing.end(), {1, 2, 3, 4, 5, 6, 7});
  Write(dir_.File("trailing.ltf"), trailing);
  ASSERT_TRUE(LoadRecording(recording, dir_.File("trailing.ltf")));
  EXPECT_EQ(recording.SampleCount(), 3u);
  EXPECT_EQ(recording.SampleTimes().back(), 0x7FFFFFFFu);
}

TEST_F(LtfFile, AFileThatIsNoRecordingLeavesThePageAsItWas) {
  const std::vector<std::uint8_t> good = EncodeLtf(ThreeEvents());
  auto withHeaderLength = [&](std::uint8_t length) {
    std::vector<std::uint8_t> bytes = good;
    bytes[60] = length;
    return bytes;
  };
  // Each case spoils one thing in an otherwise good file; 259 bytes is just one short of the
  // smallest file that loads.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"shorter than the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 259)},
      {"header length past the end", withHeaderLength(36)},
      {"records inside the header", withHeaderLength(0)},
      {"records over the fields", withHeaderLength(31)},
  };
  for (const auto& bad : cases) {
    SCOPED_TRACE(bad.what);
    Write(dir_.File("bad.ltf"), bad.bytes);
    Recording recording;
    recording.SetEvents({0x80}, {7});
    recording.SetDescription("kept");
    recording.FileName = "Untitled1";
    EXPECT_FALSE(LoadRecording(recording, dir_.File("bad.ltf")));
    EXPECT_EQ(recording.SampleTimes(), std::vector<std::uint32_t>{7});
    EXPECT_EQ(recording.Description(), "kept");
    EXPECT_EQ(recording.FileName, "Untitled1");
  }
  Recording recording;
  EXPECT_FALSE(LoadRecording(recording, dir_.File("missing.ltf")));
  // A directory exists but is no readable file, so it must be refused like a missing one.
  EXPECT_FALSE(LoadRecording(recording, dir_.Path().string()));
}

TEST_F(LtfFile, OverlongLengthBytesAZeroCycleTimeAndTimesThatGoBackStayHarmless) {
  std::vector<std::uint8_t> bytes = EncodeLtf(ThreeEvents());
  bytes[2] = 255;   // description
  bytes[19] = 200;  // input 1
  bytes[68] = 17;   // device
  bytes[64] = bytes[65] = bytes[66] = bytes[67] = 0;
  // This is the low byte of the first time: 0x01020304 becomes 0x010203FF, which is past the
  // second event's end at 0x01020310.
  bytes[256] = 0xFF;  // the first event now ends after the second
  Write(dir_.File("odd.ltf"), bytes);
  Recording recording;
  ASSERT_TRUE(LoadRecording(recording, dir_.File("odd.ltf")));
  // Length bytes of 255, 200 and 17 are limited to the field sizes 16, 8 and 16, so no string runs
  // on into its neighbour.
  EXPECT_EQ(recording.Description().size(), 16u);
  EXPECT_EQ(recording.InputName(0).size(), 8u);
  EXPECT_EQ(recording.DeviceId().size(), 16u);
  EXPECT_EQ(recording.Duration(), 0u);
  EXPECT_EQ(recording.ClocksOf(1), 0u) << "an event that ends before it began lasts nothing, not four billion clocks";
  recording.CycleTime = 0xFFFFFFFF;
  // Half the 64-bit range times 0xFFFFFFFF does not fit in 64 bits; the result must stop at the
  // maximum instead of wrapping round to a small time.
  EXPECT_EQ(recording.TimeOf(std::numeric_limits<std::uint64_t>::max() / 2), std::numeric_limits<std::uint64_t>::max());
}

TEST_F(LtfFile, SavingOverAFileAsksFirstAndAFailedWriteKeepsTheOldFile) {
  const std::string path = dir_.File("run.ltf");
  Write(path, {'o', 'l', 'd'});
  Recording recording = ThreeEvents();
  recording.FileName = "Untitled3";
  recording.SetModified(true);

  dialogs_.Answer(DialogButton::No);
  EXPECT_FALSE(SaveRecording(dialogs_, recording, path));
  EXPECT_EQ(dialogs_.Texts(), std::vector<std::string>{"File Exists. Overwrite?"});
  EXPECT_EQ(Bytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));

  {
    // The encoded recording needs 280 bytes, so a limit of 100 makes the write fail. The inner
    // block ends the limit before the later save, which has to succeed.
    fixtures::FileSizeLimit limit(100);
    dialogs_.Answer(DialogButton::Yes);
    EXPECT_FALSE(SaveRecording(dialogs_, recording, path));
  }
  EXPECT_EQ(dialogs_.Texts().back(), "I/O Error");
  EXPECT_EQ(dialogs_.Shown().back().caption, "Warning");
  EXPECT_EQ(Bytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'})) << "the good file must survive a failed save";
  EXPECT_TRUE(recording.Modified());
  EXPECT_EQ(recording.FileName, "Untitled3");

  dialogs_.Answer(DialogButton::Yes);
  EXPECT_TRUE(SaveRecording(dialogs_, recording, path));
  EXPECT_EQ(Bytes(path), EncodeLtf(recording));
  // Without a name: the recording's own, without a question.
  dialogs_.Clear();
  // The save before this one set FileName to the path, which is what the nameless save relies on.
  // The changed description makes sure that a save which wrote nothing would be noticed.
  recording.SetDescription("again");
  EXPECT_TRUE(SaveRecording(dialogs_, recording, std::nullopt));
  EXPECT_TRUE(dialogs_.Texts().empty());
  EXPECT_EQ(Bytes(path), EncodeLtf(recording));
}

}  // namespace
}  // namespace tormix
