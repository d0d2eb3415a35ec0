// The analyser window on the offscreen platform, on a bench whose analyser adapter plays a
// random read of a 24C02: pages, commands, the run dialog, files and settings.
#include "analyser/ui/AnalyserForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "analyser/LtfFile.h"
#include "analyser/ui/Analyser.h"
#include "analyser/ui/ChangeSampleForm.h"
#include "analyser/ui/PropertiesForm.h"
#include "analyser/ui/MonitorListView.h"
#include "analyser/ui/RunAnlForm.h"
#include "session/SettingsKeys.h"
#include "session/WindowBounds.h"
#include "shell/QtUiThread.h"
#include "shell/e2Main.h"
#include "tests/analyser/BusTrace.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

// The window's subkey of the program's settings, read directly by the settings test.
const std::string kSection = std::string(kSettingsKey) + "\\Analyser";

// One window on a simulated bench, built only when a test first asks for it. Tests can therefore
// put settings in place beforehand, or drop the window and have a second one start from what the
// first one stored.
class AnalyserWindowTest : public fixtures::GuiTest {
 protected:
  // The profile text says what the bench plays and has to reach GuiTest's constructor, so a test
  // wanting another source derives a fixture of its own.
  explicit AnalyserWindowTest(const std::string& profile = "source = i2c\n") : GuiTest(profile) {
    session().DirectPortAccess = true;
    session().portSettings.CycleTime = 1000;
  }
  // Members are destroyed in reverse order, which would remove dir_ while the window still
  // existed; here the window goes first, with everything it refers to still alive.
  ~AnalyserWindowTest() override { window_.reset(); }

  // The first call after construction or Restart builds the window. The main window's targets hold
  // a plain pointer to it, so that is set anew each time, as is the run dialog.
  TAnalyserForm& Window() {
    if (!window_) {
      window_ = std::make_unique<TAnalyserForm>(session(), main_);
      targets_.recordings = window_.get();
      window_->SetRunForm(&runForm_);
    }
    return *window_;
  }
  // The program's exit and its next start on the same settings.
  void Restart() { window_.reset(); }

  QAction& Action(const char* name) { return Window().Action(name); }
  // Throws instead of handing out a null reference, so a missing page fails the test with a
  // message rather than bringing down the test program.
  TanlForm& Active() {
    TanlForm* page = Window().ActiveAnlForm();
    if (!page) throw std::logic_error("no active page");
    return *page;
  }
  // The run dialog as the user works it: Run, then the dialog's button.
  void RunFromTheDialog() {
    // The click is arranged first because the action brings up the dialog as a modal one. A failed
    // ASSERT in this helper leaves only the helper; the calling test goes on.
    fixtures::WhenModalShows([](QWidget& modal) { fixtures::Child<QPushButton>(modal, "RunBtn").click(); });
    Action("RunAnalyserAction").trigger();
    ASSERT_TRUE(fixtures::PumpUntil([this] { return !Window().Capturing(); }));
  }
  // Choosing the entry and pressing the button are separate steps, as for the user: the decoder
  // runs on the button.
  void RunMonitor(TanlForm& page, const char* entry) {
    fixtures::ChooseEntry(fixtures::Child<QComboBox>(page, "SelectDeviceBox"), QString::fromLatin1(entry));
    fixtures::Child<QPushButton>(page, "RunButton").click();
  }
  // Reads the list's model, that is what the user sees, and not the monitor's own lines.
  std::vector<std::string> Lines(TanlForm& page) {
    std::vector<std::string> lines;
    const QAbstractItemModel& model = *page.ListBox1().model();
    for (int row = 0; row < model.rowCount(); ++row) lines.push_back(model.index(row, 0).data().toString().toStdString());
    return lines;
  }
  std::string WindowCaption() { return Window().windowTitle().toStdString(); }
  // The event goes straight to the control and is handled before the call returns, so a test can
  // check the result on its next line.
  static void MoveMouse(TAnalyser& control, int x) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 50), control.mapToGlobal(QPointF(x, 50)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&control, &move);
  }
  static std::string Panel(const QWidget& bar, const char* name) {
    return fixtures::Child<QLabel>(bar, name).text().toStdString();
  }

  // The order matters: main_ takes targets_, and the window takes main_ and is given runForm_, so
  // window_ comes after all of them.
  QtUiThread ui_{session()};
  MainWindowTargets targets_;
  TMainForm main_{session(), targets_};
  TRunAnlForm runForm_{session()};
  std::unique_ptr<TAnalyserForm> window_;
  // The names the save dialogs started with.
  std::vector<std::string> Asked() {
    // One entry for each file dialog so far, oldest first; an untitled page's dialog starts with
    // an empty name.
    std::vector<std::string> names;
    for (const FileDialogRequest& request : dialogs().FileRequests()) names.push_back(request.fileName);
    return names;
  }
  fixtures::TempDirectory dir_;
};

