/*
 * Tests the hex editor window from outside: actions are triggered by object name, boxes get
 * simulated key strokes, and results are read from the document, the widgets and the scripted
 * dialogs. The fixture opens no document, so a test calls NewDocument, Open or OpenDocument before
 * it uses Active(). Dialog answers are given before the action that asks for them, because the
 * question comes up while the action runs. Beeps and texts add up over a test, so checks compare
 * running totals or the last entry. A reference from NewDocument is good only until that document
 * closes.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QScreen>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <iterator>

#include "session/HardwareBusy.h"
#include "editor/ImageFormat.h"
#include "editor/ui/CompareForm.h"
#include "session/SettingsKeys.h"
#include "shell/e2Main.h"
#include "shell/program/HexEditForm.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

// Binary mode keeps line ends as they are on disk. A file that can't be opened reads as an empty
// string, not as an error.
std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and the
// next line can already read it. Existing content is replaced.
void WriteAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class HexEditWindowTest : public fixtures::GuiTest {
 protected:
  HexEditWindowTest() {
    CalibratePorts();
    EXPECT_TRUE(main_.FormCreate());
    // Built in the constructor's body, after FormCreate has run on the main window that is passed
    // in.
    window_ = std::make_unique<THexEditForm>(session(), main_, compare_);
  }

  THexEditForm& Window() { return *window_; }
  QAction& Action(const char* name) { return fixtures::Child<QAction>(Window(), name); }
  QLineEdit& Box(const char* name) { return fixtures::Child<QLineEdit>(Window(), name); }
  // Dereferences the active form, so it needs an open document; with none, ActiveDocument() is
  // null.
  TXHexEdit& Active() { return Window().ActiveHexForm()->XHexEdit1(); }
  // Opens a new document over the given bytes.
  TXHexEdit& NewDocument(const std::vector<std::uint8_t>& bytes) {
    EXPECT_TRUE(Window().Open(""));
    HexDocument& image = Active().Document();
    // The image is sized by its last address, not by a count: four bytes give last address 3. This
    // comes before the SetByte loop so that each offset written lies inside the image.
    image.SetLastAddress(static_cast<std::int32_t>(bytes.size()) - 1);
    for (std::size_t i = 0; i < bytes.size(); ++i) image.SetByte(static_cast<std::int32_t>(i), bytes[i]);
    image.GoToOffset(0);
    return Active();
  }
  // Types into the box (which takes only the digits of its mode) and presses Enter.
  void Enter(QLineEdit& box, const QString& text) {
    box.clear();
    QTest::keyClicks(&box, text);
    QTest::keyClick(&box, Qt::Key_Return);
  }

  // The names the save dialog was opened with.
  std::vector<std::string> Asked() {
    // In the order of the requests; an empty string stands for a dialog that opened without a
    // suggested name.
    std::vector<std::string> names;
    for (const FileDialogRequest& request : dialogs().FileRequests()) names.push_back(request.fileName);
    return names;
  }

  MainWindowTargets targets_;
  TMainForm main_{session(), targets_};
  TCompareForm compare_{session()};
  fixtures::TempDirectory dir_;
  // Held by pointer so that a test can destroy the window and build another. It stays the last
  // member, because it is then destroyed before main_ and compare_, which it was given.
  std::unique_ptr<THexEditForm> window_;
};

const char* const kDocumentActions[] = {"Close", "BytesPerLine", "Save", "SaveAs", "Print", "SelectAll", "CompareFiles"};
// These need a selection as well as a document, while the names in kDocumentActions need only a
// document.
const char* const kSelectionActions[] = {"Copy", "Cut", "CopyAsText", "Delete", "00h", "FFh", "SwapBytes"};

TEST_F(HexEditWindowTest, DocumentsGetUntitledNamesAndTheActionsFollowThem) {
  EXPECT_EQ(Window().windowTitle(), "Korvelt Hex Editor");
  EXPECT_TRUE(fixtures::Child<QStatusBar>(Window(), "StatusBar1").isHidden());
  EXPECT_EQ(Window().ActiveDocument(), nullptr);
  for (const char* name : kDocumentActions) EXPECT_FALSE(Action(name).isEnabled()) << name;
  EXPECT_TRUE(Action("New").isEnabled());
  EXPECT_EQ(Action("Insert").text(), "Over");
  QStringList menu;
  // Separators become "-", so the comparison fixes the grouping as well as the order. The find
  // test relies on this order when it takes item 12, Find Next, by its index.
  for (QAction* item : Window().EditMenu().actions()) menu << (item->isSeparator() ? "-" : item->text());
  EXPECT_EQ(menu, (QStringList{"Undo", "Redo", "-", "Cut", "Copy", "Copy As Text", "Paste", "Paste Hex", "Delete",
                               "Select All", "-", "Find Previous ", "Find Next", "Replace", "Replace All", "-",
                               "Fill In", "Swap Bytes", "-", "Compare Files"}));

  ASSERT_TRUE(Window().Open(""));
  ASSERT_TRUE(Window().Open(""));
  auto& pages = fixtures::Child<QTabWidget>(Window(), "PageControl1");
  EXPECT_EQ(pages.tabText(0), "Untitled1");
  EXPECT_EQ(pages.tabText(1), "Untitled2");
  EXPECT_EQ(Window().windowTitle(), "Untitled2");
  EXPECT_FALSE(fixtures::Child<QStatusBar>(Window(), "StatusBar1").isHidden());
  for (const char* name : kDocumentActions) EXPECT_TRUE(Action(name).isEnabled()) << name;
  for (const char* name : kSelectionActions) EXPECT_FALSE(Action(name).isEnabled()) << name;
  // Selects in the second document only. The selection belongs to its document, so these actions
  // go off again once the first page comes to the front.
  Active().SelectAll();
  for (const char* name : kSelectionActions) EXPECT_TRUE(Action(name).isEnabled()) << name;

  // The active document is the page in front, whichever way it came there.
  pages.setCurrentIndex(0);
  EXPECT_EQ(Window().ActiveDocument(), &Window().Document(0)->Image());
  EXPECT_EQ(Window().windowTitle(), "Untitled1");
  for (const char* name : kSelectionActions) EXPECT_FALSE(Action(name).isEnabled()) << name;

  // The popup's Close and the window's Close both leave a window without documents whose
  // commands do nothing.
  Active().PopupMenu().findChild<QAction*>("Close")->trigger();
  // The popup closed the page in front, Untitled1; this closes Untitled2, which is then the active
  // one.
  Action("Close").trigger();
  EXPECT_EQ(Window().DocumentCount(), 0);
  EXPECT_EQ(Window().windowTitle(), "Korvelt Hex Editor");
  EXPECT_TRUE(fixtures::Child<QStatusBar>(Window(), "StatusBar1").isHidden());
  for (const char* name : kDocumentActions) EXPECT_FALSE(Action(name).isEnabled()) << name;
  for (const char* name : {"Undo", "Redo", "Paste", "Counter", "Random"}) EXPECT_FALSE(Action(name).isEnabled()) << name;
  Action("Counter").trigger();  // nothing to fill
  EXPECT_TRUE(dialogs().Shown().empty());

  // Shown by the user without a document, the window starts one, so its programmer panel
  // is there to choose a device; shown again it starts no other.
  Window().hide();
  Window().show();
  ASSERT_EQ(Window().DocumentCount(), 1);
  // The untitled numbers go on counting after a close: 1 and 2 were used and closed, so the next
  // document is 3.
  EXPECT_EQ(Window().windowTitle(), "Untitled3");
  Window().hide();
  Window().show();
  EXPECT_EQ(Window().DocumentCount(), 1);
}

TEST_F(HexEditWindowTest, SavingAnUntitledDocumentAsksForANameAndWritesTheFormatOfItsExtension) {
  NewDocument({0x12, 0x34});
  Active().Document().SetModified(true);
  // A name typed without extension takes the chosen filter's: the third is Intel HEX.
  dialogs().AnswerFile(FileDialogAnswer{dir_.File("image"), 3});
  Action("Save").trigger();
  EXPECT_EQ(Asked(), std::vector<std::string>{""});
  EXPECT_EQ(dialogs().FileRequests().back().filter, kImageSaveFilter);
  // Each Intel HEX record starts with a colon, so the first character tells this format from the
  // two raw bytes 12 34.
  EXPECT_EQ(ReadAll(dir_.File("image.hex")).substr(0, 1), ":");
  EXPECT_FALSE(Active().Document().Modified());
  EXPECT_EQ(fixtures::Child<QTabWidget>(Window(), "PageControl1").tabText(0), "image");
  EXPECT_EQ(main_.RecentFiles().Names().front(), dir_.File("image.hex"));

  // Save As pre-fills the name; over an existing file the program asks once, and a No
  // leaves both the file and the document's state alone.
  WriteAll(dir_.File("other.bin"), "keep");
  dialogs().AnswerFile(dir_.File("other.bin"));
  Active().Document().SetModified(true);
  // Set up before the trigger, since the overwrite question is asked and answered inside it.
  dialogs().Answer(DialogButton::No);
  Action("SaveAs").trigger();
  EXPECT_EQ(Asked().back(), dir_.File("image.hex"));
  // Comparing the whole list also shows that the first save, to a name that did not exist yet,
  // asked nothing.
  EXPECT_EQ(dialogs().Texts(), std::vector<std::string>{"File Exists. Overwrite?"});
  EXPECT_EQ(ReadAll(dir_.File("other.bin")), "keep");
  EXPECT_TRUE(Active().Document().Modified());
  // A refused save must not take over the new name, or the next Save would write to other.bin.
  EXPECT_EQ(Active().Document().FileName, dir_.File("image.hex"));
}

TEST_F(HexEditWindowTest, ADocumentStaysOpenUnlessItsChangesWereSavedOrGivenUp) {
  // Each row gives the answers in the order the questions come. The save dialog lies between the
  // two questions, and the overwrite question comes up only if that dialog returned a name, here
  // one that already exists.
  const struct {
    const char* name;
    std::vector<DialogButton> answers;  // to "Save changes", then to the overwrite question
    std::string saveName;               // empty: the save dialog is cancelled
    bool closes;
  } cases[] = {
      {"cancel at the question", {DialogButton::Cancel}, "", false},
      {"yes, then the name dialog cancelled", {DialogButton::Yes}, "", false},
      {"yes, then no to overwrite", {DialogButton::Yes, DialogButton::No}, "exists.bin", false},
      {"yes, then saved", {DialogButton::Yes, DialogButton::Yes}, "exists.bin", true},
      {"no: the changes are given up", {DialogButton::No}, "", true},
  };
  for (const auto& c : cases) {
    // At the document's own Close and at the program's exit alike.
    for (const bool atExit : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (atExit ? " at exit" : " at Close"));
      // Written afresh each time round, because the row that saves leaves the byte AB in it.
      WriteAll(dir_.File("exists.bin"), "old");
      NewDocument({0xAB});
      Active().Document().SetModified(true);
      for (DialogButton answer : c.answers) dialogs().Answer(answer);
      if (!c.saveName.empty()) dialogs().AnswerFile(dir_.File(c.saveName));
      // CloseQuery only asks whether the window may close, while CloseActive also closes the
      // document. Both have to give the same verdict for a row.
      EXPECT_EQ(atExit ? Window().CloseQuery() : Window().CloseActive(), c.closes);
      // Reads as (atExit || !c.closes) ? 1 : 0. The document is gone only after a Close that went
      // through; at exit it is still there even when the query agreed.
      EXPECT_EQ(Window().DocumentCount(), atExit || !c.closes ? 1 : 0);
      // Only the row that closes and has a name changes the file. Giving up the changes also
      // closes, but its name is empty, so "old" must still be there.
      EXPECT_EQ(ReadAll(dir_.File("exists.bin")), c.closes && !c.saveName.empty() ? std::string(1, '\xAB') : "old");
      while (Window().DocumentCount() > 0) {
        // Without the mark the close asks nothing, so the clean-up uses up no scripted answer and
        // leaves one document at most for the next round to start from: none.
        Active().Document().SetModified(false);
        Window().CloseActive();
      }
    }
  }
}

TEST_F(HexEditWindowTest, ADocumentDoesNotCloseWhileTheHardwareIsBusy) {
  NewDocument({1});
  {
    // The claim lasts until the end of this block. Both ways to close are refused with one beep
    // each, and the same Close works once the scope has ended.
    HardwareBusyScope hardware(session());
    ASSERT_TRUE(hardware.Claimed());
    Action("Close").trigger();
    Active().PopupMenu().findChild<QAction*>("Close")->trigger();
    EXPECT_EQ(Window().DocumentCount(), 1);
    EXPECT_EQ(dialogs().Beeps(), 2);
  }
  Action("Close").trigger();
  EXPECT_EQ(Window().DocumentCount(), 0);
}

TEST_F(HexEditWindowTest, TheDataBoxShowsTheCaretByteInEachBaseAndWritesAnUndoableByte) {
  TXHexEdit& edit = NewDocument({0xA5, 0x00});
  auto& dataButton = fixtures::Child<QToolButton>(Window(), "DataBtn");
  // One byte in four bases: A5 hexadecimal is 165, octal 245 (2*64 + 4*8 + 5) and binary 10100101.
  // Each click moves to the next base, so after the fourth the box is hexadecimal again.
  const char* const shown[] = {"A5", "165", "245", "10100101"};
  for (const char* text : shown) {
    Window().ActiveHexForm()->XHexEdit1().GoToOffset(0);
    EXPECT_EQ(Box("DataEdit").text().toStdString(), text);
    dataButton.click();
  }
  // Back to hexadecimal: the box takes two hexadecimal digits; no number beeps, and so
  // does a decimal number too big for a byte.
  Box("DataEdit").clear();
  QTest::keyClicks(&Box("DataEdit"), "1fz3");
  // The z is refused, and the 3 would be a third digit. Neither beeps: the total of 2 checked
  // below comes from the two Returns alone.
  EXPECT_EQ(Box("DataEdit").text(), "1f");
  Enter(Box("DataEdit"), "zz");
  dataButton.click();
  Enter(Box("DataEdit"), "999");
  // From decimal, three clicks pass octal and binary and arrive at hexadecimal, which "3c" below
  // needs.
  for (int i = 0; i < 3; ++i) dataButton.click();
  EXPECT_EQ(dialogs().Beeps(), 2);
  EXPECT_EQ(edit.Document().GetByte(0), 0xA5);
  Enter(Box("DataEdit"), "3c");
  EXPECT_EQ(edit.Document().GetByte(0), 0x3C);
  // A byte written from the box moves the caret on, so the next entry goes to the following byte.
  EXPECT_EQ(edit.Document().Caret(), 1);
  EXPECT_TRUE(edit.Document().Modified());
  EXPECT_TRUE(Action("Undo").isEnabled());
  Action("Undo").trigger();
  EXPECT_EQ(edit.Document().GetByte(0), 0xA5);

  // Read-only holds for the data box too: Return beeps and the byte stays A5, the value that Undo
  // restored.
  edit.SetReadOnly(true);
  edit.GoToOffset(0);
  Enter(Box("DataEdit"), "77");
  EXPECT_EQ(edit.Document().GetByte(0), 0xA5);
  EXPECT_EQ(dialogs().Beeps(), 3);
}

TEST_F(HexEditWindowTest, TheOffsetBoxSelectsAByteOfTheImage) {
  TXHexEdit& edit = NewDocument({1, 2, 3, 4});
  Enter(Box("OffsetEdit"), "2");
  EXPECT_EQ(edit.Document().Caret(), 2);
  EXPECT_EQ(edit.Document().SelectionStart(), 2);
  // Hexadecimal ffff is far beyond the last offset, 3, so the entry is limited to 3 and not
  // refused. The selection's end is inclusive: one selected byte has equal start and end.
  Enter(Box("OffsetEdit"), "ffff");  // beyond the image: its last byte
  EXPECT_EQ(edit.Document().SelectionStart(), 3);
  EXPECT_EQ(edit.Document().SelectionEnd(), 3);
  // The box stays empty, and it is the Return on an empty box that beeps.
  Enter(Box("OffsetEdit"), "x");  // refused as it is typed: nothing to read
  EXPECT_EQ(Box("OffsetEdit").text(), "");
  EXPECT_EQ(dialogs().Beeps(), 1);
  EXPECT_EQ(Box("SizeEdit").text(), "000004h");
}

TEST_F(HexEditWindowTest, TheFindBoxTakesWholeHexadecimalBytesAndReplaceAllNeverFindsWhatItInserted) {
  TXHexEdit& edit = NewDocument({0x41, 0x12, 0x34, 0x41});
  QLineEdit& find = Box("FindEdit");
  const auto type = [&](QLineEdit& box, const QString& text) {
    box.clear();
    QTest::keyClicks(&box, text);
  };
  // Only the complete byte 12 is searched for, which is why the match below covers offset 1 alone.
  // With "12 34" it covers offsets 1 to 2.
  type(find, "12 3");  // the single last digit waits
  EXPECT_TRUE(Action("Next").isEnabled());
  EXPECT_TRUE(Window().EditMenu().actions()[12]->isEnabled()) << "Find Next follows Next";
  EXPECT_FALSE(Action("Replace").isEnabled());
  Action("Begin").trigger();
  EXPECT_EQ(edit.Document().SelectionStart(), 1);
  EXPECT_EQ(edit.Document().SelectionEnd(), 1);
  type(find, "12 34");
  edit.GoToOffset(0);
  Action("Next").trigger();
  EXPECT_EQ(edit.Document().SelectionEnd(), 2);
  // A space ends a byte, so a single digit before it counts as a whole one: "1 2 " is 01 02. Going
  // to text and back writes the bytes out in two digits each.
  type(find, "1 2 ");
  Action("Hex").trigger();  // the bytes as text: 01 02
  EXPECT_EQ(find.text().toStdString(), std::string("\x01\x02"));
  Action("Hex").trigger();
  EXPECT_EQ(find.text(), "01 02 ");
  const int beeps = dialogs().Beeps();
  // A wrong character empties the whole box, including the valid 4 before it, and beeps once.
  type(find, "4g");
  EXPECT_TRUE(find.text().isEmpty());
  EXPECT_EQ(dialogs().Beeps(), beeps + 1);

  type(find, "41");
  type(Box("ReplaceEdit"), "41 41");
  ASSERT_TRUE(Action("All").isEnabled());
  // The replacement contains the search bytes, so a search that looked at inserted bytes again
  // would never end. Each of the two 41s becomes 41 41 once, and the image grows from 4 to 6
  // bytes. The closing "not Found" text marks the end of the search.
  Action("All").trigger();
  const HexDocument& image = edit.Document();
  EXPECT_EQ(std::vector<std::uint8_t>(image.Data(), image.Data() + image.DataSize()),
            (std::vector<std::uint8_t>{0x41, 0x41, 0x12, 0x34, 0x41, 0x41}));
  EXPECT_EQ(dialogs().Texts().back(), "String or Hex Data not Found");

  // Text searches ignore letter case unless Match Case is ticked; it has no say in
  // hexadecimal mode, where bytes compare exactly.
  auto& matchCase = fixtures::Child<QCheckBox>(Window(), "MatchCase");
  EXPECT_FALSE(matchCase.isEnabled());
  // Switches the find box from bytes to text, the only mode in which Match Case is enabled.
  Action("Hex").trigger();
  ASSERT_TRUE(matchCase.isEnabled());
  type(find, "a");
  edit.GoToOffset(0);
  Action("Next").trigger();
  // Offset 0 holds an A as well, yet the match is at 1: Next starts behind the caret, so repeated
  // searches move on.
  EXPECT_EQ(edit.Document().SelectionStart(), 1) << "a finds A";
  matchCase.setChecked(true);
  // Counted beforehand because the Replace All above already left the same text; only one more
  // entry proves that this search failed.
  const std::size_t boxes = dialogs().Texts().size();
  Action("Next").trigger();
  EXPECT_EQ(dialogs().Texts().size(), boxes + 1) << "a no longer finds A";
  Action("Hex").trigger();
}

TEST_F(HexEditWindowTest, TheMonitorReadsTheBytesAtTheCaretInEachLengthAndOrder) {
  NewDocument({0x12, 0x34, 0x56, 0x78});
  auto& length = fixtures::Child<QToolButton>(Window(), "LengthBtn");
  auto& order = fixtures::Child<QToolButton>(Window(), "OrderBtn");
  QLineEdit& monitor = Box("MonitorEdit");
  // The image 12 34 56 78 read at offset 0. Intel order puts the low byte first, so 16 bits give
  // 0x3412 = 13330, and Motorola order gives 0x1234 = 4660. For 64 bits the four bytes past the
  // image's end count as zero: 0x78563412 in Intel order, 0x1234567800000000 in Motorola order.
  // The 32 and 64 bit rows add the same bits as a floating-point number; with two decimals the
  // tiny 32 bit Motorola value shows as 0.00.
  const struct {
    const char* length;
    const char* order;
    std::string text;
  } cases[] = {
      {"8 bits", "Intel", "18  18"},
      {"16 bits", "Intel", "13330  13330"},
      {"32 bits", "Intel", "2018915346  2018915346  17378244361449504001963252426735616.00"},
      {"64 bits", "Intel", "2018915346  2018915346  9.974767e-315"},
      {"8 bits", "Motorola", "18  18"},
      {"16 bits", "Motorola", "4660  4660"},
      {"32 bits", "Motorola", "305419896  305419896  0.00"},
      {"64 bits", "Motorola", "1311768464867721216  1311768464867721216  5.626347e-221"},
  };
  // A row sets nothing itself: it expects the state that the clicks of the rows before it have
  // reached, so rows can't be moved or run alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.length) + " " + c.order);
    EXPECT_EQ(length.text(), c.length);
    EXPECT_EQ(order.text(), c.order);
    EXPECT_EQ(monitor.text().toStdString(), c.text);
    length.click();
    // The length goes through its four values first, and the order flips when it comes round to 8
    // bits, which is the sequence of the table.
    if (length.text() == "8 bits") order.click();
  }
  order.click();  // back to Intel for the tests that follow
}

TEST_F(HexEditWindowTest, TheSettingsApplyToDocumentsOpenedAfterThemAndAreWrittenAtTheEnd) {
  const std::string section = std::string(kSettingsKey) + "\\HexEditor";
  settings().Write(Hive::CurrentUser, section, "BytePerLine", std::int64_t{16});
  // The fixture's window was made before the setting was stored, so a new one is needed to see it.
  window_ = std::make_unique<THexEditForm>(session(), main_, compare_);
  ASSERT_TRUE(Window().Open(""));
  EXPECT_EQ(Active().BytesPerLine(), 16);
  EXPECT_EQ(Active().MaxUndo(), 25);
  // Destroying the window stands for the program's end. The test never wrote UndoLimit, so finding
  // it afterwards shows that the window stores its values itself.
  window_.reset();
  auto stored = settings().Read(Hive::CurrentUser, section, "UndoLimit");
  ASSERT_TRUE(stored);
  // std::get throws if the value was stored as another type, so this checks the type along with
  // the number.
  EXPECT_EQ(std::get<std::int64_t>(*stored), 25);
  EXPECT_TRUE(settings().Read(Hive::CurrentUser, kSettingsKey, "HexWindow"));
}

TEST_F(HexEditWindowTest, AFileThatIsNoIntelHexOpensAsItsBytesAndAMissingOneIsNotOpened) {
  WriteAll(dir_.File("plain.hex"), "AB");
  // The extension asks for Intel HEX, but "AB" holds no record, so the file opens as two raw
  // bytes.
  ASSERT_TRUE(Window().OpenDocument(dir_.File("plain.hex")));
  EXPECT_EQ(Active().Document().DataSize(), 2);
  EXPECT_EQ(Active().Document().GetByte(0), 'A');
  EXPECT_FALSE(Window().OpenDocument(dir_.File("missing.bin")));
  EXPECT_EQ(Window().DocumentCount(), 1);
  // One text for two opens: the fallback to raw bytes is silent, and only the missing file is
  // reported.
  EXPECT_EQ(dialogs().Texts(), std::vector<std::string>{"I/O Error "});
}

// The focus as the control gets it when the user clicks into it.
void Focus(TXHexEdit& edit) {
  // Sent straight to the control, so its handler has run when sendEvent returns, and the test
  // doesn't depend on the desktop giving the window the focus.
  QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
  QCoreApplication::sendEvent(&edit, &in);
}

void Send(QWidget& window, QEvent::Type type) {
  QEvent event(type);
  QCoreApplication::sendEvent(&window, &event);
}

TEST_F(HexEditWindowTest, TheCompareWindowTakesTheDocumentsTheUserClicksAndForgetsThoseThatClose) {
  TXHexEdit& first = NewDocument({1, 2, 3, 4, 5});
  // Set directly, without a file on disk; it only gives the compare window a name to show. The
  // second document keeps its untitled name.
  first.Document().FileName = "first.bin";
  TXHexEdit& second = NewDocument({1, 9, 3});
  Action("CompareFiles").trigger();
  ASSERT_TRUE(compare_.isVisible());
  auto& field1 = fixtures::Child<QLabel>(compare_, "FileName1");
  auto& field2 = fixtures::Child<QLabel>(compare_, "FileName2");
  auto& button = fixtures::Child<QPushButton>(compare_, "CompareBtn");
  EXPECT_FALSE(button.isEnabled());

  // A click on a name field of the inactive window: the activation it brings comes first,
  // so the side still waits for the document clicked next.
  Send(compare_, QEvent::WindowDeactivate);
  QTest::mouseClick(&field1, Qt::LeftButton);
  Send(compare_, QEvent::WindowActivate);
  EXPECT_EQ(field1.text(), " Click a File");
  // The user leaves the compare window for a document. The focus that the document then gets is
  // what fills the waiting side.
  Send(compare_, QEvent::WindowDeactivate);
  Focus(first);
  EXPECT_EQ(field1.text(), "first.bin");
  EXPECT_FALSE(button.isEnabled());
  QTest::mouseClick(&field2, Qt::LeftButton);
  Send(compare_, QEvent::WindowActivate);
  Send(compare_, QEvent::WindowDeactivate);
  Focus(second);
  EXPECT_EQ(field2.text(), "Untitled2");
  EXPECT_EQ(compare_.Sides().Side(0), &first.Document()) << "side 1 stopped waiting at the activation";
  ASSERT_TRUE(button.isEnabled());
  QTest::mouseClick(&button, Qt::LeftButton);
  auto& list = fixtures::Child<QListWidget>(compare_, "ListBox1");
  ASSERT_EQ(list.count(), 1);
  // Offset 1 holds 02 in the first document and 09 in the second. The first has two bytes more,
  // but the bytes past the shorter end are not listed, so the count stays 1.
  EXPECT_EQ(list.item(0)->text(), "000001:    02     09");
  EXPECT_TRUE(list.isEnabled());
  EXPECT_EQ(fixtures::Child<QStatusBar>(compare_, "StatusBar1").currentMessage(), "Differences : 1");

  // The control with the focus is the program's current hex editor, until it goes.
  EXPECT_EQ(session().CurrentHexEditor, &second.Document());

  // The active document (the second) closes: its side is cleared.
  Action("Close").trigger();
  EXPECT_EQ(field2.text(), "");
  EXPECT_EQ(field1.text(), "first.bin");
  // Comparing needs both sides, so the button goes off although side 1 keeps its document.
  EXPECT_FALSE(button.isEnabled());
  EXPECT_TRUE(compare_.isVisible());
  EXPECT_TRUE(Action("CompareFiles").isEnabled());
  // The last one closes the compare window and disables its command.
  Action("Close").trigger();
  EXPECT_FALSE(compare_.isVisible());
  EXPECT_FALSE(Action("CompareFiles").isEnabled());
  EXPECT_EQ(compare_.Sides().Side(0), nullptr);
  EXPECT_EQ(session().CurrentHexEditor, nullptr);
}

TEST_F(HexEditWindowTest, MaximisedTheWindowTakesTheScreenBelowTheMainWindow) {
  main_.setGeometry(0, 0, 800, 40);
  main_.show();
  Window().showMaximized();
  // QRect's bottom() is the last row inside the rectangle, top + height - 1. A frame over rows 0
  // to 39 has bottom 39, and the free area starts at 40.
  const int below = main_.frameGeometry().bottom() + 1;
  // Geometry changes arrive through the event loop, so the test pumps until they settle. The
  // window ends up in its normal state with a computed size, because a truly maximised one would
  // cover the main window.
  ASSERT_TRUE(fixtures::PumpUntil([&] { return !Window().isMaximized() && Window().frameGeometry().top() == below; }))
      << Window().frameGeometry().top();
  const QRect screen = Window().screen()->availableGeometry();
  EXPECT_EQ(Window().frameGeometry().bottom(), screen.bottom());
  EXPECT_EQ(Window().frameGeometry().width(), screen.width());
  main_.hide();
}

TEST_F(HexEditWindowTest, OpenAsksThroughTheDialogsAndTheReadOnlyBoxMarksTheDocument) {
  WriteAll(dir_.File("image.bin"), "AB");
  // The last value is the dialog's read-only box as ticked by the user; it has to reach both the
  // control and the window's title.
  dialogs().AnswerFile(FileDialogAnswer{dir_.File("image.bin"), 1, true});
  Action("Open").trigger();
  ASSERT_EQ(dialogs().FileRequests().size(), 1u);
  EXPECT_TRUE(dialogs().FileRequests()[0].offerReadOnly);
  ASSERT_EQ(Window().DocumentCount(), 1);
  EXPECT_TRUE(Active().ReadOnly());
  EXPECT_EQ(Window().windowTitle().toStdString(), dir_.File("image.bin") + " - Read Only");
  Action("Open").trigger();  // cancelled
  EXPECT_EQ(Window().DocumentCount(), 1);

  // One insert mode for every document of the program.
  NewDocument({0});
  // The mode lives in the session, not in the document. The action's text names the mode in force,
  // so it reads "Insert" now and "Over" while bytes are overwritten.
  Action("Insert").trigger();
  EXPECT_TRUE(session().InsertMode);
  EXPECT_EQ(Action("Insert").text(), "Insert");
  Action("Insert").trigger();
  EXPECT_FALSE(session().InsertMode);
}

}  // namespace
}  // namespace tormix
