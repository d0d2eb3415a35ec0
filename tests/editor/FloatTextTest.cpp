#include "editor/FloatText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

namespace tormix {
namespace {

double Double(std::uint64_t bits) { return std::bit_cast<double>(bits); }

TEST(FormatFloat, TwoDecimalsRoundedAsThePlatformRoundsThem) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.125, "0.13"},  // an exact tie goes away from zero (printf: "0.12")
      {-0.125, "-0.13"},
      {2.675, "2.67"},  // the double lies just below the tie
      {static_cast<double>(-0.005f), "0.00"},  // no sign on a zero (printf: "-0.00")
      {-0.0, "0.00"},
      {0.0, "0.00"},
      {0.005, "0.01"},
      {1.5, "1.50"},
      {999.995, "1000.00"},  // the carry runs through
      {1e20, "100000000000000000000.00"},
      {1e25, "10000000000000000906000000.00"},  // 21 significant digits, then zeros
      {static_cast<double>(1e15f), "999999986991104.00"},
      {Double(0x7E37E43C8800759C), "1.0E+0300"},
      {-1e300, "-1.0E+0300"},
      {9.96e299, "1.0E+0300"},  // the carry reaches the exponent
      {9.94e299, "9.9E+0299"},
      {1.7976931348623157e308, "1.8E+0308"},
      {Double(0x7FF8000000000000), "NAN"},
      {Double(0x7FF0000000000000), "INF"},
      {Double(0xFFF0000000000000), "-INF"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.value), c.text) << c.value;
}

TEST(FormatFloat, TheExponentFormTakesOverPast255Characters) {
  // 9.999E251 has 252 digits before the point: 255 characters, still fixed; with a minus
  // it is 256 and changes form.
  EXPECT_EQ(FormatFloat(9.999e251).size(), 255u);
  EXPECT_EQ(FormatFloat(-9.999e251), "-1.0E+0252");
  EXPECT_EQ(FormatFloat(1e252), "1.0E+0252");
}

}  // namespace
}  // namespace tormix