TEST_F(AnalyserWindowTest, RunWithNoPageCapturesIntoANewUntitledPageWhoseMonitorDecodesIt) {
  // No page is open yet, so the run has to make one to put its events in.
  RunFromTheDialog();
  ASSERT_EQ(Window().PageCount(), 1);
  TanlForm& page = Active();
  EXPECT_EQ(page.windowTitle(), "Untitled1");
  EXPECT_GT(page.Events().SampleCount(), 10u);
  EXPECT_EQ(page.Events().CycleTime, 1000u);
  // A capture is unsaved work, so its page counts as modified from the start.
  EXPECT_EQ(WindowCaption(), "Untitled1 - Modified");
  for (const char* name : {"CloseAction", "SaveAction", "SaveAsAction", "ZoomInAction", "ZoomOutAction"}) {
    EXPECT_TRUE(Action(name).isEnabled()) << name;
  }
  // Both the port and the dialog must be given up once the capture ends, or the second run below
  // could not start.
  EXPECT_FALSE(session().HardwareBusy());
  EXPECT_FALSE(runForm_.isVisible());

  RunMonitor(page, "I2C Protocol");
  // The random read the bench plays; the open item at the end is the decoder's own.
  EXPECT_EQ(Lines(page), (std::vector<std::string>{"00000   Start      A0  Ack ", "00001   Addr      10  Ack ",
                                                    "00002   Start      A1  Ack ", "00003   Read     5A  ",
                                                    "00004   Read     00  "}));

  // A second run captures into the same page; the boxes the user left are kept.
  fixtures::WhenModalShows([](QWidget& modal) {
    // Here the dialog needs more than the click, so RunFromTheDialog does not serve. InputTicked
    // counts from 0, which makes Input4 number 3.
    fixtures::Child<QCheckBox>(modal, "Input4Box").setChecked(false);
    fixtures::Child<QPushButton>(modal, "RunBtn").click();
  });
  Action("RunAnalyserAction").trigger();
  ASSERT_TRUE(fixtures::PumpUntil([this] { return !Window().Capturing(); }));
  // With a page active the run replaces that page's events instead of opening Untitled2.
  EXPECT_EQ(Window().PageCount(), 1);
  EXPECT_FALSE(session().runAnalyserForm.InputTicked(3));
  EXPECT_TRUE(session().runAnalyserForm.InputTicked(0));
}

// A capture that nothing but the Stop Button ends: the source plays on, the button is never
// pressed on its own.
class AnalyserStopButtonTest : public AnalyserWindowTest {
 protected:
  AnalyserStopButtonTest() : AnalyserWindowTest("source = clock\nstop-button = never\n") {}
};

TEST_F(AnalyserStopButtonTest, TheRunDialogsButtonPressesTheBenchsStopButtonDuringTheRun) {
  Window();
  // Filled while the dialog is up and checked after the run, since the label tells of the capture
  // only while it lasts.
  std::string during;
  fixtures::WhenModalShows([&](QWidget& modal) {
    auto& button = fixtures::Child<QPushButton>(modal, "RunBtn");
    // The same button has two tasks: the first click starts the capture, and once its text has
    // changed the second one ends it.
    button.click();
    // The window keeps painting while the worker captures; the button now stops it.
    ASSERT_TRUE(fixtures::PumpUntil([&] { return button.text() == "Push STOP Button to Exit"; }));
    during = fixtures::Child<QLabel>(modal, "StatusLabel").text().toStdString();
    EXPECT_TRUE(session().HardwareBusy());
    // Pressed only after the new text was seen; nothing else in this profile would end the
    // capture.
    button.click();
  });
  Action("RunAnalyserAction").trigger();
  ASSERT_TRUE(fixtures::PumpUntil([this] { return !Window().Capturing(); }));
  EXPECT_EQ(during, " Analyser Running...");
  EXPECT_GT(Active().Events().SampleCount(), 100u);
  // The default buffer holds 64000 and one slot is the run in progress, so a full buffer would
  // give 63999 events.
  EXPECT_LT(Active().Events().SampleCount(), 64000u - 1) << "the press, not a full buffer, ended it";
  EXPECT_FALSE(session().HardwareBusy());
}

