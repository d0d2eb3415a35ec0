// Opening and saving a document: the questions asked, the backup on a save in place, what a
// failed save keeps, and what becomes of the undo history.
#include "editor/DocumentFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TempDirectory.h"

namespace tormix {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that CR LF pairs reach the comparison unchanged. A file that can't be
// opened gives an empty string, so a missing file shows up as a mismatch against non-empty text.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces whatever the file held. The temporary stream is destroyed at the end of the statement,
// so the text is flushed and the file closed before the code under test opens it.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// GoogleTest builds a new fixture for each test, so the document, recorded dialogs, settings and
// directory never carry over from one test to the next.
class DocumentFiles : public ::testing::Test {
 protected:
  std::string File(const std::string& name) const { return directory_.File(name); }

  // Opens `text` as the file `name` and changes its first byte to 'A', as the user would.
  void OpenAndEdit(const std::string& name, const std::string& text) {
    Write(File(name), text);
    ASSERT_TRUE(OpenImageFile(document_, dialogs_, File(name)));
    // The step has to be recorded while the old byte and the old modified flag can still be read.
    // After SetByte, GetByte(0) would give 'A' as the value to restore; for "old" it must be 'o'.
    document_.History().AddOverwrite(0, 'A', document_.GetByte(0), document_.Modified());
    document_.SetByte(0, 'A');
    document_.SetModified(true);
  }

  HexDocument document_;
  RecordingDialogs dialogs_;
  // Left at its defaults this asks for a backup; the first test relies on that and then clears
  // BackupFile to see the other case.
  BackupSettings settings_;

