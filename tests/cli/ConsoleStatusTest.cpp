#include "cli/ConsoleStatus.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "cli/BreakOnInterrupt.h"

namespace tormix::cli {
namespace {

using namespace std::chrono_literals;

struct ConsoleWindows {
  ConsoleWindows(std::ostream& err, std::ostream& out, bool terminal)
      : statusDisplay(err, terminal), messageDisplay(out, &statusDisplay) {
    status.SetDisplay(&statusDisplay);
    messages.SetDisplay(&messageDisplay);
  }
  StopFlag breakFlag;
  MessageLog messages;
  StatusReporter status{messages, breakFlag};
  ConsoleStatusDisplay statusDisplay;
  ConsoleMessageDisplay messageDisplay;
};

TEST(ConsoleStatus, ElsewhereThanATerminalWritesWholeLinesAndTheMessageLines) {
  std::ostringstream err;
  std::ostringstream out;
  ConsoleWindows windows(err, out, false);
  windows.status.StatusBegin(OperationCode::Verifying, "24C02", 0, 0xFF);
  for (std::uint32_t a = 0; a <= 0xFF; ++a) {
    windows.status.Tick();
    windows.status.StatusStep(a);
  }
  windows.messages.AddVerifyError(0x10, 0x00, 0xFF);
  windows.status.StatusFinish(true, false, 1);

  EXPECT_EQ(err.str(),
            "24C02  0 - FF  Verifying...\n"
            "24C02  0 - FF  Verifying... 1 Errors Found\n");
  // Standard output carries exactly what the message window lists.
  std::string listed;
  for (const std::string& line : windows.messages.Lines()) listed += line + '\n';
  EXPECT_EQ(out.str(), listed);
  EXPECT_EQ(out.str(),
            "Verify Error [10] = 00 Read FF\n"
            "Verifying:  1 Errors Found  Device: 24C02 Range: 0 - FF\n");
}

TEST(ConsoleStatus, OnATerminalRedrawsOneLineWithABarAndClearsItForMessages) {
  std::ostringstream terminal;  // both streams on one terminal
  ConsoleWindows windows(terminal, terminal, true);
  windows.status.StatusBegin(OperationCode::Reading, "24C02", 0, 0xFF);
  windows.status.Tick();
  windows.status.StatusStep(0x7F);
  const std::string bar = "24C02  0 - FF  [###############...............]  50%  Reading... 7F";
  EXPECT_EQ(terminal.str(), "\r24C02  0 - FF  Reading..." "\r" + bar);

  terminal.str("");
  windows.messages.AddMessage("Boot code is loaded");
  EXPECT_EQ(terminal.str(), "\r" + std::string(bar.size(), ' ') + "\rBoot code is loaded\n");

  terminal.str("");
  windows.status.Tick();
  windows.status.StatusStep(0xFF);
  windows.status.StatusFinish(true, false, 0);
  const std::string full = "24C02  0 - FF  [##############################] 100%  Reading... FF";
  const std::string result = "24C02  0 - FF  Reading... Success";
  // The result line goes to the message window before the status window closes.
  EXPECT_EQ(terminal.str(), "\r" + full + "\r" + std::string(full.size(), ' ') +
                                "\rReading: Success  Device: 24C02 Range: 0 - FF\n"
                                "\r" + result + "\n");
}

TEST(ConsolePump, TicksOncePerPeriodWhileTheWindowIsShown) {
  StopFlag breakFlag;
  MessageLog messages;
  StatusReporter status(messages, breakFlag);
  std::chrono::steady_clock::time_point now{};
  ConsolePump pump(status, [&now] { return now; });
  auto stepDrawn = [&](std::uint32_t offset) {
    pump.ProcessMessages();
    status.StatusStep(offset);
    return status.State().offset == offset;
  };

  pump.ProcessMessages();  // hidden: nothing to refresh
  status.StatusBegin(OperationCode::Reading, "24C02", 0, 0xFF);
  EXPECT_FALSE(stepDrawn(0));  // the period starts now
  now += 99ms;
  EXPECT_FALSE(stepDrawn(1));
  now += 1ms;
  EXPECT_TRUE(stepDrawn(2));
  now += 50ms;
  EXPECT_FALSE(stepDrawn(3));
  now += 50ms;
  EXPECT_TRUE(stepDrawn(4));

  // A new window starts a new period.
  status.StatusFinish(true, false, 0);
  pump.ProcessMessages();
  now += 1s;
  status.StatusBegin(OperationCode::Reading, "24C02", 0, 0xFF);
  EXPECT_FALSE(stepDrawn(5));
}

int previousHandlerCalls = 0;
void CountingHandler(int) { ++previousHandlerCalls; }

TEST(BreakOnInterrupt, FirstInterruptSetsTheBreakFlagAndThePreviousHandlingReturns) {
  auto original = std::signal(SIGINT, CountingHandler);
  StopFlag breakFlag;
  {
    BreakOnInterrupt interrupt(breakFlag);
    std::raise(SIGINT);
    EXPECT_TRUE(breakFlag.IsSet());
    // A second one would end the program as usual.
    auto afterFirst = std::signal(SIGINT, SIG_DFL);
    EXPECT_EQ(afterFirst, SIG_DFL);
  }
  std::raise(SIGINT);
  EXPECT_EQ(previousHandlerCalls, 1);
  std::signal(SIGINT, original);
}

}  // namespace
}  // namespace tormix::cli