TEST_F(AnalyserWindowTest, TheLeftButtonModeCyclesAndShowsItself) {
  Window();
  EXPECT_EQ(session().LeftButtonMode, LeftButtonAction::ZoomWindow);
  const LeftButtonAction expected[] = {LeftButtonAction::Measure, LeftButtonAction::Select, LeftButtonAction::ZoomWindow};
  const char* checked[] = {"MeasureAction", "SelectAction", "ZoomWindowAction"};
  // From ZoomWindow the button steps to Measure, then Select, then round to ZoomWindow again; each
  // step must also tick the matching menu action.
  for (int i = 0; i < 3; ++i) {
    Action("LeftBtnModeAction").trigger();
    EXPECT_EQ(session().LeftButtonMode, expected[i]);
    EXPECT_TRUE(Action(checked[i]).isChecked()) << checked[i];
  }
  // Choosing a mode directly gives the same state as cycling to it, and the button's hint still
  // names all three modes.
  Action("SelectAction").trigger();
  EXPECT_EQ(session().LeftButtonMode, LeftButtonAction::Select);
  EXPECT_EQ(Action("LeftBtnModeAction").toolTip(), "Zoom/Measure/Select");
}

TEST_F(AnalyserWindowTest, TheMonitorListSelectsTheEventsOfTheLineClickedAndADoubleClickGoesThere) {
  fixtures::BusTrace trace("i2c", false);
  // A start, three acknowledged bytes and a stop. Its decoding makes five lines, which the row
  // count further down relies on.
  trace.Add("S A0+ 10+ 55+ P");
  const std::string file = dir_.File("write.ltf");
  ASSERT_TRUE(WriteLtf(trace.Build(), file));
  ASSERT_TRUE(Window().OpenRecording(file));
  TanlForm& page = Active();
  Window().resize(900, 400);
  RunMonitor(page, "I2C Protocol");
  TMonitorListView& list = page.ListBox1();
  const AnalyserView& view = page.Analyser1().View();
  // Two zooms leave a quarter of the recording in view; with all of it in view, Go to Selection
  // would have nowhere to move.
  Action("ZoomInAction").trigger();
  Action("ZoomInAction").trigger();
  for (int line = 0; line < 4; ++line) {
    SCOPED_TRACE(line);
    // The expected range comes from the monitor itself: what is tested is that a click on the list
    // carries it to the view, not how the decoder finds it.
    const EventRange expected = *page.Monitor().LineSelection(static_cast<std::size_t>(line), page.Events());
    const QModelIndex index = list.model()->index(line, 0);
    list.setCurrentIndex(index);
    EXPECT_TRUE(view.Selected());
    EXPECT_EQ(view.SelStart(), expected.first);
    EXPECT_EQ(view.SelEnd(), expected.last);
    emit list.doubleClicked(index);
    // Go to Selection, as far as the view stays inside the recording.
    const std::int64_t before = view.EventTime(std::max<std::int64_t>(std::int64_t{expected.first} - 1, 0));
    // Going to a selection starts the view where the event before it ends. Near the end of the
    // recording the start is held at the total time less the view's width, hence the smaller of
    // the two.
    EXPECT_EQ(view.ViewStart(), std::min(before, view.TotalTime() - view.ViewWidth()));
  }
  // The keyboard moves to another line and selects it.
  list.setFocus();
  QTest::keyClick(&list, Qt::Key_Up);
  EXPECT_EQ(view.SelEnd(), page.Monitor().LineSelection(2, page.Events())->last);

  // "Save" writes the lines; a failed write shows the general error box.
  const std::string saved = dir_.File("lines.txt");
  // Answers are queued before the command that asks for them.
  dialogs().AnswerFile(saved);
  fixtures::Child<QAction>(list, "SaveListItem").trigger();
  std::ifstream text(saved);
  std::string first;
  std::getline(text, first);
  EXPECT_EQ(first, "00000   Start      A0  Ack ");
  dialogs().AnswerFile(dir_.File("no-such-folder/lines.txt"));
  fixtures::Child<QAction>(list, "SaveListItem").trigger();
  // One box in all: the successful save before it showed nothing.
  ASSERT_EQ(dialogs().Shown().size(), 1u);
  EXPECT_EQ(dialogs().Shown()[0].caption, "General Error");

  // A script's line selects nothing; "Clear List" empties the list.
  Window().AddListLine("from a script");
  // Five decoded lines and the script's one, whose row is therefore 5. It is kept in the monitor's
  // lines as well as in the list.
  ASSERT_EQ(list.model()->rowCount(), 6);
  EXPECT_EQ(Lines(page).back(), "from a script");
  EXPECT_EQ(page.Monitor().Lines().back(), "from a script");
  // The selection left by the earlier lines is dropped first; otherwise the check could not tell
  // it from one made by the script's line.
  page.Analyser1().Deselect();
  list.setCurrentIndex(list.model()->index(5, 0));
  EXPECT_FALSE(view.Selected());
  fixtures::Child<QAction>(list, "ClearListItem").trigger();
  EXPECT_EQ(list.model()->rowCount(), 0);
}

