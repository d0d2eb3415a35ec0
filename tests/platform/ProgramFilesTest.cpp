/*
 * Checks how the directory a program runs from decides where its modules and data are looked for:
 * beside it by default, or under the prefix once a lib/tormix directory exists next to bin.
 */
#include "platform/ProgramFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TempDirectory.h"

namespace tormix {
namespace {

namespace fs = std::filesystem;
using fixtures::TempDirectory;

TEST(ProgramFiles, ABuildTreeKeepsEverythingBesideTheProgram) {
  TempDirectory tree;
  const fs::path bin = tree.Path() / "bin";
  fs::create_directories(bin);
  // Both spellings are tried, and here the path comes back exactly as given, trailing slash
  // included.
  for (const std::string& program : {bin.string(), bin.string() + "/"}) {
    const ProgramFiles files = ProgramFilesOf(program);
    EXPECT_EQ(files.moduleDirectory, program);
    EXPECT_EQ(files.dataDirectory, program);
  }
}

TEST(ProgramFiles, AnInstalledProgramFindsItsModulesAndDataInThePrefix) {
  TempDirectory prefix;
  fs::create_directories(prefix.Path() / "bin");
  fs::create_directories(prefix.Path() / "lib" / "tormix");
  for (const std::string& program : {prefix.File("bin"), prefix.File("bin") + "/"}) {
    const ProgramFiles files = ProgramFilesOf(program);
    EXPECT_EQ(files.moduleDirectory, prefix.File("lib/tormix"));
    EXPECT_EQ(files.dataDirectory, prefix.File("share/tormix"));
  }
}

}  // namespace
}  // namespace tormix
