#include <gtest/gtest.h>

#include "shell/PendingWindows.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

class PendingWindowsTest : public fixtures::GuiTest {};

TEST_F(PendingWindowsTest, AWindowNotBuiltYetSaysSoInsteadOfPretendingToOpenAFile) {
  TAnalyserForm analyser(session());
  EXPECT_EQ(analyser.objectName(), "AnalyserForm");
  EXPECT_EQ(analyser.windowTitle(), "Analyser");
  EXPECT_FALSE(analyser.OpenDocument("/data/run.ltf"));
  EXPECT_TRUE(analyser.isVisible());
  EXPECT_EQ(dialogs().Texts(),
            (std::vector<std::string>{"/data/run.ltf was not opened:\rthe Analyser window cannot open files yet."}));
  EXPECT_TRUE(analyser.CloseQuery()) << "it holds nothing to lose";
}

}  // namespace
}  // namespace tormix