TEST_F(AnalyserWindowTest, TheCloseQuestionKeepsAPageWhoseSaveDidNotHappen) {
  Window().NewDocument();  // the New File dialog's "Analyser"
  TanlForm& page = Active();
  // Flagged by hand: a new page has no changes, and only a modified one brings up the question.
  page.Events().SetModified(true);
  // Yes, then the name dialog cancelled: the page stays, and the program may not close.
  dialogs().Answer(DialogButton::Yes);
  // No file name was queued, which the test dialogs treat as a cancelled name dialog. The Yes
  // alone must not count as a save.
  EXPECT_FALSE(Window().ClosePage(page));
  EXPECT_EQ(Window().PageCount(), 1);
  EXPECT_EQ(Asked(), std::vector<std::string>{""}) << "an untitled page asks for a name";
  dialogs().Answer(DialogButton::Yes);
  EXPECT_FALSE(Window().CloseQuery());
  ASSERT_EQ(dialogs().Shown().size(), 2u);
  const MessageBoxRequest& question = dialogs().Shown()[0];
  EXPECT_EQ(question.text, "Save changes to Untitled1?");
  EXPECT_EQ(question.icon, DialogIcon::Warning);
  EXPECT_EQ(question.buttons, (std::vector<DialogButton>{DialogButton::Yes, DialogButton::No, DialogButton::Cancel}));

  // Yes onto an existing file whose overwrite is refused: still nothing lost.
  const std::string existing = dir_.File("kept.ltf");
  std::ofstream(existing) << "old";
  // The answers are used in this order: Yes to saving, then the file name, then No to overwriting.
  // The file's three bytes must still be there afterwards.
  dialogs().AnswerFile(existing);
  dialogs().Answer(DialogButton::Yes);
  dialogs().Answer(DialogButton::No);
  EXPECT_FALSE(Window().CloseQuery());
  EXPECT_EQ(std::filesystem::file_size(existing), 3u);

  // Cancel stops the program from closing, while No lets it close and gives up the changes.
  dialogs().Answer(DialogButton::Cancel);
  EXPECT_FALSE(Window().CloseQuery());
  dialogs().Answer(DialogButton::No);
  EXPECT_TRUE(Window().CloseQuery());
  EXPECT_EQ(Window().PageCount(), 1) << "the question alone closes nothing";
}

