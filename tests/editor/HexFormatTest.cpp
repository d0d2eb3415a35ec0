/*
 * Checks the texts a hex view shows: offsets in three number bases, byte cells in four, and the
 * characters of the text area. The digit count set on the offset format is a minimum width, and
 * the width template must grow with the offsets in the same way.
 */
#include "editor/HexFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace tormix {
namespace {

TEST(HexOffsetFormat, WritesOffsetsInTheirDigitsWithTheSeparator) {
  struct Case {
    // Counted in hex digits; the other bases get the width that the largest such number needs.
    // Four hex digits reach 65535, so decimal takes five, and six take eight in decimal and octal.
    int digits;
    TOffsetMode mode;
    std::int32_t value;
    const char* text;
  };
  const Case cases[] = {
      {6, omHex, 0x10, "000010:"},   {6, omHex, 0xAB0, "000AB0:"},      {4, omHex, 0x10, "0010:"},
      {6, omDec, 16, "00000016:"},   {4, omDec, 16, "00016:"},          {6, omOctal, 8, "00000010:"},
      {2, omHex, 0x12345, "12345:"}, {6, static_cast<TOffsetMode>(7), 0xFF, "0000FF:"},
      {8, omHex, -1, "FFFFFFFF:"},
  };
  for (const Case& c : cases) {
    HexOffsetFormat format;
    format.SetDigits(c.digits);
    // Offsets are written as unsigned 32-bit numbers, so -1 becomes FFFFFFFF.
    EXPECT_EQ(format.Format(c.value, c.mode, ":"), c.text) << c.digits << " " << c.mode << " " << c.value;
  }
}

TEST(HexOffsetFormat, DigitsOutsideOneToEightAreIgnored) {
  HexOffsetFormat format;
  EXPECT_EQ(format.Digits(), 6);
  EXPECT_EQ(format.DecimalDigits(), 8);
  for (const int ignored : {0, 9, -1}) {
    // A refused count keeps the former one; 9 is not cut to 8.
    format.SetDigits(ignored);
    EXPECT_EQ(format.Digits(), 6) << ignored;
  }
  format.SetDigits(1);
  EXPECT_EQ(format.DecimalDigits(), 2);
}

TEST(HexOffsetFormat, TheWidthTemplateFitsTheLargestOffsetShown) {
  HexOffsetFormat format;
  EXPECT_EQ(format.WidthTemplate(omHex, ":", 0x100), "EEEEEE:");
  EXPECT_EQ(format.WidthTemplate(omDec, "", 0), "00000000");
  EXPECT_EQ(format.WidthTemplate(omOctal, "", 0), "00000000");
  format.SetDigits(2);
  // Two digits do not hold 0x12340: the column grows rather than cut the offset.
  EXPECT_EQ(format.WidthTemplate(omHex, ":", 0x12340), "EEEEE:");
  // This offset has 31 significant bits, and at three bits a digit that takes 11 octal digits.
  EXPECT_EQ(format.WidthTemplate(omOctal, ":", 0x7FFFFFF0), "00000000000:");
}

TEST(HexFormat, CellTextsOfEveryModeAndTheirDigits) {
  EXPECT_EQ(CellTexts(hmHex)[0xAB], "AB");
  EXPECT_EQ(CellTexts(hmDec)[7], "007");
  EXPECT_EQ(CellTexts(hmOctal)[0xFF], "377");
  EXPECT_EQ(CellTexts(hmBin)[0xA5], "10100101");
  // A mode value of 9 gets the hex texts.
  EXPECT_EQ(CellTexts(static_cast<THexMode>(9))[0x0F], "0F");
  EXPECT_EQ(HexModeDigits(hmHex), "0123456789ABCDEFabcdef");
  EXPECT_EQ(HexModeDigits(hmDec), "0123456789");
  EXPECT_EQ(HexModeDigits(hmOctal), "01234567");
  EXPECT_EQ(HexModeDigits(hmBin), "01");
  EXPECT_EQ(OffsetModeDigits(omOctal), "01234567");
}

TEST(HexFormat, TheTextAreaMasksControlCharactersUnlessAllAreShown) {
  EXPECT_EQ(TextChar(0x1F, '.', false), '.');
  EXPECT_EQ(TextChar(0x1F, '.', true), 0x1F);
  EXPECT_EQ(TextChar(' ', '.', false), ' ');
  EXPECT_EQ(TextChar(0xE9, '.', false), 0xE9);  // Latin-1, one character per byte
}

}  // namespace
}  // namespace tormix
