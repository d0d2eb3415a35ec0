// The converter's number texts against the same Format calls compiled by Free Pascal:
// "%f" of singles and doubles, "%u", "%d" and "%x" of 64-bit values, for a table of bit
// patterns.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "editor/FloatText.h"
#include "session/Format.h"
#include "tests/support/TempDirectory.h"

namespace tormix {
namespace {

int Shell(const std::string& command, std::string* output = nullptr) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
  if (!pipe) return -1;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, pipe.get())) {
    if (output) *output += buffer;
  }
  return pclose(pipe.release());
}

float Single(std::uint64_t bits) { return std::bit_cast<float>(static_cast<std::uint32_t>(bits & 0xFFFFFFFF)); }

bool FiniteBoth(std::uint64_t bits) { return std::isfinite(std::bit_cast<double>(bits)) && std::isfinite(Single(bits)); }

// Chosen patterns (ties, signs, the edges of both widths, the change to the exponent
// form), then patterns spread over every exponent, small and large magnitudes alike.
std::vector<std::uint64_t> Patterns() {
  std::vector<std::uint64_t> patterns{
      0x0000000000000000, 0x8000000000000000, 0x7FFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x0000000000000001,
      0x3FC0000000000000,  // 0.125
      0x4005666666666666,  // 2.675
      0x3F747AE147AE147B, 0xBF747AE147AE147B,  // +-0.005
      0x000000003E000000, 0x00000000BBA3D70A,  // the singles 0.125 and -0.005
      0x4415AF1D78B58C40, 0x7E37E43C8800759C, 0xFE37E43C8800759C, 0x7FEFFFFFFFFFFFFF, 0x000000007F7FFFFF,
      0x7E37BF89FDF843C0, 0x7E37CBC58150545F, 0x000FFFFFFFFFFFFF, 0x00000000007FFFFF, 0x00000000FF7FFFFF,
  };
  for (double tens = 1e248; tens < 1e256; tens *= 10) {  // around the 255-character limit
    for (const double value : {tens, -tens, 9.999 * tens, -9.999 * tens}) patterns.push_back(std::bit_cast<std::uint64_t>(value));
  }
  std::mt19937_64 random(20260);
  while (patterns.size() < 6000) {
    std::uint64_t bits = random();
    // An exponent drawn evenly, so that every magnitude has its share.
    const std::uint64_t exponent = random() % 0x7FF;
    bits = (bits & 0x800FFFFFFFFFFFFFull) | exponent << 52;
    const std::uint64_t singleExponent = random() % 0xFF;
    bits = (bits & ~0x7F800000ull) | singleExponent << 23;
    if (FiniteBoth(bits)) patterns.push_back(bits);
  }
  return patterns;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

TEST(FormatOracle, NumberTextsAreFreePascalsFormat) {
  // The set-up script installs Free Pascal; without it this check has not been made.
  ASSERT_EQ(Shell("fpc -iV"), 0) << "fpc is missing: scripts/setup.sh installs fp-compiler";
  fixtures::TempDirectory directory;
  const std::string where = directory.Path().string();
  std::string compiled;
  ASSERT_EQ(Shell("fpc -Mdelphi -l- -vew -FU'" + where + "' -FE'" + where + "' '" TORMIX_ORACLE_SOURCES
                  "/pascal/FormatPatterns.pas'",
                  &compiled),
            0)
      << compiled;

  const std::vector<std::uint64_t> patterns = Patterns();
  {
    std::ofstream input(directory.File("patterns.txt"));
    for (const std::uint64_t bits : patterns) input << FormatHex(bits, 16) << '\n';
  }
  std::string printed;
  ASSERT_EQ(Shell("'" + directory.File("FormatPatterns") + "' < '" + directory.File("patterns.txt") + "'", &printed), 0)
      << printed;

  std::istringstream lines(printed);
  std::size_t checked = 0;
  int mismatches = 0;
  for (std::string line; std::getline(lines, line) && mismatches < 20;) {
    const std::vector<std::string> fields = Fields(line);
    ASSERT_EQ(fields.size(), 6u) << line;
    ASSERT_LT(checked, patterns.size());
    const std::uint64_t bits = patterns[checked++];
    ASSERT_EQ(fields[0], FormatHex(bits, 16));
    // Free Pascal writes "Nan", "+Inf" and "-Inf" where the converter writes "NAN", "INF"
    // and "-INF"; those columns are left out.
    const std::vector<std::string> ours{
        std::isfinite(Single(bits)) ? FormatFloat(Single(bits)) : fields[1],
        std::isfinite(std::bit_cast<double>(bits)) ? FormatFloat(std::bit_cast<double>(bits)) : fields[2],
        std::to_string(bits),
        std::to_string(static_cast<std::int64_t>(bits)),
        FormatHex(bits),
    };
    for (std::size_t i = 0; i < ours.size(); ++i) {
      if (ours[i] != fields[i + 1]) ++mismatches;
      EXPECT_EQ(ours[i], fields[i + 1]) << fields[0] << " column " << i + 1;
    }
  }
  EXPECT_EQ(checked, patterns.size());
}

}  // namespace
}  // namespace tormix
