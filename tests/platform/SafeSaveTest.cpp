// Saves of the user's files: whole or not at all, through links, keeping the mode, and the
// lock that keeps two runs on one file apart.
#include "platform/SafeSave.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/LockedFile.h"
#include "platform/PlatformFault.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDirectory.h"

namespace tormix {
namespace {

namespace fs = std::filesystem;
using fixtures::TempDirectory;

// Shorter than the old contents it replaces, so bytes left over from the old file would show. It
// holds no zero byte, which lets a test compare it with a C string literal.
const std::vector<std::uint8_t> kNew{1, 2, 3, 4, 5, 6, 7, 8};

// Binary, so no byte is translated. A file that cannot be opened reads as empty, so comparing with
// a non-empty text also shows that the file is there.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Creates the file or truncates it; the unnamed stream is closed by the end of the statement, so
// the bytes are on file when it returns.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Only the named files, and no temporary one beside them.
std::vector<std::string> Names(const TempDirectory& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory.Path())) names.push_back(entry.path().filename().string());
  // A directory is listed in no particular order, so the names are sorted to compare with a fixed
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SaveFile, ReplacesTheFileWholeKeepingItsModeAndWritesThroughALink) {
  TempDirectory directory;
  const std::string file = directory.File("dump.bin");
  Write(file, "old contents, longer than the new");
  // Read and write for the owner alone, a mode a newly created file would not usually get, so a
  // save that forgets to carry it over is noticed.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  // The target is relative and is resolved from the link's own folder, not from the working
  // directory.
  fs::create_symlink("dump.bin", directory.File("link.bin"));

  // The save in the message runs just when the first one failed, to obtain its problem text.
  ASSERT_TRUE(SaveFile(directory.File("link.bin"), kNew)) << SaveFile(directory.File("link.bin"), kNew).problem;
  EXPECT_TRUE(fs::is_symlink(directory.File("link.bin"))) << "the link stays a link";
  EXPECT_EQ(Contents(file), std::string("\x01\x02\x03\x04\x05\x06\x07\x08"));
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Names(directory), (std::vector<std::string>{"dump.bin", "link.bin"}));

  ASSERT_TRUE(SaveFile(directory.File("new.bin"), kNew)) << "a new file in a folder that exists";
  EXPECT_EQ(fs::file_size(directory.File("new.bin")), kNew.size());
}

TEST(SaveFile, RefusesWhatItWouldDamageAndMakesNoFolder) {
  TempDirectory directory;
  Write(directory.File("file"), "kept");
  Write(directory.File("linked"), "kept");
  // A save that puts a new file in place of the old would part the two names and leave the second
  // with the old content, so a target with more than one link is refused.
  fs::create_hard_link(directory.File("linked"), directory.File("second-name"));
  fs::create_directory(directory.File("folder"));
  const std::vector<std::pair<std::string, std::string>> cases{
      {"/dev/full", "not a regular file"},
      {"/dev/null", "not a regular file"},
      {directory.File("folder"), "not a regular file"},
      {directory.File("missing/x.bin"), "does not exist"},
      {directory.File("file/x.bin"), "Not a directory"},
      {directory.File("linked"), "other hard links"},
      {"", "no file name"},
  };
  for (const auto& [path, expected] : cases) {
    // The check made ahead and the save itself must agree in refusing; the wording is compared for
    // the save.
    const FileResult checked = CheckSaveTarget(path);
    const FileResult saved = SaveFile(path, kNew);
    EXPECT_FALSE(checked) << path;
    EXPECT_FALSE(saved) << path;
    EXPECT_NE(saved.problem.find(expected), std::string::npos) << path << ": " << saved.problem;
  }
  EXPECT_EQ(Contents(directory.File("linked")), "kept");
  EXPECT_FALSE(fs::exists(directory.File("missing")));
  struct stat null {};
  ASSERT_EQ(stat("/dev/null", &null), 0);
  EXPECT_TRUE(S_ISCHR(null.st_mode)) << "the device node is still a device";
}

TEST(SaveFile, AWriteThatFailsPartWayLeavesTheOldFileAndNoTrace) {
  TempDirectory directory;
  const std::string file = directory.File("dump.bin");
  Write(file, "good");
  const std::vector<std::uint8_t> large(4096, 0xA5);
  {
    // The limit falls inside the 4096 bytes, so part of the content can be written before the
    // error comes.
    fixtures::FileSizeLimit limit(1000);
    const FileResult saved = SaveFile(file, large);
    EXPECT_FALSE(saved);
    EXPECT_NE(saved.problem.find("dump.bin: File too large"), std::string::npos) << saved.problem;
  }
  EXPECT_EQ(Contents(file), "good");
  EXPECT_EQ(Names(directory), std::vector<std::string>{"dump.bin"});
}

// Content made while it is written, a block at a time, as the image writers make theirs.
SaveContent InBlocks(const std::string& text, std::size_t block) {
  // Text and block size are captured by copy, because the returned function is called after this
  // one has returned.
  return [text, block](SaveSink& sink) {
    // The block must be greater than 0, or the loop would not advance. The last piece may be
    // short: 15 characters in blocks of 4 give 4, 4, 4 and 3.
    for (std::size_t at = 0; at < text.size(); at += block) {
      const std::string piece = text.substr(at, block);
      // Stops at the first piece the sink refuses and passes the failure on to the save.
      if (!sink.Write({reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()})) return false;
    }
    return true;
  };
}

