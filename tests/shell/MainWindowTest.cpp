/*
 * Runs the main window against three fake document windows, a settings registry and recorded
 * dialogs. The fixture builds the main window only when a test first asks for it, so settings,
 * ports and targets can be prepared beforehand, and Restart destroys it so that the next use is a
 * new start on the same settings. Menu items and buttons are found by object name and triggered
 * like a user's click. The fakes then tell which window got a file, was asked to close or lent its
 * commands to the menus.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QToolButton>

#include "ports/LptPins.h"
#include "session/SettingsKeys.h"
#include "session/WindowBounds.h"
#include "shell/HelpForm.h"
#include "shell/about.h"
#include "shell/FileFilter.h"
#include "shell/e2Main.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

// A working window as the main window sees it: what was opened into it, how often it was
// asked at close and what it answers, and the commands it has by name.
class FakeDocumentWindow : public QWidget, public DocumentWindow {
 public:
  // The actions are children of the window under their object names, which is how Command finds
  // them, and they are deleted with it. Each fake has its own naming: "Save" in one, "SaveAction"
  // in the others.
  FakeDocumentWindow(const char* componentName, std::initializer_list<const char*> commands) {
    setObjectName(componentName);
    for (const char* name : commands) {
      auto* action = new QAction(QString::fromLatin1(name), this);
      action->setObjectName(name);
    }
  }
  QWidget& Window() override { return *this; }
  bool OpenDocument(const std::string& fileName) override {
    opened.push_back(fileName);
    return true;
  }
  void NewDocument() override { opened.push_back("(new)"); }
  // Counts the question before answering, so a test can see that a window was asked even when
  // another one refused.
  bool CloseQuery() override {
    ++asked;
    return mayClose;
  }
  QAction* Command(const char* name) { return findChild<QAction*>(QString::fromLatin1(name)); }

  std::vector<std::string> opened;
  int asked = 0;
  bool mayClose = true;
};

// Finds a window that the test holds no pointer to, such as the help window; null when no
// top-level widget is of that type.
template <typename Window>
Window* FindTopLevel() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<Window*>(widget)) return window;
  }
  return nullptr;
}

const std::string kRecentKey = std::string(kSettingsKey) + "\\Recent File List";

class MainWindowTest : public fixtures::GuiTest {
 protected:
  MainWindowTest() {
    CalibratePorts();  // no warning comes up unless a test wants it
    targets_.images = &images_;
    targets_.recordings = &recordings_;
    targets_.scripts = &scripts_;
  }

  // Starts the program's main window on first use: construct, FormCreate, then WindowsCreated.
  // Item, Button and Menu come through here too, so any of them may be the call that starts it.
  // Whatever the start has to see must be set before.
  TMainForm& Main() {
    if (!main_) {
      main_ = std::make_unique<TMainForm>(session(), targets_);
      EXPECT_TRUE(main_->FormCreate());
      main_->WindowsCreated();
    }
    return *main_;
  }
  // The program's exit and its next start on the same settings.
  void Restart() { main_.reset(); }

  QAction& Item(const char* name) { return fixtures::Child<QAction>(Main(), name); }
  QToolButton& Button(const char* name) { return fixtures::Child<QToolButton>(Main(), name); }
  QMenu& Menu(const char* name) { return fixtures::Child<QMenu>(Main(), name); }
  // A missing value gives "<missing>", which keeps it apart from one that was stored empty. The
  // value has to be a string, or std::get throws.
  std::string Stored(const std::string& value) {
    auto stored = settings().Read(Hive::CurrentUser, kRecentKey, value);
    return stored ? std::get<std::string>(*stored) : "<missing>";
  }
  // The ampersands that mark keyboard shortcuts are removed, so titles compare as they are read.
  std::vector<std::string> MenuBarTitles() {
    std::vector<std::string> titles;
    for (QAction* menu : Main().menuBar()->actions()) titles.push_back(menu->text().remove('&').toStdString());
    return titles;
  }

  FakeDocumentWindow images_{"HexEditForm",
                             {"Save", "SaveAs", "Close", "Print", "Undo", "Redo", "Cut", "Copy", "Paste", "Delete",
                              "Prev", "Next"}};
  FakeDocumentWindow recordings_{"AnalyserForm",
                                 {"SaveAction", "SaveAsAction", "CloseAction", "RunAnalyserAction", "ZoomInAction",
                                  "ZoomOutAction", "LeftBtnModeAction"}};
  FakeDocumentWindow scripts_{"ScriptEditForm",
                              {"SaveAction", "SaveAsAction", "CloseAction", "PrintAction", "UndoAction",
                               "RedoAction", "CutAction", "CopyAction", "PasteAction", "DeleteAction", "RunAction",
                               "StopAction"}};
  MainWindowTargets targets_;
  // Declared last so that it is destroyed first, while the fake windows it works with still exist.
  std::unique_ptr<TMainForm> main_;
};

TEST_F(MainWindowTest, EveryMenuItemHasItsCaptionAndHintInItsPlace) {
  EXPECT_EQ(Main().windowTitle(), " Veltrano v2.3");
  EXPECT_EQ(MenuBarTitles(), (std::vector<std::string>{"File", "Tools", "Window", "Help"}));
  struct Expected {
    const char* menu;
    std::vector<std::pair<const char*, const char*>> items;  // caption, hint ("" for none)
  };
  const Expected menus[] = {
      {"FileMenu",
       {{"New", "New File"}, {"Open", "Open File"}, {"Save", ""}, {"Save As", ""}, {"Close", ""}, {"Print", ""},
        {"Exit", ""}}},
      {"ToolsMenu",
       {{"Hex-Dec Converter", ""}, {"Script Editor", ""}, {"Pulse Generator", ""}, {"Frequency Meter", ""},
        {"Power ON", ""}, {"Hardware Test", ""}, {"Com Port Monitor", ""}, {"Options", ""},
        {"Serial Programmer Update", ""}}},
      {"WindowMenu",
       {{"Programmer", "Show/Hide Programmer-Hex Editor"}, {"Analyser", "Show/Hide Analyser"},
        {"Messages", "Show/Hide Messages"}, {"Script Editor", "Show/Hide Script Editor"}}},
      {"HelpMenu", {{"Contents", ""}, {"About", ""}}},
  };
  for (const Expected& expected : menus) {
    SCOPED_TRACE(expected.menu);
    const QList<QAction*> items = Menu(expected.menu).actions();
    // Only the listed items are compared, from the top; a menu may hold more, as the File menu
    // does with its recent files.
    ASSERT_GE(items.size(), static_cast<qsizetype>(expected.items.size()));
    for (std::size_t i = 0; i < expected.items.size(); ++i) {
      EXPECT_EQ(items[static_cast<qsizetype>(i)]->text().toStdString(), expected.items[i].first);
      // An item listed without a hint is not checked for one.
      if (*expected.items[i].second) {
        EXPECT_EQ(items[static_cast<qsizetype>(i)]->statusTip().toStdString(), expected.items[i].second);
      }
    }
  }
  // Behind Exit: a separator and the four recent-file items, the last items of the menu.
  const QList<QAction*> file = Menu("FileMenu").actions();
  // Seven commands, one separator and four recent-file items make twelve.
  ASSERT_EQ(file.size(), 12);
  EXPECT_TRUE(file[7]->isSeparator());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(file[8 + i]->objectName(), QString("RecentFile%1").arg(i));
  for (const char* unbound : {"SaveItem", "SaveAsItem", "CloseItem", "PrintItem"}) {
    EXPECT_FALSE(Item(unbound).isEnabled()) << unbound << " before any window bound it";
  }
  EXPECT_TRUE(dialogs().Shown().empty());
}

TEST_F(MainWindowTest, TheMainWindowBoundsComeBackAndAValueOfAnotherSizeIsIgnored) {
  const QRect designed = Main().geometry();
  // The window keeps its own height in the request because the height is pinned; position and
  // width are what can change.
  Main().setGeometry(40, 30, 500, Main().height());
  const QRect placed = Main().geometry();
  Restart();
  const auto stored = ReadWindowBounds(settings(), "MainWindow");
  ASSERT_TRUE(stored);
  // Right and bottom are stored as left plus width and top plus height. QRect::right() would be
  // one less, so it is not used here.
  EXPECT_EQ(*stored, (WindowBounds{placed.left(), placed.top(), placed.left() + placed.width(),
                                   placed.top() + placed.height()}));
  EXPECT_EQ(Main().geometry(), placed);

  // The exit writes the bounds, so the twelve-byte value has to go in after it and before the next
  // start.
  Restart();
  RegistryBinary twelve(12, 0x10);
  settings().Write(Hive::CurrentUser, kSettingsKey, "MainWindow", twelve);
  // The window is started by hand here, and the Main() below returns this one instead of making
  // another.
  main_.reset(new TMainForm(session(), targets_));
  ASSERT_TRUE(main_->FormCreate());
  EXPECT_EQ(Main().geometry(), designed);
}

TEST_F(MainWindowTest, ItsHeightStaysPinnedToTheBars) {
  const int pinned = Main().PinnedHeight();
  EXPECT_EQ(Main().height(), pinned);
  EXPECT_EQ(Main().minimumHeight(), pinned);
  EXPECT_EQ(Main().maximumHeight(), pinned);
  const int width = Main().width() - 100;
  Main().resize(width, pinned + 120);
  // The taller size is taken back only once events have run, so they are pumped before the check.
  fixtures::PumpEvents();
  EXPECT_EQ(Main().size(), QSize(width, pinned));
  Main().resize(300, pinned - 20);
  EXPECT_EQ(Main().size(), QSize(300, pinned));
}

TEST_F(MainWindowTest, RecentFilesFollowTheirRules) {
  // Each new name goes to the front, so the list reads in the reverse of the order of adding.
  for (const char* name : {"a.bin", "b.hex", "c.ltf", "d.usc"}) Main().AddRecentFile(name);
  Main().AddRecentFile("b.hex");  // known: the order stays
  EXPECT_EQ(Main().RecentFiles().Names(), (std::vector<std::string>{"d.usc", "c.ltf", "b.hex", "a.bin"}));
  Main().AddRecentFile("e&f.s19");  // a fifth: the oldest goes
  EXPECT_EQ(Main().RecentFiles().Names(), (std::vector<std::string>{"e&f.s19", "d.usc", "c.ltf", "b.hex"}));
  // Qt takes a single & in an action's text as a shortcut mark, so it has to be doubled to be
  // seen.
  EXPECT_EQ(Item("RecentFile0").text(), "e&&f.s19") << "the name shows as it is, & included";
  EXPECT_TRUE(Item("RecentFile3").isVisible());

  Item("RecentFile0").trigger();
  // Item 2 is c.ltf, behind e&f.s19 and d.usc, so the two clicks must reach two different windows.
  Item("RecentFile2").trigger();
  EXPECT_EQ(images_.opened, (std::vector<std::string>{"e&f.s19"}));
  EXPECT_EQ(recordings_.opened, (std::vector<std::string>{"c.ltf"}));

  // The list is read back from the settings after an exit, which shows that both storing and
  // loading keep the order.
  Restart();
  EXPECT_EQ(Stored("File0"), "e&f.s19");
  EXPECT_EQ(Stored("File3"), "b.hex");
  EXPECT_EQ(Main().RecentFiles().Names(), (std::vector<std::string>{"e&f.s19", "d.usc", "c.ltf", "b.hex"}));
}

TEST_F(MainWindowTest, AGapInTheStoredListShowsOneItemAndIsWrittenAwayAtExit) {
  RegistrySection recent(settings(), Hive::CurrentUser, kRecentKey);
  recent.WriteString("File0", "");
  recent.WriteString("File1", "only.bin");
  recent.WriteString("File3", "stale.bin");
  // Overwritten with an empty string, so File3 exists but names no file, unlike File2, which was
  // not written at all.
  recent.WriteString("File3", "");
  EXPECT_EQ(Main().RecentFiles().Names(), (std::vector<std::string>{"only.bin"}));
  // A loaded name stays in the slot of its value: File1 fills RecentFile1, and slot 0 is hidden
  // although the list has an entry.
  EXPECT_FALSE(Item("RecentFile0").isVisible());
  EXPECT_TRUE(Item("RecentFile1").isVisible());
  EXPECT_EQ(Item("RecentFile1").text(), "only.bin");
  EXPECT_FALSE(Item("RecentFile2").isVisible());

  Restart();
  // All four written, empty beyond the list: the old File1 would come back as a second entry.
  EXPECT_EQ(Stored("File0"), "only.bin");
  for (const char* value : {"File1", "File2", "File3"}) EXPECT_EQ(Stored(value), "") << value;
  // This second start loads what the exit wrote and must again find one name.
  EXPECT_EQ(Main().RecentFiles().Names(), (std::vector<std::string>{"only.bin"}));
}

TEST_F(MainWindowTest, FilesGoToTheWindowOfTheirKind) {
  // The extension decides, whatever its case: ltf goes to the recordings and usc to the scripts.
  // Everything else, a name without extension included, goes to the images.
  const struct {
    const char* name;
    FakeDocumentWindow* window;
  } cases[] = {
      {"/data/RUN1.LTF", &recordings_}, {"/data/run2.ltf", &recordings_}, {"/data/image.s19", &images_},
      {"/data/notes.txt", &images_},    {"/data/blink.usc", &scripts_},   {"/data/chip", &images_},
  };
  for (const auto& c : cases) {
    Main().OpenFile(c.name);
    ASSERT_FALSE(c.window->opened.empty()) << c.name;
    EXPECT_EQ(c.window->opened.back(), c.name);
  }
  // The sum equals the number of cases, so no file was also opened in a second window.
  EXPECT_EQ(images_.opened.size() + recordings_.opened.size() + scripts_.opened.size(), std::size(cases));

  // Open runs its dialog first; a cancelled dialog opens nothing.
  dialogs().AnswerFile("");
  Item("OpenItem").trigger();
  EXPECT_EQ(images_.opened.size() + recordings_.opened.size() + scripts_.opened.size(), std::size(cases));
  ASSERT_FALSE(dialogs().FileRequests().empty());
  EXPECT_EQ(dialogs().FileRequests().back().caption, "Open");
  EXPECT_EQ(dialogs().FileRequests().back().filter, TMainForm::kOpenFilter);
  // The pattern "*.*" turns into "*", because Qt would otherwise leave out names without a dot;
  // the caption keeps its text.
  EXPECT_TRUE(QtFileFilter(TMainForm::kOpenFilter).startsWith("All Files (*.*) (*);;Binary File (*.bin) (*.bin);;"));
  // Qt separates patterns with spaces, so the semicolons of the list are replaced.
  EXPECT_TRUE(QtFileFilter(TMainForm::kOpenFilter).contains("Motorola S Format (*.s19;*.28;*.s37;*.mot) (*.s19 *.s28 *.s37 *.mot)"));
  dialogs().AnswerFile("/data/x.USC");
  Item("OpenItem").trigger();
  EXPECT_EQ(scripts_.opened.back(), "/data/x.USC");
}

TEST_F(MainWindowTest, TheCloseQueryAsksEveryWindowEvenAfterANo) {
  Main().show();
  images_.mayClose = false;
  EXPECT_FALSE(Main().close());
  EXPECT_TRUE(Main().isVisible());
  EXPECT_EQ(images_.asked, 1);
  EXPECT_EQ(recordings_.asked, 1);
  EXPECT_EQ(scripts_.asked, 1) << "asked although an earlier window said no";

  // Under a running operation the close waits for its end, and only then asks.
  images_.mayClose = true;
  // The claim stands for a running device operation; while it is held the exit may neither hide
  // the window nor ask anyone.
  ASSERT_TRUE(session().TryClaimHardware());
  Item("ExitItem").trigger();
  EXPECT_TRUE(Main().isVisible());
  EXPECT_EQ(scripts_.asked, 1);
  session().ReleaseHardware();
  // The close is retried from the event loop, so the test pumps until the window has gone.
  EXPECT_TRUE(fixtures::PumpUntil([&] { return !Main().isVisible(); }));
  // One question from the refused close and one after the release; the waiting itself added none.
  EXPECT_EQ(scripts_.asked, 2);
}

TEST_F(MainWindowTest, TheFileCommandsFollowTheActiveWindow) {
  // Looks the action up by position, because binding puts the window's own action into the menu in
  // place of the one before.
  const auto menuAt = [this](int index) { return Menu("FileMenu").actions()[index]; };
  // Before any window is active the edit buttons show the hex editor window's commands.
  EXPECT_EQ(Button("UndoButton").defaultAction(), images_.Command("Undo"));
  EXPECT_EQ(Button("NextButton").defaultAction(), images_.Command("Next"));
  EXPECT_EQ(Button("ZoomInButton").defaultAction(), recordings_.Command("ZoomInAction"));
  EXPECT_EQ(Button("ScriptStopButton").defaultAction(), scripts_.Command("StopAction"));

  Main().BindFileCommands(images_);
  EXPECT_EQ(menuAt(2), images_.Command("Save"));
  EXPECT_EQ(menuAt(3), images_.Command("SaveAs"));
  EXPECT_EQ(menuAt(4), images_.Command("Close"));
  EXPECT_EQ(menuAt(5), images_.Command("Print"));
  EXPECT_EQ(Button("SaveButton").defaultAction(), images_.Command("Save"));

  Main().BindFileCommands(recordings_);  // no print or edit commands of its own
  EXPECT_EQ(menuAt(2), recordings_.Command("SaveAction"));
  EXPECT_EQ(menuAt(4), recordings_.Command("CloseAction"));
  // Where the newly bound window lacks a command, the earlier binding stays, so Print and Undo
  // still belong to the images window.
  EXPECT_EQ(menuAt(5), images_.Command("Print"));
  EXPECT_EQ(Button("UndoButton").defaultAction(), images_.Command("Undo"));
  EXPECT_EQ(Button("SaveButton").defaultAction(), recordings_.Command("SaveAction"));

  Main().BindFileCommands(scripts_);
  EXPECT_EQ(menuAt(5), scripts_.Command("PrintAction"));
  EXPECT_EQ(Button("UndoButton").defaultAction(), scripts_.Command("UndoAction"));
  EXPECT_EQ(Button("RedoButton").defaultAction(), scripts_.Command("RedoAction"))
      << "Redo leaves the hidden hex document alone";
  // The scripts window has no Next, so this button keeps the images window's command.
  EXPECT_EQ(Button("NextButton").defaultAction(), images_.Command("Next"));

  scripts_.hide();  // hiding changes no binding
  EXPECT_EQ(menuAt(2), scripts_.Command("SaveAction"));
  // Bindings replace items and never add any: after three of them the menu still has its twelve.
  EXPECT_EQ(Menu("FileMenu").actions().size(), 12);
}

TEST_F(MainWindowTest, TheActiveWindowsMenusStandBeforeTools) {
  QMenu edit("Edit"), script("Script"), view("View");
  Main().MergeMenus({&edit, &script});
  EXPECT_EQ(MenuBarTitles(), (std::vector<std::string>{"File", "Edit", "Script", "Tools", "Window", "Help"}));
  // Each call replaces the menus of the one before, so Edit and Script must be gone and not stand
  // beside View.
  Main().MergeMenus({&view});
  EXPECT_EQ(MenuBarTitles(), (std::vector<std::string>{"File", "View", "Tools", "Window", "Help"}));
  Main().MergeMenus({});
  EXPECT_EQ(MenuBarTitles(), (std::vector<std::string>{"File", "Tools", "Window", "Help"}));
}

TEST_F(MainWindowTest, ThePowerCommandNamesWhatTheNextClickDoes) {
  EXPECT_EQ(Item("PowerItem").text(), "Power ON");
  Item("PowerItem").trigger();
  EXPECT_TRUE(IsPowerOn(session()));
  EXPECT_EQ(Item("PowerItem").text(), "Power OFF");

  // A device operation switches the supply too; the caption catches up when Tools opens.
  PowerOff(session());
  // The signal is sent by hand, which refreshes the caption without a menu popping up.
  emit Menu("ToolsMenu").aboutToShow();
  EXPECT_EQ(Item("PowerItem").text(), "Power ON");

  // Not under a running operation.
  ASSERT_TRUE(session().TryClaimHardware());
  // The click is refused with a beep and the supply stays off, since switching it would disturb
  // the operation that holds the hardware.
  Item("PowerItem").trigger();
  session().ReleaseHardware();
  EXPECT_FALSE(IsPowerOn(session()));
  EXPECT_EQ(dialogs().Beeps(), 1);

  // A supply already on at start-up.
  Restart();
  // The supply goes on while no main window exists; the Item call below then starts one, which has
  // to read the state it finds.
  PowerOn(session());
  EXPECT_EQ(Item("PowerItem").text(), "Power OFF");
}

TEST_F(MainWindowTest, TheCalibrationWarningComesWhenTimingOrAPortIsMissing) {
  const struct {
    const char* name;
    // Spoils one field of otherwise good settings, so each case shows that this field alone brings
    // the warning.
    void (*spoil)(PortSettings&);
  } cases[] = {
      {"no delay", [](PortSettings& p) { p.Delay = 0; }},
      {"no sample period", [](PortSettings& p) { p.CycleTime = 0; }},
      {"no printer port", [](PortSettings& p) { p.PrinterPortAddress = 0; }},
      {"no serial port", [](PortSettings& p) { p.ComPortAddress = 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PortSettings good = session().portSettings;
    c.spoil(session().portSettings);
    // Warnings of the case before are dropped, so exactly one may be recorded after the start.
    dialogs().Clear();
    Restart();
    // Starting the window is enough to raise the warning; no command is triggered.
    Main();
    ASSERT_EQ(dialogs().Shown().size(), 1u);
    EXPECT_EQ(dialogs().Shown()[0].text,
              "You have to calibrate programmer and analyser!\rGo to Tools/Options/Programmer and click AutoCalibrate "
              "button\ror enter properly values manual. See Help for more Informaion.");
    EXPECT_EQ(dialogs().Shown()[0].caption, "Warning");
    // Put back so that the next case does not start with two faults.
    session().portSettings = good;
  }
}

TEST_F(MainWindowTest, TheWindowCommandsShowAndHide) {
  // Set before the first Item call, because that call constructs the main window from targets_.
  targets_.messages = &MessageForm();
  Item("MessagesItem").trigger();
  EXPECT_TRUE(MessageForm().isVisible());
  Item("MessagesItem").trigger();
  EXPECT_FALSE(MessageForm().isVisible());
  Item("ProgrammerItem").trigger();
  EXPECT_TRUE(images_.isVisible());
  Item("ScriptEditorItem").trigger();  // Tools > Script Editor only shows
  // A second click on the Tools item must leave the window up, where the item in the Window menu
  // hides it again.
  Item("ScriptEditorItem").trigger();
  EXPECT_TRUE(scripts_.isVisible());
  Item("ScriptEditorWindowItem").trigger();
  EXPECT_FALSE(scripts_.isVisible());
}

TEST_F(MainWindowTest, HelpOpensTheProgramsOwnHelpFile) {
  session().ProgramDirectory = TORMIX_PROGRAM_DIR;
  Item("ContentsItem").trigger();
  auto* help = FindTopLevel<THelpForm>();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(fixtures::Child<QTextBrowser>(*help, "HelpBrowser").toPlainText().contains("The main window"));

  // A program directory without the help file leads to a message that names the full path tried.
  fixtures::TempDirectory empty;
  session().ProgramDirectory = empty.Path().string();
  Item("ContentsItem").trigger();
  ASSERT_EQ(dialogs().Texts().size(), 1u);
  EXPECT_EQ(dialogs().Texts()[0], "Cannot open the help file " + empty.File("tormix23.html"));

  // Installed, the program lies in bin/ and its help file in share/tormix/ of the prefix.
  fixtures::TempDirectory prefix;
  std::filesystem::create_directories(prefix.Path() / "bin");
  std::filesystem::create_directories(prefix.Path() / "lib" / "tormix");
  std::filesystem::create_directories(prefix.Path() / "share" / "tormix");
  std::filesystem::copy_file(std::string(TORMIX_PROGRAM_DIR) + "/tormix23.html", prefix.File("share/tormix/tormix23.html"));
  // Hidden first, so that its being visible again can only come from the last command.
  help->hide();
  session().ProgramDirectory = prefix.File("bin");
  Item("ContentsItem").trigger();
  // Still the one message from the empty directory, so the lookup in share/tormix succeeded.
  EXPECT_EQ(dialogs().Texts().size(), 1u);
  EXPECT_TRUE(help->isVisible());
}

TEST_F(MainWindowTest, TheAboutBoxShowsTheBuiltVersion) {
  EXPECT_EQ(VersionLine({2, 3, 4, 5}), "Version 2.3 Build 4.5");
  std::string title, version, caption;
  // Armed before the trigger, which returns only when the modal box has closed. The texts are
  // copied out while the box still exists, and closing it here lets the test go on.
  fixtures::WhenModalShows([&](QWidget& box) {
    caption = box.windowTitle().toStdString();
    title = fixtures::Child<QLabel>(box, "ProductLabel").text().toStdString();
    version = fixtures::Child<QLabel>(box, "VersionLabel").text().toStdString();
    box.close();
  });
  Item("AboutItem").trigger();
  EXPECT_EQ(caption, "About");
  EXPECT_EQ(title, "Veltrano");
  EXPECT_EQ(version, VersionLine(OwnVersion()));
  // rfind with position 0 can match only at the very start, so this checks the prefix and leaves
  // the build numbers free.
  EXPECT_EQ(version.rfind("Version 2.3 Build ", 0), 0u) << version;
}

}  // namespace
}  // namespace tormix
