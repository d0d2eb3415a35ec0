/*
 * Checks that the session's event pump serves Qt events, and that closing a held window or
 * quitting the program waits until the hardware claim is released.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include "session/HardwareBusy.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

using namespace std::chrono_literals;

class EventPumpTest : public fixtures::GuiTest {};

TEST_F(EventPumpTest, ProcessMessagesLetsTimersAndPostedWorkThrough) {
  bool timerFired = false;
  QTimer::singleShot(0, [&] { timerFired = true; });
  session().ProcessMessages();
  EXPECT_TRUE(timerFired);
}

TEST_F(EventPumpTest, ADocumentsCloseWaitsForTheHardware) {
  QWidget document;
  QtEventPump::HoldCloseWhileBusy(document);
  document.show();
  QWidget messages;  // not held: closes whenever it is asked to
  messages.show();

  {
    HardwareBusyScope operation(session());
    ASSERT_TRUE(operation.Claimed());
    // Only the window passed to HoldCloseWhileBusy refuses to close.
    EXPECT_FALSE(document.close());
    EXPECT_TRUE(messages.close());
    // Three retry periods pass, so a retry that ignored the claim would have closed the window by
    // now.
    fixtures::PumpFor(3 * std::chrono::milliseconds(QtEventPump::kRetryMilliseconds));
    EXPECT_TRUE(document.isVisible()) << "held while the operation runs";
  }
  EXPECT_TRUE(fixtures::PumpUntil([&] { return !document.isVisible(); }));
}

TEST_F(EventPumpTest, QuittingTheProgramWaitsForTheHardware) {
  // Held by pointer so that the timer below can release the claim from inside the event loop.
  auto operation = std::make_unique<HardwareBusyScope>(session());
  ASSERT_TRUE(operation->Claimed());
  bool runningWhenReleased = false;
  QTimer::singleShot(0, [] { QCoreApplication::quit(); });
  QTimer::singleShot(300ms, [&] {
    runningWhenReleased = true;
    operation.reset();
  });
  // Without the gate the loop would end at once, before the release.
  QTimer::singleShot(5s, [] { QCoreApplication::exit(1); });
  // Exit code 0 comes from the quit; the five-second timer would end a stuck loop with 1.
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_TRUE(runningWhenReleased);
}

}  // namespace
}  // namespace tormix