TEST(SaveFile, TheBackupTakesTheOldContentUnderTheLastSuffixReplaced) {
  TempDirectory directory;
  fs::create_directory(directory.File("v1.2"));
  fs::create_directory(directory.File("real"));
  struct Case {
    std::string saved;   // the name saved to
    std::string file;    // the file that holds the old content, through links
    std::string backup;  // where the old content goes, or empty for none
  };
  const std::vector<Case> cases{
      {"dump.bin", "dump.bin", "dump.bak"},
      {"archive.tar.gz", "archive.tar.gz", "archive.tar.bak"},
      {"v1.2/noext", "v1.2/noext", "v1.2/noext.bak"},  // never the dot of a folder
      {"image.bak", "image.bak", ""},                  // the backup would be the file itself
      {"link.hex", "real/target.hex", "real/target.bak"},
  };
  // For this case the backup belongs beside the real file and takes its name: real/target.bak, not
  // link.bak.
  fs::create_symlink("real/target.hex", directory.File("link.hex"));
  for (const Case& save : cases) {
    Write(directory.File(save.file), "old");
    // Group read is added so that the mode differs from owner-only; the new file must take it over
    // from the old one.
    fs::permissions(directory.File(save.file), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The suffix is passed without its dot: "bak" turns archive.tar.gz into archive.tar.bak,
    // replacing just the last part.
    const FileResult saved = SaveFile(directory.File(save.saved), InBlocks("the new content", 4), "bak");
    ASSERT_TRUE(saved) << saved.problem;
    EXPECT_EQ(Contents(directory.File(save.file)), "the new content") << save.saved;
    EXPECT_EQ(fs::status(directory.File(save.file)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << save.saved;
    if (!save.backup.empty()) {
      EXPECT_EQ(Contents(directory.File(save.backup)), "old") << save.saved;
    }
  }
  EXPECT_TRUE(fs::is_symlink(directory.File("link.hex")));
  // With image.bak the old content is not kept at all, rather than being put under a doubled
  // suffix.
  EXPECT_FALSE(fs::exists(directory.File("image.bak.bak")));

  // A file made new has no old content to keep.
  ASSERT_TRUE(SaveFile(directory.File("fresh.bin"), InBlocks("x", 1), "bak"));
  EXPECT_FALSE(fs::exists(directory.File("fresh.bak")));
}

TEST(SaveFile, StreamedContentThatFailsLeavesTheFileAndTheBackupAsTheyWere) {
  TempDirectory directory;
  Write(directory.File("dump.bin"), "good");
  Write(directory.File("dump.bak"), "older");
  {
    fixtures::FileSizeLimit limit(1000);
    // Ten blocks of 100 fill the limit and more follow, so the save fails after content has been
    // handed over.
    const FileResult saved = SaveFile(directory.File("dump.bin"), InBlocks(std::string(4096, 'x'), 100), "bak");
    EXPECT_NE(saved.problem.find("dump.bin: File too large"), std::string::npos) << saved.problem;
  }
  // The content gives up by itself without writing anything; the save must treat that as a failure
  // and not store an empty file.
  const FileResult refused = SaveFile(directory.File("dump.bin"), [](SaveSink&) { return false; }, "bak");
  EXPECT_FALSE(refused);
  EXPECT_EQ(Contents(directory.File("dump.bin")), "good");
  // The earlier backup survives, so it must not be replaced until the new content is complete.
  EXPECT_EQ(Contents(directory.File("dump.bak")), "older");
  EXPECT_EQ(Names(directory), (std::vector<std::string>{"dump.bak", "dump.bin"}));
}

TEST(LockedFile, ASecondHolderWaitsThenFailsAndTheLockOutlivesASave) {
  TempDirectory directory;
  const std::string file = directory.File("chip.bin");
  {
    LockedFile first(file, std::chrono::milliseconds(0));
    EXPECT_TRUE(fs::exists(file)) << "a missing file is made to hold the lock";
    // The second holder is in the same process and is still kept out; it gives up after 50 ms with
    // a fault.
    EXPECT_THROW(LockedFile(file, std::chrono::milliseconds(50)), PlatformFault);
    ASSERT_TRUE(first.Save(kNew));
    // If the save puts a new file under the name, a lock on the old one alone would let this
    // second holder in.
    EXPECT_THROW(LockedFile(file, std::chrono::milliseconds(50)), PlatformFault) << "the saved file is locked too";
    // The number is an upper bound: asking for 100 bytes yields the 8 there are, and asking for 3
    // below yields the first 3.
    EXPECT_EQ(first.Read(100), kNew);
  }
  // The first holder has ended with its block, so the lock is free without any waiting.
  LockedFile again(file, std::chrono::milliseconds(0));
  EXPECT_EQ(again.Read(3), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(LockedFile, AFileMadeOnlyForTheLockGoesWithIt) {
  TempDirectory directory;
  { LockedFile unused(directory.File("chip.bin"), std::chrono::milliseconds(0)); }
  // Nothing was saved, so the empty file made to carry the lock is removed with its holder; in the
  // test above, the saved file stayed.
  EXPECT_TRUE(Names(directory).empty());
  EXPECT_THROW(LockedFile("/dev/full", std::chrono::milliseconds(0)), PlatformFault);
}

}  // namespace
}  // namespace tormix
