/*
 * Checks that the Qt window follows the session's calibratingForm model through show, caption
 * change and close.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "shell/calibrating.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

class CalibratingWindowTest : public fixtures::GuiTest {};

TEST_F(CalibratingWindowTest, ShowsTheModelAndIsOnTheScreenBeforeTheBusyLoop) {
  TCalibratingForm form(session());
  QLabel& label = fixtures::Child<QLabel>(form, "CalibratingLabel");
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(label.text(), "  Calibrating... Please Wait!  ");
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);

  // The test touches only the model; the form built on the same session has to follow at once,
  // since no events are pumped here.
  CalibratingForm& model = session().calibratingForm;
  model.ShowAndRepaint();
  EXPECT_TRUE(form.isVisible()) << "shown when the call returns";
  model.SetCaption("     Testing... Please Wait!     ");
  EXPECT_EQ(label.text(), "     Testing... Please Wait!     ");
  model.Close();
  EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace tormix
