// The compare window's rules: which documents are compared and what the compare lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "editor/compare.h"

namespace tormix {
namespace {

std::vector<std::uint8_t> Counting(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

TEST(CompareImages, CountsOverTheShorterImageAndListsAtMost31999Lines) {
  struct Case {
    const char* what;
    std::size_t size1, size2;
    std::vector<std::size_t> differing;  // offsets where the second image differs
    std::uint32_t count;
    std::size_t lines;
  };
  // Dense enough that the list fills inside the first 64 KiB and the later differences
  // are only counted.
  std::vector<std::size_t> many;
  for (std::size_t j = 0; j < 40000; ++j) many.push_back(j * 2 + 1);
  const Case cases[] = {
      {"10 and 12 bytes agreeing in the first 10", 10, 12, {}, 0, 0},
      {"a difference beyond the shorter image is not one", 10, 12, {11}, 0, 0},
      {"first and last compared byte", 5000, 5000, {0, 4999}, 2, 2},
      {"40000 differences", 80002, 80002, many, 40000, kMaxCompareLines},
      {"an empty side", 0, 20, {}, 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> first = Counting(c.size1);
    std::vector<std::uint8_t> second = Counting(c.size2);
    for (std::size_t j : c.differing) second[j] ^= 0x5A;
    const CompareResult result = CompareImages(first, second);
    EXPECT_EQ(result.count, c.count) << c.what;
    EXPECT_EQ(result.lines.size(), c.lines) << c.what;
    for (std::size_t i = 0; i < result.lines.size(); ++i) {
      const auto j = static_cast<std::uint32_t>(c.differing[i]);
      ASSERT_EQ(result.lines[i], CompareLine(j, first[j], second[j])) << c.what << " line " << i;
    }
  }
}

TEST(CompareImages, LinesAndStatusInTheProgramsForm) {
  EXPECT_EQ(CompareLine(0x00ABCD, 0x0F, 0xA0), "00ABCD:    0F     A0");
  EXPECT_EQ(CompareLine(0x1234567, 0xFF, 0x00), "1234567:    FF     00");
  EXPECT_EQ(DifferencesText(40000), "Differences : 40000");
  const std::vector<std::uint8_t> a{1, 2, 3}, b{1, 0xEE, 3};
  EXPECT_EQ(CompareImages(a, b).lines, std::vector<std::string>{"000001:    02     EE"});
}

TEST(CompareSides, AWaitingSideTakesTheNextFocusedDocumentUntilTheWindowIsActivated) {
  HexDocument one, two;
  one.NewImage("one.bin", 3);
  two.NewImage("two.hex", 3);
  two.SetByte(2, 9);
  CompareSides sides;
  EXPECT_FALSE(sides.CanCompare());
  EXPECT_FALSE(sides.FocusGained(one));  // nothing waits
  EXPECT_EQ(sides.Side(0), nullptr);

  sides.FieldClicked(0);
  EXPECT_EQ(sides.FieldText(0), " Click a File");
  EXPECT_TRUE(sides.FocusGained(two));
  // The side still waits, so a later focus retakes it; activating the window ends that.
  EXPECT_TRUE(sides.FocusGained(one));
  sides.Activated();
  EXPECT_FALSE(sides.FocusGained(two));
  sides.FieldClicked(1);
  EXPECT_TRUE(sides.FocusGained(two));
  sides.Activated();
  EXPECT_EQ(sides.Side(0), &one);
  EXPECT_EQ(sides.Side(1), &two);
  EXPECT_EQ(sides.FieldText(0), "one.bin");
  EXPECT_EQ(sides.FieldText(1), "two.hex");
  ASSERT_TRUE(sides.CanCompare());
  EXPECT_EQ(sides.Compare().lines, std::vector<std::string>{"000002:    00     09"});

  // Clicking a field again gives up its side.
  sides.FieldClicked(1);
  EXPECT_FALSE(sides.CanCompare());
  EXPECT_TRUE(sides.Compare().lines.empty());
  sides.Activated();

  // A closing document clears every side that shows it.
  sides.FieldClicked(1);
  sides.FocusGained(one);
  sides.Activated();
  EXPECT_FALSE(sides.DocumentClosing(two));
  EXPECT_TRUE(sides.DocumentClosing(one));
  EXPECT_EQ(sides.Side(0), nullptr);
  EXPECT_EQ(sides.Side(1), nullptr);
  EXPECT_EQ(sides.FieldText(0), "");
  EXPECT_FALSE(sides.CanCompare());
}

}  // namespace
}  // namespace tormix
