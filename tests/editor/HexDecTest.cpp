/*
 * Drives the number converter the way its window would: choose a type, enter a box, type a text,
 * then read what appears in the other box. Most checks are tables run through ExpectWritten, which
 * also requires that nothing beeped. The later tests look at state that lasts between calls: which
 * box is focused, whether its last text could be read, and what a click on the type button does
 * with it. Entering a box clears both, so it must come before the typing.
 */
#include "editor/HexDec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tormix {
namespace {

using Box = HexDec::Box;

// Counts beeps through the callback given to the model. The callback holds this object's address,
// so a copied Converter would go on counting in the original. beeps is declared first so that it
// is initialised before the model that refers to it.
struct Converter {
  int beeps = 0;
  HexDec model{[this] { ++beeps; }};

  // Steps the type button to `type` with no box focused, then types `text` into `box`.
  void Type(HexDecType type, Box box, const std::string& text) {
    while (model.Type() != type) model.TypeBtnClick();
    // Entering the box empties both, so it has to come before the text is typed.
    model.EnterBox(box);
    if (box == Box::Hex) {
      model.HexEdited(text);
    } else {
      model.DecEdited(text);
    }
  }
};

struct Case {
  HexDecType type;
  Box box;
  const char* typed;
  const char* written;  // what the other box shows
};

// Each case gets its own Converter, so no type, text or beep is left from the case before. The box
// opposite the typed one is compared. "Out of Range", "NAN" and an empty result must all come
// without a beep, since the typed text itself was readable.
void ExpectWritten(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Converter converter;
    converter.Type(c.type, c.box, c.typed);
    const std::string& written = c.box == Box::Hex ? converter.model.DecText() : converter.model.HexText();
    EXPECT_EQ(written, c.written) << HexDecCaption(c.type) << ": " << c.typed;
    EXPECT_EQ(converter.beeps, 0) << c.typed;
  }
}

constexpr auto kU = HexDecType::Unsigned;
constexpr auto k8 = HexDecType::Signed8;
constexpr auto k16 = HexDecType::Signed16;
constexpr auto k32 = HexDecType::Signed32;
constexpr auto k64 = HexDecType::Signed64;
constexpr auto kF32 = HexDecType::Float32;
constexpr auto kF64 = HexDecType::Float64;

