/*
 * Tests the placeholder for document windows that cannot open files yet. OpenDocument() returns
 * false but still shows the window and names the refused file in a message, so the caller and the
 * user both learn of it. Closing is allowed at once.
 */
#include <gtest/gtest.h>

#include "shell/PendingWindows.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

class PendingWindowsTest : public fixtures::GuiTest {};

TEST_F(PendingWindowsTest, AWindowNotBuiltYetSaysSoInsteadOfPretendingToOpenAFile) {
  TPendingDocumentForm scripts(session(), "ScriptEditForm", "Script Editor");
  EXPECT_EQ(scripts.objectName(), "ScriptEditForm");
  EXPECT_EQ(scripts.windowTitle(), "Script Editor");
  EXPECT_FALSE(scripts.OpenDocument("/data/run.usc"));
  EXPECT_TRUE(scripts.isVisible());
  EXPECT_EQ(dialogs().Texts(),
            (std::vector<std::string>{"/data/run.usc was not opened:\rthe Script Editor window cannot open files yet."}));
  EXPECT_TRUE(scripts.CloseQuery()) << "it holds nothing to lose";
}

}  // namespace
}  // namespace tormix