TEST_F(AnalyserWindowTest, TheCaptionShowsModifiedUntilTheSaveAndSaveAsOntoAFileRefusedKeepsTheName) {
  RunFromTheDialog();
  TanlForm& page = Active();
  EXPECT_EQ(WindowCaption(), "Untitled1 - Modified");
  const std::string first = dir_.File("first.ltf");
  dialogs().AnswerFile(first);
  // The page is untitled, so Save has to ask for a name. Afterwards the window's caption shows the
  // full path and the page's title only the bare name.
  Action("SaveAction").trigger();
  EXPECT_EQ(WindowCaption(), first);
  EXPECT_EQ(page.windowTitle(), "first");
  EXPECT_EQ(main_.RecentFiles().Names(), std::vector<std::string>{first});
  const auto size = std::filesystem::file_size(first);
  // The file is a header of 256 bytes and eight bytes for each event: 100 events would make 1056
  // bytes.
  EXPECT_EQ(size, 256 + 8 * page.Events().SampleCount());

  // Save As starts from the current name; onto an existing file answered No nothing is
  // written and the name stays.
  const std::string other = dir_.File("other.ltf");
  std::ofstream(other) << "other";
  dialogs().AnswerFile(other);
  dialogs().Answer(DialogButton::No);
  // Set again after the save, so that the caption below can show that the refused Save As left the
  // changes unsaved.
  page.Events().SetModified(true);
  Action("SaveAsAction").trigger();
  EXPECT_EQ(Asked().back(), first);
  EXPECT_EQ(dialogs().Texts().back(), "File Exists. Overwrite?");
  EXPECT_EQ(std::filesystem::file_size(other), 5u);
  EXPECT_EQ(page.Events().FileName, first);
  EXPECT_EQ(WindowCaption(), first + " - Modified");
  EXPECT_EQ(main_.RecentFiles().Names(), std::vector<std::string>{first}) << "only a saved name goes to the list";

  // A cancelled name for an untitled page writes nothing and says so by its result.
  TanlForm& second = *Window().NewPage();
  // Again no name is queued, so the dialog counts as cancelled.
  EXPECT_FALSE(Window().Save(second, false));
  EXPECT_TRUE(IsUntitledName(second.Events().FileName));
}

TEST_F(AnalyserWindowTest, SettingsWrittenAtExitAreReadAtTheNextStart) {
  // Absent, the defaults are written; an "AnalyserWindow" of another size is ignored (a
  // rectangle with four bytes more, which would place the window if it were read).
  RegistryBinary longer = EncodeWindowBounds({10, 20, 610, 320});
  // The bytes themselves are a valid position with four more behind them, so only a check of the
  // length can turn the value down.
  longer.resize(longer.size() + 4);
  settings().Write(Hive::CurrentUser, kSettingsKey, TAnalyserForm::kWindowValue, longer);
  const QRect designed = Window().geometry();
  // The size the window is designed with, not the 600 by 300 of the stored rectangle.
  EXPECT_EQ(designed.size(), QSize(900, 420));
  EXPECT_EQ(Window().SizeBuffer(), 64000u);
  EXPECT_EQ(Window().SplitterPos(), 200);
  // Smaller than the 101 events of the bench's read, so the capture below shows it.
  Window().SetSizeBuffer(20);
  Window().setGeometry(40, 50, 700, 300);
  // Destroying the window is what writes its settings; no save is asked for.
  Restart();
  RegistrySection section(settings(), Hive::CurrentUser, kSection);
  // The fallback of 0 differs from both expected values, so a setting that was never written fails
  // here. The splitter was not moved, and its default is stored all the same.
  EXPECT_EQ(section.ReadInteger("SizeBuffer", 0), 20);
  EXPECT_EQ(section.ReadInteger("SplitterPos", 0), 200);
  // Makes sure the new place differs from the designed one; if they were equal, finding it again
  // after the restart would prove nothing.
  EXPECT_NE(designed, QRect(40, 50, 700, 300));

  // This call builds the second window, which has only the stored settings to go by.
  EXPECT_EQ(Window().SizeBuffer(), 20u);
  EXPECT_EQ(Window().geometry(), QRect(40, 50, 700, 300));
  // The next capture takes it: the buffer fills (one slot is the run in progress).
  RunFromTheDialog();
  // A buffer of 20 less the slot of the run in progress gives 19 events.
  EXPECT_EQ(Active().Events().SampleCount(), 19u);
}

TEST_F(AnalyserWindowTest, AfterTheLastPageClosedNoActionActsOnAFreedPage) {
  TanlForm* first = Window().NewPage();
  TanlForm* second = Window().NewPage();
  EXPECT_EQ(Window().ActiveAnlForm(), second);
  Action("CloseAction").trigger();
  // Neither page was modified, so both close without a question.
  EXPECT_EQ(Window().ActiveAnlForm(), first) << "the next page becomes active";
  Action("CloseAction").trigger();
  EXPECT_EQ(Window().PageCount(), 0);
  EXPECT_EQ(Window().ActiveAnlForm(), nullptr);
  EXPECT_EQ(Window().ActiveRecording(), nullptr);
  EXPECT_EQ(WindowCaption(), "Analyser");
  for (const char* name : {"CloseAction", "SaveAction", "SaveAsAction", "ZoomInAction", "ZoomOutAction"}) {
    EXPECT_FALSE(Action(name).isEnabled()) << name;
  }
  fixtures::PumpEvents();  // the pages are gone for good
  // Direct children only: the window's own actions, not those belonging to the widgets inside it.
  // Each one is triggered by hand, whatever the menus would allow.
  for (QAction* action : Window().findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QString name = action->objectName();
    if (name == "NewAction" || name.startsWith("Run")) continue;  // these make a page
    SCOPED_TRACE(name.toStdString());
    action->trigger();
  }
  for (QAction* item : Window().PopupMenu().actions()) item->trigger();
  // A script may still write lines when no page is left; they go nowhere and must not open a page.
  Window().AddListLine("nowhere");
  Window().ClearList();
  EXPECT_EQ(Window().PageCount(), 0);
  // No action may bring up a message either, such as an error or a question about a page that is
  // gone.
  EXPECT_TRUE(dialogs().Shown().empty());
}