// The narrow signed types accept both the signed and the unsigned reading of their width, so 8
// bits takes -128 to 255, and 255 and -1 both give FF. Typed hex is first read as a 64-bit signed
// number and then held to the same range: for 16 bits FFFFFFFFFFFF8000 is -32768 and fits, while
// FFFFFFFFFFFF7FFF is -32769 and doesn't.
TEST(HexDec, ConvertsAtTheEdgesOfEveryWidth) {
  ExpectWritten({
      // Unsigned: the magnitude in hexadecimal, the 64 bits unsigned in decimal.
      {kU, Box::Decimal, "255", "FF"},
      {kU, Box::Decimal, "-255", "FF"},
      {kU, Box::Hex, "FFFFFFFFFFFFFFFF", "18446744073709551615"},
      {kU, Box::Hex, "8000000000000000", "9223372036854775808"},
      {kU, Box::Decimal, "-9223372036854775808", "8000000000000000"},
      {kU, Box::Decimal, "2.5", "2"},  // a tie goes to the even integer
      {kU, Box::Decimal, "3.5", "4"},
      {kU, Box::Decimal, "-2.5", "2"},
      // 8 bits.
      {k8, Box::Decimal, "-1", "FF"},
      {k8, Box::Decimal, "255", "FF"},
      {k8, Box::Decimal, "-128", "80"},
      {k8, Box::Decimal, "-129", "Out of Range"},
      {k8, Box::Decimal, "256", "Out of Range"},
      {k8, Box::Decimal, "300", "Out of Range"},
      {k8, Box::Hex, "80", "-128"},
      {k8, Box::Hex, "FF", "-1"},
      {k8, Box::Hex, "100", "Out of Range"},
      {k8, Box::Hex, "FFFFFFFFFFFFFFFF", "-1"},
      // 16 bits: out of range leaves the decimal box empty.
      {k16, Box::Hex, "FFFF", "-1"},
      {k16, Box::Hex, "10000", ""},
      {k16, Box::Hex, "FFFFFFFFFFFF8000", "-32768"},
      {k16, Box::Hex, "FFFFFFFFFFFF7FFF", ""},
      {k16, Box::Decimal, "65535", "FFFF"},
      {k16, Box::Decimal, "65536", "Out of Range"},
      {k16, Box::Decimal, "-32768", "8000"},
      {k16, Box::Decimal, "-32769", "Out of Range"},
      // 32 bits.
      {k32, Box::Hex, "FFFFFFFF", "-1"},
      {k32, Box::Hex, "7FFFFFFF", "2147483647"},
      {k32, Box::Hex, "100000000", "Out of Range"},
      {k32, Box::Hex, "FFFFFFFF80000000", "-2147483648"},
      {k32, Box::Hex, "FFFFFFFF7FFFFFFF", "Out of Range"},
      {k32, Box::Decimal, "4294967295", "FFFFFFFF"},
      {k32, Box::Decimal, "4294967296", "Out of Range"},
      {k32, Box::Decimal, "-2147483648", "80000000"},
      {k32, Box::Decimal, "-2147483649", "Out of Range"},
      // 64 bits, exact beside the double: through the double 2^63 - 1 would be 2^63.
      {k64, Box::Hex, "7FFFFFFFFFFFFFFF", "9223372036854775807"},
      {k64, Box::Hex, "8000000000000000", "-9223372036854775808"},
      {k64, Box::Decimal, "9223372036854775807", "7FFFFFFFFFFFFFFF"},
      {k64, Box::Decimal, "-1", "FFFFFFFFFFFFFFFF"},
      {k64, Box::Hex, "00000000000000000000FF", "255"},  // leading zeros are no bits
      // Floats.
      {kF32, Box::Decimal, "1", "3F800000"},
      {kF32, Box::Decimal, "-0.5", "BF000000"},
      {kF32, Box::Decimal, "3.4028234663852886E38", "7F7FFFFF"},
      {kF32, Box::Hex, "3F800000", "1.00"},
      {kF32, Box::Hex, "123456783F800000", "1.00"},  // the low 32 bits
      {kF64, Box::Decimal, "1", "3FF0000000000000"},
      {kF64, Box::Decimal, "-0", "8000000000000000"},
      {kF64, Box::Decimal, "1E-310", "000012688B70E62B"},  // subnormal, kept
      {kF64, Box::Decimal, "1E-400", "0000000000000000"},  // below every double
      {kF64, Box::Hex, "3FF0000000000000", "1.00"},
      {kF64, Box::Hex, "3FF8000000000000", "1.50"},
      {kF64, Box::Hex, "4415AF1D78B58C40", "100000000000000000000.00"},
  });
}

