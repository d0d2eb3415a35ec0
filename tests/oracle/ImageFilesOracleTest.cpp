// Image files against srec_cat and objcopy: what they write loads to the image they were
// given, and what the program writes they read back to the same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "editor/HexDocument.h"
#include "editor/ImageFiles.h"
#include "tests/support/TempDirectory.h"

namespace tormix {
namespace {

using fixtures::TempDirectory;

// A file that can't be opened comes back as an empty string, which never equals a source image, so
// the comparison fails.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The size is also the seed, so a given size yields the same bytes in every run and a failure can
// be repeated.
std::string Image(std::size_t size) {
  std::mt19937 random(static_cast<unsigned>(size));
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// The tool's error output is merged into the test's own. A failed assertion returns from this
// function only, so the caller carries on with its next statement.
void RunTool(const std::string& command) {
  ASSERT_EQ(std::system((command + " 2>&1").c_str()), 0) << command;
}

class ImageFilesOracle : public ::testing::Test {
 protected:
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before a tool opens them.
  void SetUp() override {
    std::ofstream(File("large.bin"), std::ios::binary) << large_;  // past 64 KiB, for S2, S3 and address records
    std::ofstream(File("small.bin"), std::ios::binary) << small_;  // within the reach of S1 records
  }
  std::string File(const std::string& name) const { return directory_.File(name); }
  // The name alone decides: "objcopy.s19" gives the small image, "objcopy.mot" the large one. A
  // new file limited to 16-bit addresses needs ".s19" in its name.
  const std::string& Source(const std::string& name) const { return name.find(".s19") != std::string::npos ? small_ : large_; }

  std::string large_ = Image(200000);
  std::string small_ = Image(40000);

 private:
  TempDirectory directory_;
};

TEST_F(ImageFilesOracle, FilesTheToolsWriteLoadToTheirSource) {
  const std::vector<std::pair<std::string, std::string>> made{
      {"srec_cat.hex", "srec_cat " + File("large.bin") + " -binary -o " + File("srec_cat.hex") + " -intel"},
      {"srec_cat.s19", "srec_cat " + File("small.bin") + " -binary -o " + File("srec_cat.s19") + " -motorola"},
      {"srec_cat.s28", "srec_cat " + File("large.bin") + " -binary -o " + File("srec_cat.s28") + " -motorola -address-length=3"},
      {"srec_cat.s37", "srec_cat " + File("large.bin") + " -binary -o " + File("srec_cat.s37") + " -motorola -address-length=4"},
      {"objcopy.hex", "objcopy -I binary -O ihex " + File("large.bin") + " " + File("objcopy.hex")},
      {"objcopy.s19", "objcopy -I binary -O srec " + File("small.bin") + " " + File("objcopy.s19")},
      {"objcopy.mot", "objcopy -I binary -O srec " + File("large.bin") + " " + File("objcopy.mot")},
      {"objcopy.s37", "objcopy -I binary -O srec --srec-forceS3 " + File("large.bin") + " " + File("objcopy.s37")},
  };
  for (const auto& [name, command] : made) {
    RunTool(command);
    HexDocument document;
    const ImageLoad load = LoadImageFile(document, File(name));
    ASSERT_TRUE(load) << name << ": " << load.problem;
    // A successful load isn't enough: the file must have been parsed as records, not taken as raw
    // bytes.
    EXPECT_FALSE(document.LoadedAsBinary) << name << ": " << load.notAsText;
    // The explicit size keeps zero bytes in the comparison and makes a wrong length fail too.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(document.Data()), static_cast<std::size_t>(document.DataSize())),
              Source(name))
        << name;
  }
}

TEST_F(ImageFilesOracle, FilesTheProgramWritesTheToolsReadBack) {
  for (const std::string name : {"ours.hex", "ours.s19", "ours.s28", "ours.s37", "ours.mot"}) {
    HexDocument document;
    // The document starts from plain binary, so only the output name can tell the writer which
    // format is wanted.
    ASSERT_TRUE(LoadImageFile(document, File(name.find(".s19") != std::string::npos ? "small.bin" : "large.bin")));
    ASSERT_TRUE(WriteImageFile(document, File(name))) << name;
    const bool intel = name.find(".hex") != std::string::npos;
    RunTool("srec_cat " + File(name) + (intel ? " -intel" : " -motorola") + " -o " + File("srec_cat.bin") + " -binary");
    RunTool("objcopy -I " + std::string(intel ? "ihex" : "srec") + " -O binary " + File(name) + " " + File("objcopy.bin"));
    // Both output files are reused on every pass, and four of the five names share the large
    // image. A leftover file would therefore still match, and only the exit status checked in
    // RunTool shows that a tool failed.
    EXPECT_EQ(Contents(File("srec_cat.bin")), Source(name)) << name;
    EXPECT_EQ(Contents(File("objcopy.bin")), Source(name)) << name;
  }
}

}  // namespace
}  // namespace tormix