TEST_F(AnalyserWindowTest, ABrokenFileOpensAsAnUntitledEmptyPageAndAGoodOneRunsItsStoredMonitor) {
  fixtures::BusTrace trace("i2c", false);
  trace.Add("S A0+ 10+ 55+ P");
  Recording recording = trace.Build();
  // The id stored in the file is what picks the monitor when the file is opened.
  recording.SetDeviceId("i2cnpro");
  const std::string good = dir_.File("bus.LTF");
  ASSERT_TRUE(WriteLtf(recording, good));
  const std::string broken = dir_.File("broken.ltf");
  // A hundred bytes are fewer than the 256 of the header, so the file cannot be read as a
  // recording.
  std::ofstream(broken) << std::string(100, 'x');

  // The result is false, yet a page is left behind: empty, untitled and with the default cycle
  // time and input names, never bearing the broken file's name.
  EXPECT_FALSE(Window().OpenRecording(broken));
  EXPECT_EQ(dialogs().Texts(), std::vector<std::string>{"I/O Error"});
  ASSERT_EQ(Window().PageCount(), 1);
  EXPECT_EQ(Active().Events().FileName, "Untitled1");
  EXPECT_EQ(Active().Events().CycleTime, 1000u);
  EXPECT_EQ(Active().Events().InputName(3), "Input4");
  dialogs().AnswerFile(dir_.File("saved.ltf"));
  // Once saved, the page no longer counts as an untouched one, and the file opened next gets a
  // page of its own.
  Active().Events().SetModified(true);
  EXPECT_TRUE(Window().Save(Active(), false)) << "an untitled page asks for its name";
  EXPECT_EQ(Asked().size(), 1u);

  main_.OpenFile(good);  // the main window routes ".LTF" here
  ASSERT_EQ(Window().PageCount(), 2);
  TanlForm& page = Active();
  EXPECT_EQ(page.windowTitle(), "bus");
  EXPECT_EQ(WindowCaption(), good);
  EXPECT_EQ(fixtures::Child<QComboBox>(page, "SelectDeviceBox").currentText(), "I2C Protocol");
  // The decoder ran as part of opening, without its button being pressed, and that did not mark
  // the recording as modified.
  EXPECT_EQ(Lines(page).size(), 5u);
  EXPECT_FALSE(page.Events().Modified());
}

TEST_F(AnalyserWindowTest, AFloatingPageShowsItsOwnStatusBarAndTheMouseGoesToTheRightOne) {
  RunFromTheDialog();
  Window().resize(900, 400);
  Window().show();
  TanlForm& page = Active();
  TAnalyser& control = page.Analyser1();
  // The control gets its width from the layout, which needs events to run; the positions below are
  // taken from that width.
  ASSERT_TRUE(fixtures::PumpUntil([&] { return control.width() > 100; }));
  // isVisibleTo asks whether the bar would show if the page did, so the answer does not depend on
  // the state of the page itself.
  EXPECT_FALSE(page.StatusBar1().isVisibleTo(&page));
  MoveMouse(control, 0);
  const QStatusBar& own = *Window().statusBar();
  EXPECT_EQ(Panel(own, "TimePanel"), "0.000ns");
  EXPECT_EQ(Panel(own, "IndexPanel"), "0");

  // Once it floats, the page is a window of its own and reports the mouse in its own bar, and the
  // main one keeps the last values it had.
  page.setFloating(true);
  EXPECT_TRUE(page.StatusBar1().isVisibleTo(&page));
  MoveMouse(control, control.width() / 2);
  EXPECT_NE(Panel(page.StatusBar1(), "TimePanel"), "");
  EXPECT_NE(Panel(page.StatusBar1(), "IndexPanel"), "0");
  EXPECT_EQ(Panel(own, "TimePanel"), "0.000ns") << "the window's stays as it was";

  page.setFloating(false);
  EXPECT_FALSE(page.StatusBar1().isVisibleTo(&page));
}