 private:
  fixtures::TempDirectory directory_;
};

TEST_F(DocumentFiles, SavingInPlaceKeepsThePreviousFileAsTheBackup) {
  OpenAndEdit("image.bin", "old");
  Write(File("image.bak"), "an older backup");
  // An empty name means a save in place, to the file the document was opened from.
  ASSERT_TRUE(SaveImageFile(document_, dialogs_, "", settings_));
  EXPECT_EQ(Contents(File("image.bin")), "Ald");
  EXPECT_EQ(Contents(File("image.bak")), "old");
  EXPECT_FALSE(document_.Modified());
  EXPECT_FALSE(document_.History().CanUndo()) << "no step before a binary save can be undone";
  EXPECT_TRUE(dialogs_.Shown().empty());

  // A document that is itself the backup is saved without one.
  ASSERT_TRUE(OpenImageFile(document_, dialogs_, File("image.bak")));
  ASSERT_TRUE(SaveImageFile(document_, dialogs_, "", settings_));
  EXPECT_EQ(Contents(File("image.bak")), "old");
  // Exactly image.bin and image.bak remain, so neither save left a further backup or a temporary
  // file in the directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(File("")), fs::directory_iterator()), 2);

  settings_.BackupFile = false;
  OpenAndEdit("plain.bin", "xyz");
  ASSERT_TRUE(SaveImageFile(document_, dialogs_, "", settings_));
  EXPECT_FALSE(fs::exists(File("plain.bak")));
}

TEST_F(DocumentFiles, SavingToAnExistingFileAsksFirst) {
  OpenAndEdit("image.hex", ":0100000055AA\n:00000001FF\n");
  Write(File("other.hex"), "keep me");
  // The answer has to be set before the save, because the question is asked inside that call.
  dialogs_.Answer(DialogButton::No);
  EXPECT_FALSE(SaveImageFile(document_, dialogs_, File("other.hex"), settings_));
  ASSERT_EQ(dialogs_.Texts(), std::vector<std::string>{"File Exists. Overwrite?"});
  EXPECT_EQ(dialogs_.Shown()[0].buttons, (std::vector<DialogButton>{DialogButton::Yes, DialogButton::No}));
  EXPECT_EQ(dialogs_.Shown()[0].icon, DialogIcon::Warning);
  EXPECT_EQ(Contents(File("other.hex")), "keep me");
  EXPECT_TRUE(document_.Modified());

  dialogs_.Answer(DialogButton::Yes);
  ASSERT_TRUE(SaveImageFile(document_, dialogs_, File("other.hex"), settings_));
  // The edited byte 'A' is 0x41, so the data record's checksum is the two's complement of 01 + 41
  // = 42, which is BE.
  EXPECT_EQ(Contents(File("other.hex")), ":020000040000FA\r\n:0100000041BE\r\n:00000001FF\r\n");
  EXPECT_EQ(document_.FileName, File("other.hex"));
  EXPECT_FALSE(fs::exists(File("other.bak"))) << "a save under another name makes no backup";
}

TEST_F(DocumentFiles, AfterATextSaveUndoingPastItMarksTheDocumentModified) {
  OpenAndEdit("image.s19", "S1040000FFFC\n");
  ASSERT_TRUE(SaveImageFile(document_, dialogs_, "", settings_));
  ASSERT_FALSE(document_.Modified());
  ASSERT_TRUE(document_.History().CanUndo()) << "a text save keeps the history";
  document_.History().Undo();
  EXPECT_EQ(document_.GetByte(0), 0xFF);
  // The save put 'A' in the file and the undo brings 0xFF back into memory. The two now differ,
  // although the byte is the one first loaded.
  EXPECT_TRUE(document_.Modified()) << "the image no longer is the file's";
}

TEST_F(DocumentFiles, AFailedSaveShowsIoErrorAndKeepsTheDocumentAsItWas) {
  OpenAndEdit("image.hex", ":0100000055AA\n:00000001FF\n");
  const std::string name = document_.FileName;
  bool saved = true;
  {
    // The whole output would take 17 + 15 + 13 = 45 bytes, so a limit of 20 stops it within the
    // second record. The block ends the limit's lifetime before the checks run.
    fixtures::FileSizeLimit limit(20);
    saved = SaveImageFile(document_, dialogs_, File("new.hex"), settings_);
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(dialogs_.Texts(), std::vector<std::string>{"I/O Error"});
  EXPECT_TRUE(document_.Modified());
  EXPECT_EQ(document_.FileName, name);
  // No partly written file may stay behind under the new name.
  EXPECT_FALSE(fs::exists(File("new.hex")));
}

TEST_F(DocumentFiles, ADocumentReadAsBinaryAsksBeforeItsTextFileIsOverwritten) {
  OpenAndEdit("notes.hex", "not Intel HEX at all");
  ASSERT_TRUE(document_.LoadedAsBinary);
  dialogs_.Answer(DialogButton::No);
  EXPECT_FALSE(SaveImageFile(document_, dialogs_, "", settings_));
  // An ASSERT, because the next line indexes the first dialog.
  ASSERT_EQ(dialogs_.Shown().size(), 1u);
  EXPECT_NE(dialogs_.Shown()[0].text.find("did not read as Intel HEX"), std::string::npos);
  EXPECT_EQ(Contents(File("notes.hex")), "not Intel HEX at all");
}

TEST_F(DocumentFiles, AFileThatCannotBeOpenedSaysSo) {
  EXPECT_FALSE(OpenImageFile(document_, dialogs_, File("missing.bin")));
  EXPECT_EQ(dialogs_.Texts(), std::vector<std::string>{"I/O Error "});

  // Unlike notes.hex above, this text starts a record with a colon, so its bad digits are reported
  // with their line and the open fails instead of falling back to binary.
  Write(File("digits.hex"), ":01000000XX00\n");
  EXPECT_FALSE(OpenImageFile(document_, dialogs_, File("digits.hex")));
  EXPECT_EQ(dialogs_.Texts().size(), 2u);
  EXPECT_NE(dialogs_.Texts()[1].find("digits.hex: line 1: a field holds a character that is no hexadecimal digit"),
            std::string::npos)
      << dialogs_.Texts()[1];
}

}  // namespace
}  // namespace tormix
