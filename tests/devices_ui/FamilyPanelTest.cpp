/*
 * Drives the generic family panel with real clicks and key strokes while a script stands in for
 * the device. A click goes from the widget through the panel binding to the family module, which
 * asks the script for its transfers; the outcome comes back through the panel model, the status
 * window and the message list. A test sets the script before the click, because the click returns
 * when the operation is over. Anything that has to happen during an operation is therefore queued
 * on the event loop from within the script.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "devices/eeprom/e2BasePanel.h"
#include "devices/ui/PanelView.h"
#include "platform/PlatformFault.h"
#include "ports/LptPins.h"
#include "tests/support/ScriptedFamily.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

using namespace std::chrono_literals;

// A serial-EEPROM family with a scripted Transfer, shown in the generic panel as the
// programmer shows a real one.
class FamilyPanelTest : public fixtures::GuiTest {
 protected:
  // The panel is already bound to the model when this body runs, so what choosing the device
  // changes in the model has to reach the widgets as a change, not as their initial state.
  FamilyPanelTest() {
    session().portSettings.PrinterPortAddress = 0x378;
    StatusForm();
    MessageForm();
    family_.HexEdit = &image_;
    Choose("24C02");
    panel_.resize(260, 420);
    panel_.show();
    fixtures::PumpEvents();
  }

  // Returns nothing because ASSERT needs a void function. A failed look-up leaves just this
  // helper: the test itself goes on with the device chosen before.
  void Choose(const char* device) {
    const std::optional<DeviceRow> row = FindRowByName(device);
    ASSERT_TRUE(row) << device;
    family_.SetDevice(*row);
  }
  QPushButton& Button(const char* name) { return fixtures::Child<QPushButton>(panel_, name); }
  QLineEdit& Edit(const char* name) { return fixtures::Child<QLineEdit>(panel_, name); }
  void Click(const char* button) { QTest::mouseClick(&Button(button), Qt::LeftButton); }
  QString StatusText() { return fixtures::Child<QLabel>(StatusForm(), "StatusLabel").text(); }

  HexDocument image_;
  // Has to be declared before the panel, which is built from its model and binding and must be
  // destroyed first.
  fixtures::ScriptedFamily family_{session()};
  TPanelView panel_{session(), family_.Panel, BindE2BasePanel(family_)};
};

TEST_F(FamilyPanelTest, ShowsTheModelsControlsAndFollowsItsChanges) {
  EXPECT_EQ(panel_.objectName().toStdString(), family_.Panel.Name());
  for (const auto& [name, caption] : {std::pair{"ReadBtn", "Read"}, {"ProgramBtn", "Program"}, {"VerifyBtn", "Verify"},
                                      {"BlankCheckBtn", "Blank Check"}, {"EraseBtn", "Erase All"}}) {
    EXPECT_EQ(Button(name).text(), caption);
  }
  EXPECT_TRUE(Button("ReadBtn").isVisible());
  EXPECT_TRUE(Button("EraseBtn").isHidden()) << "a 24C02 has no erase command";
  EXPECT_EQ(fixtures::Child<QLabel>(panel_, "StartLabel").text(), "Start");
  // The buddy link is what lets a label's shortcut move the focus to its field.
  EXPECT_EQ(fixtures::Child<QLabel>(panel_, "StartLabel").buddy(), &Edit("StartEdit"));
  EXPECT_EQ(fixtures::Child<QLabel>(panel_, "EndLabel").text(), "End");
  // Fixed pitch: every character of the range fields is as wide as any other.
  const QFontMetrics digits = Edit("StartEdit").fontMetrics();
  EXPECT_EQ(digits.horizontalAdvance(QStringLiteral("1111")), digits.horizontalAdvance(QStringLiteral("MMMM")));
  EXPECT_TRUE(Edit("RegisterEdit").isHidden());
  EXPECT_TRUE(Button("ClearProtectBtn").isHidden());

  // A family shows its status register; what the module then writes into the field is
  // shown, and is no user's edit.
  family_.Panel.SetVisible("RegisterLabel", true);
  // From here the changes are made in the model alone; the widgets are not touched and must follow
  // by themselves.
  family_.Panel.SetVisible("RegisterEdit", true);
  family_.Panel.SetVisible("ReadStatusBtn", true);
  family_.Panel.SetEnabled("ProgramBtn", false);
  EXPECT_TRUE(Edit("RegisterEdit").isVisible());
  EXPECT_FALSE(Button("ProgramBtn").isEnabled());
  EXPECT_EQ(fixtures::Child<QLabel>(panel_, "RegisterLabel").text(), "Status Register");
  // Command S answers A5; other commands succeed and leave the word as it was.
  family_.script = [](char command, std::uint16_t& word, std::uint32_t) {
    if (command == 'S') word = 0xA5;
    return true;
  };
  // A refused edit beeps, so an unchanged count after the click shows that the module's own write
  // was not treated as typing.
  const int beeps = dialogs().Beeps();
  Click("ReadStatusBtn");
  EXPECT_EQ(family_.calls, std::vector<std::string>{"S 0"});
  EXPECT_EQ(Edit("RegisterEdit").text(), "A5");
  EXPECT_EQ(dialogs().Beeps(), beeps);
}

TEST_F(FamilyPanelTest, CancelInTheStatusWindowStopsAnOperationStartedFromItsButton) {
  // With 65536 addresses the read is long enough to be interrupted well before its end.
  Choose("24C512");
  int beepsWhileRunning = -1;
  QString startWhileRunning;
  // Some way into the operation, the user tries to change the range and then clicks Cancel.
  auto user = [&] {
    // The counter runs on for the whole test, so the beeps are measured as a difference: two
    // refused keys, 4 and 0, give 2.
    const int beeps = dialogs().Beeps();
    Edit("StartEdit").selectAll();
    QTest::keyClicks(&Edit("StartEdit"), QStringLiteral("40"));
    beepsWhileRunning = dialogs().Beeps() - beeps;
    startWhileRunning = Edit("StartEdit").text();
    QTest::mouseClick(&fixtures::Child<QPushButton>(StatusForm(), "CancelBtn"), Qt::LeftButton);
  };
  family_.script = [&](char, std::uint16_t& word, std::uint32_t address) {
    word = 0xFF;
    // The zero timer defers the user's actions until the operation next lets events through, so
    // they do not run inside a transfer. The panel as context drops the call if the panel is gone.
    if (address == 0x100) QTimer::singleShot(0, &panel_, user);
    return true;
  };
  Click("ReadBtn");

  EXPECT_EQ(StatusText(), " Reading... User Break");
  // More than one transfer shows that the read had begun, fewer than 65536 that Cancel cut it
  // short.
  EXPECT_GT(family_.calls.size(), 1u);
  EXPECT_LT(family_.calls.size(), 65536u);
  EXPECT_EQ(beepsWhileRunning, 2);
  EXPECT_EQ(startWhileRunning, "0");
  EXPECT_EQ(family_.StartAddress, 0);
  EXPECT_FALSE(IsPowerOn(session()));
  EXPECT_EQ(session().Messages().Lines().back(), "Reading: User Break  Device: 24C512 Range: 0 - FFFF");
  // A break by the user is no failure, so the message window stays down.
  EXPECT_FALSE(MessageForm().isVisible());
}

TEST_F(FamilyPanelTest, OnlyAFailedOperationBringsUpTheMessageWindow) {
  struct Case {
    const char* what;
    const char* button;
    fixtures::ScriptedFamily::Script script;
    const char* status;
    bool shows;
  };
  // The failing read acknowledges addresses 0 to 1F and refuses 20. The verify gets 5A at
  // addresses 3 and 7, which is where its count of 2 comes from. The blank check reads FF, the
  // erased state, everywhere.
  const Case cases[] = {
      {"read", "ReadBtn", nullptr, " Reading... Success", false},
      {"read without acknowledge", "ReadBtn", [](char, std::uint16_t&, std::uint32_t a) { return a < 0x20; },
       " Reading... Errors Found", true},
      {"verify with differences", "VerifyBtn",
       [](char, std::uint16_t& word, std::uint32_t a) {
         word = a == 3 || a == 7 ? 0x5A : 0x00;
         return true;
       },
       " Verifying... 2 Errors Found", true},
      {"blank device", "BlankCheckBtn",
       [](char, std::uint16_t& word, std::uint32_t) {
         word = 0xFF;
         return true;
       },
       " Blank Checking... Success", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one window: the verify case leaves it open, and without this the blank check
    // after it would seem to have raised it.
    MessageForm().hide();
    family_.script = c.script;
    Click(c.button);
    EXPECT_EQ(StatusText(), c.status);
    EXPECT_EQ(MessageForm().isVisible(), c.shows);
    if (c.shows) {
      const auto& list = fixtures::Child<QListWidget>(MessageForm(), "MessageList");
      EXPECT_EQ(list.currentRow(), list.count() - 1) << "the result line is selected";
    }
  }
}

TEST_F(FamilyPanelTest, AFaultDuringAnOperationReachesTheGeneralErrorBox) {
  family_.script = [](char, std::uint16_t&, std::uint32_t address) -> bool {
    // Addresses 0 to 3 succeed first, so the fault strikes with the operation under way and the
    // power and the busy claim to be given back.
    if (address == 4) throw PlatformFault("Port 378 is not granted to the program");
    return true;
  };
  Click("ReadBtn");  // returns: nothing unwinds into the event loop
  ASSERT_EQ(dialogs().Shown().size(), 1u);
  EXPECT_EQ(dialogs().Shown()[0].caption, "General Error");
  EXPECT_EQ(dialogs().Shown()[0].text, "Port 378 is not granted to the program");
  EXPECT_FALSE(StatusForm().OperationRunning());
  EXPECT_FALSE(IsPowerOn(session()));
  EXPECT_FALSE(session().HardwareBusy());
}

}  // namespace
}  // namespace tormix
