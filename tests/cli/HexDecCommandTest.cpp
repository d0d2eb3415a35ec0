/*
 * Runs the hexdec command in its three ways of use: one value in one type, one value in all types,
 * and calls it must refuse. A conversion prints a line of type name, hexadecimal text and decimal
 * text parted by tabs, and the tests compare that output whole. Refused calls must leave standard
 * output empty and put a single line on standard error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/cli/CliRunner.h"

namespace tormix::cli {
namespace {

using fixtures::RunCli;

TEST(HexDecCommand, PrintsTheBoxesAsTheConverterShowsThem) {
  struct Case {
    std::vector<std::string> words;
    const char* line;
  };
  // A type is given by number or by name, and without one it is Unsigned. Hex 80 in 8 signed bits
  // is 128 - 256 = -128. Hex 10000 needs 17 bits, so the 16-bit type leaves the decimal text
  // empty. 3FF0000000000001 is the double just above 1, which two decimals show as 1.00.
  const Case cases[] = {
      {{"--dec", "-255"}, "Unsigned\tFF\t-255\n"},
      {{"--hex", "80", "--type", "1"}, "8 bits Signed\t80\t-128\n"},
      {{"--hex", "10000", "--type", "16 bits Signed"}, "16 bits Signed\t10000\t\n"},
      {{"--dec", "1e0", "--type", "5"}, "32 bits Float\t3F800000\t1E0\n"},  // the box upper-cases what is typed
      {{"--hex", "3ff0000000000001", "--type", "6"}, "64 bits Float\t3FF0000000000001\t1.00\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words{"hexdec"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const auto outcome = RunCli(words);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, c.line);
  }
}

TEST(HexDecCommand, AllPressesTheTypeButtonThroughEveryType) {
  // Only the top bit of 64 is set, so the types part ways: 2^63 unsigned, -2^63 as 64 bits signed,
  // and negative zero as a double, printed as 0.00.
  const auto outcome = RunCli({"hexdec", "--hex", "8000000000000000", "--all"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out,
            "Unsigned\t8000000000000000\t9223372036854775808\n"
            "8 bits Signed\t8000000000000000\tOut of Range\n"
            "16 bits Signed\t8000000000000000\t\n"
            "32 bits Signed\t8000000000000000\tOut of Range\n"
            "64 bits Signed\t8000000000000000\t-9223372036854775808\n"
            "32 bits Float\t8000000000000000\t0.00\n"
            "64 bits Float\t8000000000000000\t0.00\n");
}

TEST(HexDecCommand, AnUnreadableTextOrAWrongCallIsOneLineAndStatusTwo) {
  // Seventeen hex digits do not fit 64 bits, and type 7 is one past the last number, 6. In the
  // last call --type 0 is valid by itself; it is the pairing with --all that is refused.
  const std::vector<std::vector<std::string>> calls{
      {"hexdec", "--dec", "NAN"},
      {"hexdec", "--hex", "12345678901234567"},
      {"hexdec", "--dec", "1", "--type", "7"},
      {"hexdec", "--dec", "1", "--hex", "1"},
      {"hexdec"},
      {"hexdec", "--dec", "1", "--type", "0", "--all"},
  };
  for (const auto& call : calls) {
    const auto outcome = RunCli(call);
    EXPECT_EQ(outcome.status, 2) << call.back();
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
}

}  // namespace
}  // namespace tormix::cli