TEST_F(AnalyserWindowTest, ActivationBindsTheMainWindowsFileCommandsToThisWindow) {
  Window().NewPage();
  QEvent activate(QEvent::WindowActivate);
  // The activation is sent as an event, so the test does not depend on which window the platform
  // holds to be active.
  QApplication::sendEvent(&Window(), &activate);
  QMenu& file = fixtures::Child<QMenu>(main_, "FileMenu");
  for (const char* name : {"SaveAction", "SaveAsAction", "CloseAction"}) {
    // The menu holds this window's very actions, not copies, so their enabled state is right there
    // too.
    EXPECT_TRUE(file.actions().contains(&Action(name))) << name;
  }
  std::vector<std::string> menus;
  for (QAction* menu : main_.menuBar()->actions()) menus.push_back(menu->text().toStdString());
  // The window's Edit, View and Analyser menus stand between the main window's File and Tools.
  EXPECT_EQ(menus, (std::vector<std::string>{"&File", "Edit", "View", "Analyser", "&Tools", "&Window", "&Help"}));

  // Another window bound them; a floating page's activation is this window's again.
  QWidget scripts;
  scripts.setObjectName("ScriptEditForm");
  auto* save = new QAction("Save", &scripts);
  save->setObjectName("SaveAction");
  main_.BindFileCommands(scripts);
  EXPECT_FALSE(file.actions().contains(&Action("SaveAction")));
  Active().setFloating(true);
  // The event goes to the page, not to the window, and must have the same effect.
  QApplication::sendEvent(&Active(), &activate);
  EXPECT_TRUE(file.actions().contains(&Action("SaveAction")));
  Active().setFloating(false);

  // Closing through the main window's item closes this window's page.
  Active().Events().SetModified(false);
  // The close is triggered through the File menu's own entry. The loop walks over the list that
  // actions() returned, so it is not disturbed if the menu changes meanwhile.
  for (QAction* item : file.actions()) {
    if (item == &Action("CloseAction")) item->trigger();
  }
  EXPECT_EQ(Window().PageCount(), 0);
}

TEST_F(AnalyserWindowTest, TheArrowKeysActOnAFocusedControlOnceAndLeaveTheListItsOwn) {
  RunFromTheDialog();
  Window().show();
  TanlForm& page = Active();
  const AnalyserView& view = page.Analyser1().View();
  const std::int64_t whole = view.ViewWidth();
  QTest::keyClick(&page.Analyser1(), Qt::Key_Up);
  // Up is both the control's own key and the shortcut of Zoom In. Were both to act on one press,
  // the width would be a quarter and not a half.
  EXPECT_EQ(view.ViewWidth(), whole / 2);
  QTest::keyClick(&page.ListBox1(), Qt::Key_Up);
  QTest::keyClick(&page.ListBox1(), Qt::Key_Down);
  // In the list the arrows only move from line to line; the view must not zoom along with them.
  EXPECT_EQ(view.ViewWidth(), whole / 2);
  EXPECT_EQ(Action("ZoomInAction").shortcut(), QKeySequence(Qt::Key_Up)) << "the menus still show the key";
}

TEST_F(AnalyserWindowTest, TheWindowsShortcutsWorkInItAndInItsFloatingPages) {
  RunFromTheDialog();
  Window().show();
  TanlForm& page = Active();
  TAnalyser& control = page.Analyser1();
  const AnalyserView& view = control.View();
  // Made once and used in both rounds; event 0 is chosen so that going to it always means a view
  // start of 0.
  control.Select(0, 0);
  for (bool floating : {false, true}) {
    SCOPED_TRACE(floating);
    page.setFloating(floating);
    // While docked this is the analyser window, and while floating the page itself, so the
    // shortcut has to work in both.
    QWidget& window = *control.window();
    window.activateWindow();
    // Qt delivers shortcuts to the active window, so the key must wait until this one is.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    control.setFocus();
    // Without the zoom the whole recording is in view and GoToEnd could not move away from 0.
    control.ZoomIn();
    control.GoToEnd();
    ASSERT_GT(view.ViewStart(), 0);
    QTest::keyClick(&control, Qt::Key_S, Qt::ControlModifier);  // Go to Selection
    EXPECT_EQ(view.ViewStart(), 0);
  }
}

