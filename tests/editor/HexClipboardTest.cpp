/*
 * Pins down the byte block and the texts that carry hex data through the clipboard. A block is a
 * four-byte little-endian count followed by the data, while pasted text is parsed on its own path.
 */
#include "editor/HexClipboard.h"

#include <gtest/gtest.h>

namespace tormix {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(HexClipboard, ABlockCarriesItsCountAndIsTakenOnlyWhenTheCountFits) {
  const Bytes block = EncodeHexTextBlock({0xDE, 0xAD, 0x00});
  EXPECT_EQ(block, (Bytes{3, 0, 0, 0, 0xDE, 0xAD, 0x00}));
  EXPECT_EQ(DecodeHexTextBlock(block), (Bytes{0xDE, 0xAD, 0x00}));
  // A count of 2 with three bytes behind it takes the first two.
  EXPECT_EQ(DecodeHexTextBlock({2, 0, 0, 0, 1, 2, 3}), (Bytes{1, 2}));
  // A zero count is refused even with data behind it. 0xFFFFFFFF plus the four count bytes would
  // wrap to 3 in 32 bits and seem to fit.
  for (const Bytes& bad : {Bytes{}, Bytes{0, 0, 0, 0}, Bytes{0, 0, 0, 0, 7}, Bytes{4, 0, 0, 0, 1, 2, 3},
                           Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1}}) {
    EXPECT_FALSE(DecodeHexTextBlock(bad).has_value()) << bad.size();
  }
}

TEST(HexClipboard, CopyTextOfTheCellAndTheTextArea) {
  EXPECT_EQ(CopyText({0x0A, 0xFF}, false), "0A FF ");
  EXPECT_EQ(CopyText({'h', 0x01, 0xE9}, true), "h.\xE9");
}

TEST(HexClipboard, PasteHexReadsGroupsBetweenSeparators) {
  struct Case {
    const char* text;
    std::optional<Bytes> bytes;
  };
  // Digits pair from the left within a group, so "ABC" leaves C as 0x0C. Separators alone read as
  // no bytes, not as a failure.
  const Case cases[] = {
      {"01 2,3;AB", Bytes{0x01, 0x02, 0x03, 0xAB}},
      {"ABC", Bytes{0xAB, 0x0C}},
      {"de\r\nad", Bytes{0xDE, 0xAD}},
      {"0G", std::nullopt},
      {"12 x4", std::nullopt},
      {" ,; ", Bytes{}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseHexText(c.text), c.bytes) << c.text;
}

}  // namespace
}  // namespace tormix
