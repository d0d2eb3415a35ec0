#include "editor/ui/HexDecForm.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

class HexDecFormTest : public fixtures::GuiTest {
 protected:
  HexDecFormTest() {
    form.show();
    form.activateWindow();
    fixtures::PumpEvents();
  }

  QLineEdit& Box(const char* name) { return fixtures::Child<QLineEdit>(form, name); }
  QPushButton& TypeBtn() { return fixtures::Child<QPushButton>(form, "TypeBtn"); }
  // A click into a box, as the user enters it.
  void Enter(QLineEdit& box) {
    QTest::mouseClick(&box, Qt::LeftButton);
    fixtures::PumpEvents();
  }

  THexDecForm form{session()};
};

TEST_F(HexDecFormTest, IsAToolWindowOnTopThatStartsUnsigned) {
  EXPECT_EQ(form.windowTitle(), "Hex - Dec Converter");
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(form.isModal());
  EXPECT_EQ(fixtures::Child<QPushButton>(form, "HexBtn").text(), "Hex");
  EXPECT_EQ(TypeBtn().text(), "Unsigned");
}

TEST_F(HexDecFormTest, TypingInABoxWritesTheOtherInUpperCase) {
  Enter(Box("HexEdit"));
  QTest::keyClicks(&Box("HexEdit"), "ff");
  EXPECT_EQ(Box("HexEdit").text(), "FF");
  EXPECT_EQ(Box("DecEdit").text(), "255");

  // Entering the other box clears both.
  Enter(Box("DecEdit"));
  EXPECT_EQ(Box("HexEdit").text(), "");
  EXPECT_EQ(Box("DecEdit").text(), "");
  QTest::keyClicks(&Box("DecEdit"), "-1");  // "-" alone is unreadable: one beep
  EXPECT_EQ(Box("HexEdit").text(), "1");
  EXPECT_EQ(dialogs().Beeps(), 1);
  QTest::keyClicks(&Box("DecEdit"), "x");
  EXPECT_EQ(Box("HexEdit").text(), "");
  EXPECT_EQ(dialogs().Beeps(), 2);
}

TEST_F(HexDecFormTest, TheTypeButtonConvertsTheFocusedBoxAgainAndLeavesItFocused) {
  Enter(Box("HexEdit"));
  QTest::keyClicks(&Box("HexEdit"), "80");
  QTest::mouseClick(&TypeBtn(), Qt::LeftButton);
  EXPECT_EQ(TypeBtn().text(), "8 bits Signed");
  EXPECT_EQ(Box("DecEdit").text(), "-128");
  EXPECT_TRUE(Box("HexEdit").hasFocus());
  // Typing goes on in the same box, with no clearing.
  QTest::keyClicks(&Box("HexEdit"), "0");
  EXPECT_EQ(Box("DecEdit").text(), "Out of Range");

  // Focus that comes back with the window is no entering of the box.
  QWidget other;
  other.show();
  other.activateWindow();
  fixtures::PumpEvents();
  form.activateWindow();
  fixtures::PumpEvents();
  EXPECT_EQ(Box("HexEdit").text(), "800");
}

}  // namespace
}  // namespace tormix
