// tormix-cli compare: the compare list of two image files and cmp's exit statuses.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/cli/CliRunner.h"
#include "tests/support/TempDirectory.h"

namespace tormix::cli {
namespace {

using fixtures::CliOutcome;
using fixtures::RunCli;

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(CompareCommand, ListsTheDifferencesOfFilesInAnyFormatWithCmpsStatus) {
  tormix::fixtures::TempDirectory dir;
  Write(dir.File("a.bin"), std::string("\x10\x20\x30\x40", 4));
  // The same four bytes as Intel HEX, but the third.
  Write(dir.File("b.hex"), ":040000001020334059\r\n:00000001FF\r\n");
  // A ".hex" name that holds no records falls back to binary, as in the window.
  Write(dir.File("c.hex"), std::string("\x10\x20\x30\x40\x50", 5));

  const CliOutcome differ = RunCli({"compare", dir.File("a.bin"), dir.File("b.hex")});
  EXPECT_EQ(differ.status, 1) << differ.err;
  EXPECT_EQ(differ.out, "000002:    30     33\nDifferences : 1\n");

  const CliOutcome same = RunCli({"compare", dir.File("a.bin"), dir.File("c.hex")});
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.out, "Differences : 0\n");
  EXPECT_NE(same.err.find("read as binary"), std::string::npos);

  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"compare", dir.File("a.bin")},
        std::vector<std::string>{"compare", dir.File("a.bin"), dir.File("missing.bin")},
        std::vector<std::string>{"compare", dir.File("a.bin"), dir.File("c.hex"), "more"}}) {
    const CliOutcome bad = RunCli(words);
    EXPECT_EQ(bad.status, 2) << words.back();
    EXPECT_EQ(bad.out, "") << words.back();
    EXPECT_NE(bad.err, "") << words.back();
  }
}

}  // namespace
}  // namespace tormix::cli
