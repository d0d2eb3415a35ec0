/*
 * Tests the status window that accompanies a device operation. RunOperation() plays the operation:
 * StatusBegin opens the window, StatusStep reports each location, ProcessMessages lets timers and
 * clicks in, BreakFlag carries a cancel back to the loop, and StatusFinish shows the result before
 * the supply goes off. Two timers belong to the window: RefreshTimer limits how often steps are
 * drawn, and HideTimer takes the window away after the result. Tests that need finer control call
 * StatusBegin and StatusStep themselves and end with StatusFinish, except the error test, where
 * Guarded has to clean up.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdint>
#include <functional>
#include <string>

#include "session/HardwareBusy.h"
#include "platform/PlatformFault.h"
#include "ports/LptPins.h"
#include "shell/GeneralError.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

using namespace std::chrono_literals;

// Filled in by RunOperation(). The two power-off fields are taken after PowerOff(), so they show
// whether the result was already on the screen by then.
struct OperationRun {
  std::uint32_t locations = 0;  // how many the loop went through
  bool cancelled = false;
  // What the user saw when the supply went off: the window up, showing the result.
  bool windowUpAtPowerOff = false;
  std::string textAtPowerOff;
};

// Both windows are built in the constructor, so a test can look up their children and visibility
// before any operation has started.
class StatusWindowTest : public fixtures::GuiTest {
 protected:
  StatusWindowTest() {
    session().portSettings.PrinterPortAddress = 0x378;
    session().portSettings.Delay = 500'000;
    StatusForm();
    MessageForm();
  }

  QLabel& StatusLabel() { return fixtures::Child<QLabel>(StatusForm(), "StatusLabel"); }
  QString StatusText() { return StatusLabel().text(); }

  // A device operation as a family module runs it: the hardware claimed and the supply
  // on, the status window opened, then for every location one access, a step, the event
  // pump and the break poll; the result, and the supply off. `transfer` says whether a
  // location went through; `errors` are reported with the result.
  OperationRun RunOperation(OperationCode code, std::uint32_t first, std::uint32_t last,
                            const std::function<bool(std::uint32_t)>& transfer, std::uint32_t errors = 0) {
    OperationRun run;
    // Holds the claim until the function returns, and so beyond PowerOff() on the normal path.
    HardwareBusyScope hardware(session());
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(hardware.Claimed());
    // A flag left set by an earlier cancelled run would end this one after its first location.
    session().BreakFlag.Clear();
    PowerOn(session());
    session().Status().StatusBegin(code, "24C02", first, last);
    QElapsedTimer wall;
    wall.start();
    bool success = true;
    // The end is tested in the body, after the work, so a range of one location, such as 0 to 0,
    // still runs once. Leaving at a >= last before the increment also keeps a range that ends at
    // the highest 32-bit value from wrapping round to 0.
    for (std::uint32_t a = first;; ++a) {
      // Touches the port ahead of the transfer, so even a transfer that does nothing has had a
      // hardware access before it.
      ToggleOutput1(session());
      success = transfer(a);
      // A failed location is counted too: a transfer that fails at 0x20 in a run from 0 gives 33
      // locations.
      ++run.locations;
      session().Status().StatusStep(a);
      // Clicks, keys and timer ticks arrive here, between two locations. The break flag is polled
      // right after, so a cancel takes effect before the next access.
      session().ProcessMessages();
      if (!success || session().BreakFlag.IsSet() || a >= last) break;
      // Stops a run whose cancel never arrives, so the test fails instead of hanging on a huge
      // range.
      if (wall.elapsed() > 10'000) {
        ADD_FAILURE() << "the operation ran on for ten seconds";
        break;
      }
    }
    run.cancelled = session().BreakFlag.IsSet();
    // The result has to be shown before PowerOff(); the fields recorded after it depend on this
    // order.
    session().Status().StatusFinish(success, run.cancelled, errors);
    PowerOff(session());
    run.windowUpAtPowerOff = StatusForm().isVisible();
    run.textAtPowerOff = StatusText().toStdString();
    return run;
  }

  // Ends with the output cleared, so successive locations start from the same state.
  static void ToggleOutput1(Session& s) {
    SetOutput1(s);
    ClearOutput1(s);
  }
};

TEST_F(StatusWindowTest, WindowIsUpAndCentredBeforeTheFirstAccess) {
  std::uint64_t accessesWhenShown = 0;
  bool exposedWhenShown = false;
  // The first access of the loop asks whether the window is on the screen yet.
  RunOperation(OperationCode::Reading, 0, 0, [&](std::uint32_t) {
    exposedWhenShown = StatusForm().windowHandle() && StatusForm().windowHandle()->isExposed();
    accessesWhenShown = bench().pc().Bus().AccessCount();
    return true;
  });
  EXPECT_TRUE(exposedWhenShown);
  // Shows that the bus had really been used by then, so the exposure was not observed ahead of the
  // hardware work.
  EXPECT_GT(accessesWhenShown, 0u);

  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint offCentre = StatusForm().frameGeometry().center() - screen.center();
  // Leaves room for rounding when sizes are odd: one pixel off in each direction adds up to 2.
  EXPECT_LE(offCentre.manhattanLength(), 2);
  EXPECT_EQ(StatusForm().objectName(), "e2StatusForm");
  EXPECT_TRUE(StatusForm().windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(StatusWindowTest, CancelEscAndCloseStopARunningOperation) {
  // Three ways for a user to stop, each expected to end in the same result. The window manager's
  // close is refused, hence the false from close(): it counts as a cancel, and the window stays up
  // to show the outcome.
  const std::vector<std::pair<const char*, std::function<void(Te2StatusForm&)>>> users{
      {"click", [](Te2StatusForm& form) {
         QTest::mouseClick(&fixtures::Child<QPushButton>(form, "CancelBtn"), Qt::LeftButton);
       }},
      // Esc where the focus is, on Cancel, reaches the window.
      {"Esc", [](Te2StatusForm& form) {
         QTest::keyClick(&fixtures::Child<QPushButton>(form, "CancelBtn"), Qt::Key_Escape);
       }},
      {"window manager's close", [](Te2StatusForm& form) { EXPECT_FALSE(form.close()); }},
  };
  for (const auto& [how, cancel] : users) {
    SCOPED_TRACE(how);
    // The log is compared as a whole below, so lines from the previous way of cancelling must be
    // gone.
    session().Messages().Clear();
    QString textAtCancel;
    // The user reacts a while into the operation, after several refresh ticks.
    QTimer::singleShot(350ms, [&, cancel = cancel] {
      textAtCancel = StatusText();
      cancel(StatusForm());
    });
    const OperationRun run =
        RunOperation(OperationCode::Programming, 0, 0xFFFFFFF, [](std::uint32_t) { return true; });

    EXPECT_TRUE(run.cancelled);
    EXPECT_LT(run.locations, 0xFFFFFFFu);
    // The refresh timer reached the window between locations: progress was drawn.
    EXPECT_TRUE(textAtCancel.startsWith(" Programming... ")) << textAtCancel.toStdString();
    EXPECT_TRUE(run.windowUpAtPowerOff);
    EXPECT_EQ(run.textAtPowerOff, " Programming... User Break");
    EXPECT_FALSE(IsPowerOn(session()));
    EXPECT_EQ(session().Messages().Lines(),
              std::vector<std::string>{"Programming: User Break  Device: 24C02 Range: 0 - FFFFFFF"});
    EXPECT_FALSE(MessageForm().isVisible());
  }
}

TEST_F(StatusWindowTest, OnlyAFailedOperationBringsUpTheMessageWindow) {
  struct Case {
    const char* what;
    std::function<bool(std::uint32_t)> transfer;
    std::uint32_t errors;
    bool cancel;
    bool shows;
  };
  // The last two cases fail in different ways: one transfer returns false at 0x20, while the other
  // succeeds throughout but reports 3 errors with the result. Either must bring up the message
  // window.
  const std::vector<Case> cases{
      {"success", [](std::uint32_t) { return true; }, 0, false, false},
      {"user break", [](std::uint32_t) { return true; }, 0, true, false},
      {"no acknowledge", [](std::uint32_t a) { return a < 0x20; }, 0, false, true},
      {"verify differences", [](std::uint32_t) { return true; }, 3, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the last case would pass on the window that the case before it had brought up.
    MessageForm().hide();
    auto transfer = c.transfer;
    if (c.cancel) {
      // Cancels from inside location 0x40, well within the range up to 0xFF, so the stop does not
      // depend on timing.
      transfer = [this](std::uint32_t a) {
        if (a == 0x40) session().Status().Cancel();
        return true;
      };
    }
    RunOperation(OperationCode::Reading, 0, 0xFF, transfer, c.errors);
    EXPECT_EQ(MessageForm().isVisible(), c.shows);
    if (c.shows) {
      const auto& list = fixtures::Child<QListWidget>(MessageForm(), "MessageList");
      EXPECT_EQ(list.currentRow(), list.count() - 1) << "the result line is selected";
    }
  }
}

TEST_F(StatusWindowTest, StepsAreDrawnOnlyAfterARefreshTick) {
  auto& timer = fixtures::Child<QTimer>(StatusForm(), "RefreshTimer");
  EXPECT_EQ(timer.interval(), 100);
  EXPECT_FALSE(timer.isActive());

  session().Status().StatusBegin(OperationCode::Reading, "24C02", 0, 0xFF);
  EXPECT_TRUE(timer.isActive());
  session().Status().StatusStep(0x41);
  EXPECT_EQ(StatusText(), " Reading...") << "no tick yet since the window opened";

  // Steps keep coming; the timer's tick lets the next one through.
  std::uint32_t offset = 0x42;
  // The condition itself sends a step at each check, because a tick alone draws nothing: it merely
  // allows the next step through. The loop ends with the first step that changes the text.
  EXPECT_TRUE(fixtures::PumpUntil([&] {
    session().Status().StatusStep(offset++);
    return StatusText() != " Reading...";
  }));
  const QString drawn = StatusText();
  EXPECT_TRUE(drawn.startsWith(" Reading... ")) << drawn.toStdString();
  // The drawn offset is at least 0x42, which is 66 of 255 or about a quarter of the range, so the
  // bar must have left 0.
  EXPECT_GT(fixtures::Child<QProgressBar>(StatusForm(), "ProgressBar").value(), 0);
  // Steps right after a drawn one wait for the next tick.
  session().Status().StatusStep(0xFE);
  EXPECT_EQ(StatusText(), drawn);

  session().Status().StatusFinish(true, false, 0);
  EXPECT_FALSE(timer.isActive()) << "the timer runs only while an operation shows";
}

TEST_F(StatusWindowTest, ResultStaysTwoSecondsWithoutHoldingUpTheEventLoop) {
  auto& hideTimer = fixtures::Child<QTimer>(StatusForm(), "HideTimer");
  EXPECT_EQ(hideTimer.interval(), 2000);

  QElapsedTimer sinceBegin;
  // Started before the operation, so the measured time covers the run as well as the two seconds
  // of the result.
  sinceBegin.start();
  RunOperation(OperationCode::Erasing, 0, 0x7F, [](std::uint32_t) { return true; });
  EXPECT_TRUE(StatusForm().isVisible());
  EXPECT_EQ(StatusText(), " Erasing... Success");
  EXPECT_FALSE(fixtures::Child<QPushButton>(StatusForm(), "CancelBtn").isEnabled());
  EXPECT_TRUE(hideTimer.isActive());

  // The program goes on meanwhile.
  bool otherWorkRan = false;
  // A zero timer fires as soon as the event loop turns. If showing the result blocked the loop,
  // this would not run while the window is still up.
  QTimer::singleShot(0, [&] { otherWorkRan = true; });
  EXPECT_TRUE(fixtures::PumpUntil([&] { return otherWorkRan; }));
  EXPECT_TRUE(StatusForm().isVisible());
  // The limit of 5 s leaves a slow machine some slack beyond the 2 s of the hide timer.
  EXPECT_TRUE(fixtures::PumpUntil([&] { return !StatusForm().isVisible(); }, 5s));
  EXPECT_GE(sinceBegin.elapsed(), 2000);
}

TEST_F(StatusWindowTest, ANewOperationKeepsTheWindowUp) {
  RunOperation(OperationCode::Reading, 0, 0xF, [](std::uint32_t) { return true; });
  session().Status().StatusBegin(OperationCode::Verifying, "24C02", 0, 0xF);
  // The hide timer of the first result is still pending when the second operation begins. Left
  // running, it would take the window away in the middle of that operation.
  EXPECT_FALSE(fixtures::Child<QTimer>(StatusForm(), "HideTimer").isActive());
  EXPECT_TRUE(fixtures::Child<QPushButton>(StatusForm(), "CancelBtn").isEnabled());
  EXPECT_EQ(StatusText(), " Verifying...");
  session().Status().StatusFinish(true, false, 0);
}

TEST_F(StatusWindowTest, EmulationOffersTheStopButtonInsteadOfCancel) {
  session().Status().StatusBegin(OperationCode::Emulating, "24C02", 0, 0xFF);
  auto& pushLabel = fixtures::Child<QLabel>(StatusForm(), "PushButtonLabel");
  EXPECT_TRUE(pushLabel.isVisible());
  EXPECT_EQ(pushLabel.text(), "Push button to stop");
  EXPECT_FALSE(fixtures::Child<QPushButton>(StatusForm(), "CancelBtn").isVisible());
  EXPECT_EQ(fixtures::Child<QLabel>(StatusForm(), "DeviceLabel").text(), "24C02");
  EXPECT_EQ(fixtures::Child<QLabel>(StatusForm(), "RangeLabel").text(), "0 - FF");
  session().Status().StatusFinish(true, false, 0);

  // The same window serves the next operation, so what emulation changed must be undone: the label
  // goes and Cancel returns.
  session().Status().StatusBegin(OperationCode::Reading, "93C46", 0, 0x7F);
  EXPECT_FALSE(pushLabel.isVisible());
  EXPECT_TRUE(fixtures::Child<QPushButton>(StatusForm(), "CancelBtn").isVisible());
  session().Status().StatusFinish(true, false, 0);
}

TEST_F(StatusWindowTest, AnErrorEndingAnOperationIsShownAndLeavesNoPanelBehind) {
  QPushButton readBtn;
  // Throws between StatusBegin and StatusFinish, so the operation is never finished in the normal
  // way. Guarded has to catch the error, show it and end the operation, since Qt does not support
  // exceptions passing through its signal delivery.
  QObject::connect(&readBtn, &QPushButton::clicked, &readBtn, Guarded(session(), [this] {
                     session().Status().StatusBegin(OperationCode::Reading, "24C02", 0, 0xFF);
                     throw PlatformFault("Port 378 is not granted to the program");
                   }));
  readBtn.click();  // returns: nothing unwinds into the event loop

  ASSERT_EQ(dialogs().Shown().size(), 1u);
  EXPECT_EQ(dialogs().Shown()[0].caption, "General Error");
  EXPECT_EQ(dialogs().Shown()[0].icon, DialogIcon::Error);
  EXPECT_EQ(dialogs().Shown()[0].text, "Port 378 is not granted to the program");
  EXPECT_FALSE(StatusForm().OperationRunning());
  EXPECT_FALSE(session().Status().State().visible);

  // Any error, with or without the signal's arguments.
  QPushButton openBtn;
  // clicked carries a bool, which this handler takes and the one above leaves out; Guarded has to
  // fit both.
  QObject::connect(&openBtn, &QPushButton::clicked, &openBtn,
                   Guarded(session(), [](bool) { throw std::out_of_range("not a hexadecimal number"); }));
  // Drops the first error's dialog, so the comparison sees the second one alone.
  dialogs().Clear();
  openBtn.click();
  EXPECT_EQ(dialogs().Texts(), (std::vector<std::string>{"not a hexadecimal number"}));
}

}  // namespace
}  // namespace tormix
