/*
 * Tests the message window: how log entries become list rows, which entries bring the window up,
 * and how its bounds survive a restart. Entries go in through session().Messages() and are read
 * back from the list widget, so the log and its display are checked together. MessageForm() builds
 * the window when there is none, and DestroyMessageForm() saves the bounds to the settings, so one
 * call after the other plays an exit and a new start.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>

#include "session/SettingsKeys.h"
#include "session/WindowBounds.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

class MessageWindowTest : public fixtures::GuiTest {
 protected:
  QListWidget& List() { return fixtures::Child<QListWidget>(MessageForm(), "MessageList"); }
  std::vector<std::string> ListedLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < List().count(); ++i) lines.push_back(List().item(i)->text().toStdString());
    return lines;
  }
  std::optional<WindowBounds> Stored() { return ReadWindowBounds(settings(), kMessageWindowValue); }
};

TEST_F(MessageWindowTest, ListsTheLogAndComesUpWhenAsked) {
  session().Messages().AddMessage("Boot code is loaded");  // before the window exists
  EXPECT_EQ(MessageForm().windowTitle(), "Messages");
  EXPECT_EQ(MessageForm().objectName(), "MessageForm");
  EXPECT_FALSE(MessageForm().isVisible()) << "made hidden";

  session().Messages().AddVerifyError(0x1A, 0x05, 0xFF);
  EXPECT_FALSE(MessageForm().isVisible());
  // Unlike the plain message and the verify error, this entry raises the window.
  session().Messages().AddProgrammingError("PIC16F84", 0x2007, "Config Error");
  EXPECT_TRUE(MessageForm().isVisible());
  session().Messages().SelectLastLine();
  EXPECT_EQ(ListedLines(), (std::vector<std::string>{"Boot code is loaded", "Verify Error [1A] = 05 Read FF",
                                                     "Programming: Error Device:PIC16F84 Address:2007h Config Error"}));
  EXPECT_EQ(List().currentRow(), 2);
}

TEST_F(MessageWindowTest, ClearMessagesFromTheContextMenuEmptiesTheList) {
  session().Messages().AddMessage("one");
  session().Messages().AddMessage("two");
  EXPECT_EQ(List().contextMenuPolicy(), Qt::ActionsContextMenu);
  QAction* clear = nullptr;
  for (QAction* action : List().actions()) {
    if (action->text() == "Clear Messages") clear = action;
  }
  ASSERT_NE(clear, nullptr);
  // Qt builds the menu from the widget's own actions under ActionsContextMenu, so triggering the
  // action equals choosing it. The log must empty along with the rows, since a window built later
  // lists what the log holds.
  clear->trigger();
  EXPECT_EQ(List().count(), 0);
  EXPECT_TRUE(session().Messages().Lines().empty());
  session().Messages().AddMessage("three");
  EXPECT_EQ(ListedLines(), std::vector<std::string>{"three"});
}

TEST_F(MessageWindowTest, BoundsGoToTheSettingsAtExitAndComeBackAtStart) {
  MessageForm().setGeometry(120, 90, 500, 240);
  DestroyMessageForm();
  // The right edge is 120 + 500 = 620 = 0x26C, stored as 6C 02; the bottom is 90 + 240 = 330 =
  // 0x14A, stored as 4A 01.
  const auto raw = settings().Read(Hive::CurrentUser, kSettingsKey, "MessageWindow");
  ASSERT_TRUE(raw.has_value());
  // left, top, right = left + width, bottom = top + height, little-endian
  EXPECT_EQ(std::get<RegistryBinary>(*raw),
            (RegistryBinary{120, 0, 0, 0, 90, 0, 0, 0, 0x6C, 2, 0, 0, 0x4A, 1, 0, 0}));

  EXPECT_EQ(MessageForm().geometry(), QRect(120, 90, 500, 240));
}

TEST_F(MessageWindowTest, UnusableBoundsLeaveTheDesignedPlace) {
  const QSize design(TMessageForm::kDesignWidth, TMessageForm::kDesignHeight);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  struct Case {
    const char* what;
    std::optional<RegistryValue> value;
    QSize size;
  };
  // "missing" has to stay first, because each pass leaves good bounds in the settings. In "no
  // area" left and right are both 100, and in "upside down" the bottom lies 200 above the top.
  const std::vector<Case> cases{
      {"missing", std::nullopt, design},
      {"of another size", RegistryBinary(12, 0x10), design},
      {"not binary", RegistryValue{std::int64_t{5}}, design},
      {"no area", EncodeWindowBounds({100, 100, 100, 300}), design},
      {"upside down", EncodeWindowBounds({100, 300, 400, 100}), design},
      {"off every screen: the size is kept",
       EncodeWindowBounds({screen.right() + 5000, 40, screen.right() + 5300, 240}), QSize(300, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A window still alive would save its own bounds later, over the value written next.
    DestroyMessageForm();
    if (c.value) settings().Write(Hive::CurrentUser, kSettingsKey, "MessageWindow", *c.value);
    EXPECT_EQ(MessageForm().size(), c.size);
    EXPECT_TRUE(screen.intersects(MessageForm().geometry()));
    DestroyMessageForm();  // writes good bounds over the case's
  }
}

}  // namespace
}  // namespace tormix