// Which text appears depends on the type: Unsigned and 64 bits give NAN, the narrower integers
// "Out of Range". The limit applies to the double nearest the typed number, so
// -9223372036854775809 becomes -2^63 and still converts, while -9.3E18 lies below it. For singles
// the limit is about 3.4E38, which -1E39 exceeds.
TEST(HexDec, ValuesNoStepCanTakeGiveNanOrAValueInEveryType) {
  // 2^63 and beyond do not round to a 64-bit n, 1E300 is no single; none of these may
  // reach a conversion that the language leaves undefined.
  ExpectWritten({
      {kU, Box::Decimal, "9223372036854775808", "NAN"},
      {k8, Box::Decimal, "9223372036854775808", "Out of Range"},
      {k16, Box::Decimal, "9223372036854775808", "Out of Range"},
      {k32, Box::Decimal, "9223372036854775808", "Out of Range"},
      {k64, Box::Decimal, "9223372036854775808", "NAN"},
      {kF32, Box::Decimal, "9223372036854775808", "5F000000"},
      {kF64, Box::Decimal, "9223372036854775808", "43E0000000000000"},
      {kU, Box::Decimal, "-9223372036854775809", "8000000000000000"},  // the double is -2^63
      {kU, Box::Decimal, "-9.3E18", "NAN"},
      {k64, Box::Decimal, "-9.3E18", "NAN"},
      {kU, Box::Decimal, "1E300", "NAN"},
      {k8, Box::Decimal, "1E300", "Out of Range"},
      {k16, Box::Decimal, "-1E300", "Out of Range"},
      {k32, Box::Decimal, "1E300", "Out of Range"},
      {k64, Box::Decimal, "-1E300", "NAN"},
      {kF32, Box::Decimal, "1E300", "NAN"},
      {kF32, Box::Decimal, "-1E39", "NAN"},
      {kF64, Box::Decimal, "1E300", "7E37E43C8800759C"},
      {kF64, Box::Decimal, "-1E300", "FE37E43C8800759C"},
      // Infinities and NaNs only come as bit patterns.
      {kF32, Box::Hex, "7F800000", "INF"},
      {kF32, Box::Hex, "FF800000", "-INF"},
      {kF32, Box::Hex, "7FC00000", "NAN"},
      {kF32, Box::Hex, "FFFFFFFF", "NAN"},
      {kF64, Box::Hex, "7FF0000000000000", "INF"},
      {kF64, Box::Hex, "FFF0000000000000", "-INF"},
      {kF64, Box::Hex, "7FF8000000000000", "NAN"},
      {kF64, Box::Hex, "7FF0000000000001", "NAN"},
      {kF64, Box::Hex, "7E37E43C8800759C", "1.0E+0300"},
      {kF64, Box::Hex, "FFEFFFFFFFFFFFFF", "-1.8E+0308"},
      {kF64, Box::Hex, "3FF0000000000001", "1.00"},  // a pattern whose low bit only the exact path keeps
      {kF64, Box::Hex, "BF747AE147AE147B", "-0.01"},
      {kF64, Box::Hex, "BF50624DD2F1A9FC", "0.00"},  // -0.001: no sign on a zero
  });
}

TEST(HexDec, ReadsOnlyNumbersOfItsOwnFormAndBeepsAtTheRest) {
  struct Unreadable {
    Box box;
    const char* text;
  };
  // The 17-digit hex text needs 65 bits and is refused, whereas the longer one with leading zeros
  // in the edge table is read. 1E400 is refused as too large for a double, while 1E-400 there
  // reads as zero.
  const Unreadable cases[] = {
      {Box::Hex, ""},           {Box::Hex, "G"},          {Box::Hex, "-1"},        {Box::Hex, " 1"},
      {Box::Hex, "1 "},         {Box::Hex, "$FF"},        {Box::Hex, "10000000000000000"},
      {Box::Decimal, ""},       {Box::Decimal, "-"},      {Box::Decimal, "INF"},   {Box::Decimal, "NAN"},
      {Box::Decimal, "inf"},    {Box::Decimal, "1E"},     {Box::Decimal, "1E+"},   {Box::Decimal, ".5"},
      {Box::Decimal, "5."},     {Box::Decimal, "1,5"},    {Box::Decimal, "1 "},    {Box::Decimal, "0x10"},
      {Box::Decimal, "1E400"},  {Box::Decimal, "-1E99999999999999999999"},       {Box::Decimal, "+-1"},
      {Box::Decimal, "11E9223372036854775807"},  // the largest exponent, and a place above it
  };
  for (const Unreadable& c : cases) {
    Converter converter;
    converter.model.EnterBox(c.box);
    // A value in the other box first, so that its clearing shows.
    const bool read = c.box == Box::Hex ? converter.model.HexEdited("1") : converter.model.DecEdited("1");
    // The "1" must be read without a beep, so that the single beep counted below belongs to the
    // unreadable text.
    ASSERT_TRUE(read);
    EXPECT_FALSE(c.box == Box::Hex ? converter.model.HexEdited(c.text) : converter.model.DecEdited(c.text)) << c.text;
    EXPECT_EQ(converter.beeps, 1) << c.text;
    // A failed read also clears the opposite box, so no result of the earlier "1" stays beside a
    // text it doesn't belong to.
    EXPECT_EQ(c.box == Box::Hex ? converter.model.DecText() : converter.model.HexText(), "") << c.text;
  }
  // Forms that look doubtful but are read. 0.4999E1 is 4.999 and rounds to 5. In the last decimal
  // case, moving the exponent by the two places after the point would pass the lowest 64-bit
  // integer, yet the answer must still be 0.
  ExpectWritten({
      {kU, Box::Decimal, "  +1.5E+1", "F"},
      {kU, Box::Decimal, "1e3", "3E8"},
      {kU, Box::Decimal, "0.4999E1", "5"},
      {kU, Box::Decimal, "1E-99999999999999999999", "0"},
      {kU, Box::Decimal, "0.01E-9223372036854775807", "0"},
      {kU, Box::Hex, "ff", "255"},
  });
}