TEST_F(AnalyserWindowTest, ThePopupsChangeSampleUsesTheProgramsDialogOnTheEventUnderTheMouse) {
  TanlPropForm properties;
  TChangeSampleForm changeSample;
  Window().SetDialogs(&properties, &changeSample, nullptr);
  fixtures::BusTrace trace("i2c", false);
  trace.Add("S A0+ P");
  const std::string file = dir_.File("short.ltf");
  ASSERT_TRUE(WriteLtf(trace.Build(), file));
  ASSERT_TRUE(Window().OpenRecording(file));
  Window().resize(900, 400);
  Window().show();
  TanlForm& page = Active();
  TAnalyser& control = page.Analyser1();
  ASSERT_TRUE(fixtures::PumpUntil([&] { return control.width() > 100; }));
  // Sent as a right click would send it. The position in the request sets the event under the
  // mouse, which is read back just below.
  emit control.customContextMenuRequested(QPoint(control.width() / 2, 50));
  const auto event = static_cast<std::uint32_t>(control.View().MouseIndex());
  ASSERT_GT(event, 0u);
  // The menu is put away before its item is triggered by hand, so it does not stay open over the
  // dialog.
  Window().PopupMenu().hide();
  const std::uint8_t before = page.Events().SampleValues()[event];
  fixtures::WhenModalShows([&](QWidget& modal) {
    // The very dialog handed over in SetDialogs must come up, not one the control makes for
    // itself.
    EXPECT_EQ(&modal, &changeSample);
    auto& box = fixtures::Child<QCheckBox>(modal, "Input3Box");
    box.setChecked(!box.isChecked());
    static_cast<QDialog&>(modal).accept();
  });
  fixtures::Child<QAction>(Window().PopupMenu(), "ChangeSampleItem").trigger();
  // The box was flipped, not set, so whatever the event held before, just Input3's bit 0x20
  // changes.
  EXPECT_EQ(page.Events().SampleValues()[event], before ^ 0x20);
  EXPECT_EQ(WindowCaption(), file + " - Modified");
}

TEST_F(AnalyserWindowTest, ThePageWithTheFocusIsTheActiveOne) {
  Window().show();
  TanlForm* first = Window().NewPage();
  TanlForm* second = Window().NewPage();
  ASSERT_EQ(Window().ActiveAnlForm(), second);
  first->raise();
  // Raising the page is not what counts; the focus inside it, here on its list, makes it active.
  first->ListBox1().setFocus(Qt::MouseFocusReason);
  fixtures::PumpEvents();
  EXPECT_EQ(Window().ActiveAnlForm(), first);
  EXPECT_EQ(Window().ActiveRecording(), first->Shared());
  // A tab chosen: its control takes the focus, so its page is the active one.
  emit Window().tabifiedDockWidgetActivated(second);
  fixtures::PumpEvents();
  EXPECT_EQ(Window().ActiveAnlForm(), second);
  // The focus goes to the page's control, so the arrow keys work at once after a change of tab.
  EXPECT_TRUE(second->Analyser1().hasFocus());
}

TEST_F(AnalyserWindowTest, AFloatingPagesCloseButtonAsksFirst) {
  Window().show();
  TanlForm* page = Window().NewPage();
  page->setFloating(true);
  page->Events().SetModified(true);
  dialogs().Answer(DialogButton::Cancel);
  // The same path as the title bar's button: the page asks before it goes, and Cancel keeps it.
  page->close();
  EXPECT_EQ(Window().PageCount(), 1);
  EXPECT_EQ(dialogs().Texts(), std::vector<std::string>{"Save changes to Untitled1?"});
  // A new page docks in the window, not beside the floating one.
  TanlForm* docked = Window().NewPage();
  EXPECT_FALSE(docked->isFloating());
  // The place of a new page does not follow the active page, which is floating at this moment.
  EXPECT_EQ(Window().dockWidgetArea(docked), Qt::TopDockWidgetArea);
  dialogs().Answer(DialogButton::No);
  // Still modified, so the question comes again. No drops the changes and the page, and the docked
  // one becomes active.
  page->close();
  EXPECT_EQ(Window().PageCount(), 1);
  EXPECT_EQ(Window().ActiveAnlForm(), docked);
}

}  // namespace
}  // namespace tormix
