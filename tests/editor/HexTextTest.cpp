// The digits of the records, four bytes at a time: every byte of either case decodes, a
// character that is no digit is caught wherever it stands, and every byte is written.
#include "editor/HexText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tormix::hextext {
namespace {

TEST(HexText, EveryByteDecodesInEitherCaseAndAtEveryPosition) {
  const char* const kDigits[] = {"0123456789ABCDEF", "0123456789abcdef"};
  // The lengths lie below, at and above one group of four bytes; 5 and 255 leave one and three
  // bytes over after the last full group.
  for (int lengthBytes : {1, 3, 4, 5, 16, 255}) {
    for (int value = 0; value < 256; ++value) {
      std::string text;
      int expected = 0;
      std::vector<std::uint8_t> bytes;
      for (int i = 0; i < lengthBytes; ++i) {
        // At a fixed position i the loop over value yields each of the 256 bytes once.
        const int byte = (value + i * 37) & 0xFF;
        // The two digits of a byte share a case when value is even and differ in case when it is
        // odd.
        text += kDigits[(i + value) & 1][byte >> 4];
        text += kDigits[i & 1][byte & 15];
        bytes.push_back(static_cast<std::uint8_t>(byte));
        expected += byte;
      }
      std::vector<std::uint8_t> out(static_cast<std::size_t>(lengthBytes));
      // Starting from 7 shows that the sum is added to and not reset.
      int sum = 7;
      ASSERT_TRUE(DecodeBytes(text.data(), lengthBytes, out.data(), &sum)) << text;
      EXPECT_EQ(out, bytes) << text;
      EXPECT_EQ(sum, 7 + expected) << text;
    }
  }
}

TEST(HexText, ACharacterThatIsNoDigitIsCaughtAnywhere) {
  // Six of these stand right beside a range of digits, such as / and : around 0 to 9. B0 and E1
  // are the characters 0 and a with the top bit set, so a check that dropped this bit would accept
  // them.
  const std::string kNotDigits{'G', 'g', '/', ':', '@', '`', ' ', '\0', 'Z', '\x7F', '\x80', '\xB0', '\xE1', '\xFF'};
  for (const char bad : kNotDigits) {
    for (std::size_t position = 0; position < 16; ++position) {
      std::string text = "0123456789ABCDEF";
      text[position] = bad;
      std::vector<std::uint8_t> out(8);
      int sum = 0;
      EXPECT_FALSE(DecodeBytes(text.data(), 8, out.data(), &sum)) << static_cast<int>(bad) << " at " << position;
    }
  }
}

TEST(HexText, EveryByteIsWrittenAsItsTwoUpperCaseDigits) {
  for (int lengthBytes : {1, 4, 7, 16}) {
    for (int value = 0; value < 256; ++value) {
      std::vector<std::uint8_t> bytes;
      std::string expected;
      unsigned expectedSum = 3;
      for (int i = 0; i < lengthBytes; ++i) {
        const auto byte = static_cast<std::uint8_t>((value + i * 37) & 0xFF);
        bytes.push_back(byte);
        expected += "0123456789ABCDEF"[byte >> 4];
        expected += "0123456789ABCDEF"[byte & 15];
        expectedSum += byte;
      }
      // The text gets its full size first, two characters a byte, because EncodeBytes writes
      // through the pointer and returns the place behind its last digit.
      std::string text(2 * bytes.size(), '?');
      unsigned sum = 3;
      EXPECT_EQ(EncodeBytes(text.data(), bytes.data(), lengthBytes, &sum), text.data() + text.size());
      EXPECT_EQ(text, expected);
      EXPECT_EQ(sum, expectedSum);
    }
  }
}

}  // namespace
}  // namespace tormix::hextext