// The upper case applies to the box being typed in, and to the exponent letter as well as to hex
// digits.
TEST(HexDec, TheBoxesShowTypedLettersInUpperCase) {
  Converter converter;
  converter.Type(kU, Box::Hex, "abc");
  EXPECT_EQ(converter.model.HexText(), "ABC");
  converter.Type(kU, Box::Decimal, "1e2");
  EXPECT_EQ(converter.model.DecText(), "1E2");
}

TEST(HexDec, EnteringABoxClearsBoth) {
  Converter converter;
  converter.Type(kU, Box::Hex, "FF");
  EXPECT_EQ(converter.model.DecText(), "255");
  // The type is unchanged here, so the clearing comes from entering the box alone.
  converter.model.EnterBox(Box::Decimal);
  EXPECT_EQ(converter.model.HexText(), "");
  EXPECT_EQ(converter.model.DecText(), "");
  EXPECT_EQ(converter.model.Focused(), Box::Decimal);
}

TEST(HexDec, TheTypeButtonStepsThroughEveryTypeAndConvertsTheFocusedBoxAgain) {
  Converter converter;
  EXPECT_STREQ(converter.model.TypeCaption(), "Unsigned");
  converter.model.EnterBox(Box::Hex);
  converter.model.HexEdited("FF");
  std::vector<std::string> seen;
  // One click per type ends on Unsigned again. The typed FF is converted afresh each time: -1 in 8
  // bits, 255 in the wider integers, and 0.00 as a float, because the bit pattern 000000FF is a
  // tiny subnormal.
  for (int click = 0; click < kHexDecTypeCount; ++click) {
    converter.model.TypeBtnClick();
    seen.push_back(std::string(converter.model.TypeCaption()) + "=" + converter.model.DecText());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"8 bits Signed=-1", "16 bits Signed=255", "32 bits Signed=255",
                                            "64 bits Signed=255", "32 bits Float=0.00", "64 bits Float=0.00",
                                            "Unsigned=255"}));
  // The clicks rewrite only the opposite box; the typed text stays.
  EXPECT_EQ(converter.model.HexText(), "FF");

  converter.model.EnterBox(Box::Decimal);
  converter.model.DecEdited("-1");
  // Steps from Unsigned, where -1 is written as its magnitude, to 8 bits, where it becomes FF.
  converter.model.TypeBtnClick();
  EXPECT_EQ(converter.model.HexText(), "FF");
  EXPECT_EQ(converter.model.DecText(), "-1");
  EXPECT_EQ(converter.beeps, 0);
}

TEST(HexDec, TheTypeButtonLeavesAnEmptyOrUnreadableBoxAsItIs) {
  Converter converter;
  converter.model.EnterBox(Box::Decimal);
  // With nothing typed there is nothing to convert, and the beep count of 1 further down shows
  // that this click made no sound either.
  converter.model.TypeBtnClick();
  EXPECT_EQ(converter.model.HexText(), "");
  EXPECT_EQ(converter.model.DecText(), "");
  // A text that was not read has no Value: the other box stays empty and nothing beeps
  // again, rather than the Value of the text before showing up.
  converter.model.DecEdited("12");
  converter.model.DecEdited("12X");
  EXPECT_EQ(converter.beeps, 1);
  converter.model.TypeBtnClick();
  EXPECT_EQ(converter.model.HexText(), "");
  EXPECT_EQ(converter.beeps, 1);
}

}  // namespace
}  // namespace tormix
