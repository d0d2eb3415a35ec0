/*
 * Dumps a six-byte image with hexadecimal, decimal and binary cells, and checks that a selection
 * covering part of a row still prints that row whole.
 */
#include "editor/HexTextDump.h"

#include <gtest/gtest.h>

namespace tormix {
namespace {

TEST(HexTextDump, TheSelectedRowsWithOffsetsCellsAndCharacters) {
  HexDocument document;
  document.NewImage("Untitled1", 5);
  const char bytes[] = {'A', 'B', 0x01, 'C', 'D', 'E'};
  for (int i = 0; i < 6; ++i) document.SetByte(i, static_cast<std::uint8_t>(bytes[i]));
  HexOffsetFormat offsets;
  offsets.SetDigits(4);
  EXPECT_EQ(TextDump(document, {&offsets}), "");  // nothing selected
  document.Select(1, 5);

  TextDumpStyle hex{&offsets, omHex, hmHex, ":", 4, '.'};
  EXPECT_EQ(TextDump(document, hex), "0000: 41 42 01 43  AB.C\r\n0004: 44 45        DE  \r\n");

  // With an empty separator the offset 00004 runs straight into the first cell, 068, which is the
  // D in decimal.
  TextDumpStyle octal{&offsets, omOctal, hmDec, "", 4, '*'};
  document.Select(4, 4);
  EXPECT_EQ(TextDump(document, octal), "00004068 069          DE  \r\n");

  TextDumpStyle binary{&offsets, omDec, hmBin, ":", 2, '.'};
  document.Select(2, 2);
  EXPECT_EQ(TextDump(document, binary), "00002: 00000001 01000011  .C\r\n");
}

}  // namespace
}  // namespace tormix
