/*
 * Shows message boxes through QtDialogs and checks what the user would see and which answer comes
 * back. ShowMessage blocks while its box is up, so each test first arms AnswerBox, which reads the
 * open box into a Seen and then closes it. The last test checks the text conversion alone, without
 * a window.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "shell/QtDialogs.h"
#include "shell/QtText.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

struct Seen {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Reads the box that comes up and closes it with `click` (a standard button), or with Esc.
void AnswerBox(Seen& seen, QMessageBox::StandardButton click) {
  // This has to be armed before the box is opened, because the call that opens it does not return
  // until something closes it.
  fixtures::WhenModalShows([&seen, click](QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    ASSERT_NE(box, nullptr);
    QAbstractButton* defaultButton = box->defaultButton();
    // Everything is copied out before the click, since the test looks at it only after the box has
    // closed.
    seen = Seen{box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                defaultButton ? box->standardButton(defaultButton) : QMessageBox::NoButton};
    if (click == QMessageBox::NoButton) {
      QTest::keyClick(box, Qt::Key_Escape);
    } else {
      box->button(click)->click();
    }
  });
}

class QtDialogsTest : public fixtures::GuiTest {
 protected:
  QtDialogs boxes_;
};

TEST_F(QtDialogsTest, BoxesCarryTheRequestsCaptionTextIconAndButtons) {
  // click is what the simulated user does, and answer is what ShowMessage must then return; the
  // remaining fields are compared with the open box.
  struct Case {
    MessageBoxRequest request;
    QMessageBox::StandardButton click;  // NoButton: Esc
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    DialogButton answer;
  };
  // The buttons clicked differ from the default where there is a choice, so an answer that merely
  // echoed the default would fail. Esc answers No in a Yes/No box and Ok in a box with only Ok.
  const std::vector<Case> cases{
      {{"Driver tormixio.sys is not Loaded!", "Warning", DialogIcon::Warning, {DialogButton::Ok}, DialogButton::Ok},
       QMessageBox::Ok, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, DialogButton::Ok},
      {{"Save changes?", "Confirm", DialogIcon::Confirmation,
        {DialogButton::Yes, DialogButton::No, DialogButton::Cancel}, DialogButton::Yes},
       QMessageBox::No, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
       QMessageBox::Yes, DialogButton::No},
      {{"Overwrite?", "Confirm", DialogIcon::Confirmation, {DialogButton::Yes, DialogButton::No}, DialogButton::No},
       QMessageBox::NoButton, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
       DialogButton::No},
      {{"Device not answering", "Error", DialogIcon::Error,
        {DialogButton::Abort, DialogButton::Retry, DialogButton::Ignore}, DialogButton::Retry},
       QMessageBox::Ignore, QMessageBox::Critical, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
       QMessageBox::Retry, DialogButton::Ignore},
      {{"Done", "Information", DialogIcon::Information, {DialogButton::Ok}, DialogButton::Ok}, QMessageBox::NoButton,
       QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, DialogButton::Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.text);
    Seen seen;
    AnswerBox(seen, c.click);
    EXPECT_EQ(boxes_.ShowMessage(c.request), c.answer);
    EXPECT_EQ(seen.caption.toStdString(), c.request.caption);
    EXPECT_EQ(seen.text.toStdString(), c.request.text);
    EXPECT_EQ(seen.icon, c.icon);
    EXPECT_EQ(seen.buttons, c.buttons);
    EXPECT_EQ(seen.defaultButton, c.defaultButton);
  }
}

TEST_F(QtDialogsTest, TheGeneralErrorBoxAndLineBreaks) {
  Seen seen;
  AnswerBox(seen, QMessageBox::Ok);
  // The carriage return in the message has to arrive as a line feed, which the box shows as a line
  // break.
  boxes_.ShowGeneralError("Cannot create file \"/media/ro/image.hex\".\rRead-only file system");
  EXPECT_EQ(seen.caption, "General Error");
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.buttons, QMessageBox::Ok);
  EXPECT_EQ(seen.text, "Cannot create file \"/media/ro/image.hex\".\nRead-only file system");
}

TEST(QtText, Utf8IsReadAsSuchAndOtherBytesAsLatin1) {
  // The literal is split before the "e" because a hex escape takes every hex digit that follows
  // and would swallow it.
  EXPECT_EQ(ToQString("Gr\xC3\xBC\xC3\x9F" "e"), QString::fromUtf8("Grüße"));
  // FC cannot begin a UTF-8 sequence, so the whole string is read as Latin-1.
  EXPECT_EQ(ToQString(std::string("A\xFC\x80Z", 4)), QString::fromLatin1("A\xFC\x80Z"));
  EXPECT_EQ(MessageBoxText("one\rtwo\r\nthree"), "one\ntwo\nthree");
}

}  // namespace
}  // namespace tormix
