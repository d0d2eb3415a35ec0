/*
 * Drives the status reporter and message log of a bench session and checks what a recording
 * display received, as text events in order. An operation opens with StatusBegin, steps through
 * its locations and ends with StatusFinish, which also puts a result line into the message log.
 * The session's break flag ties loop and window together: the event pump runs after each step, a
 * Cancel from inside it ends the loop, and the flag is then handed to StatusFinish. Other tests
 * call the log, the hex formatter and the hardware claim directly, with no status window up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "session/Format.h"
#include "session/HardwareBusy.h"
#include "tests/support/RecordingDialogs.h"
#include "app/Startup.h"
#include "tests/support/RecordingStatusUi.h"
#include "tests/support/BenchSession.h"

namespace tormix {
namespace {

using Events = std::vector<std::string>;

// The status and message windows of a session on the bench, shown by a recorder.
class StatusWindows : public ::testing::Test {
 protected:
  StatusWindows() {
    // One recorder serves both displays, so Events() holds status and message calls in a single
    // order that a test can compare as a whole.
    session().Status().SetDisplay(&ui_);
    session().Messages().SetDisplay(&ui_);
  }

  Session& session() { return bench_.session(); }
  StatusReporter& status() { return session().Status(); }
  MessageLog& messages() { return session().Messages(); }

  // A device loop as the modules run it: one transfer, one step and the event pump per
  // location, stopping after the last location, on a break or on a failed transfer.
  // Returns the success of the last transfer.
  bool RunLocations(std::uint32_t first, std::uint32_t last, const std::function<bool(std::uint32_t)>& transfer) {
    // A break left over from an earlier run would otherwise end this one after its first location.
    session().BreakFlag.Clear();
    bool success = true;
    // The exit test stands at the end of the body, not in the loop header. So the first location
    // runs even when first is above last, and a last of 0xFFFFFFFF ends the loop before ++a could
    // wrap to 0.
    for (std::uint32_t a = first;; ++a) {
      success = transfer(a);
      status().StatusStep(a);
      // Pumping between the step and the exit test lets a Cancel handled here stop the loop before
      // the next transfer starts.
      session().ProcessMessages();
      if (!success || session().BreakFlag.IsSet() || a >= last) break;
    }
    return success;
  }

  tormix::fixtures::BenchSession bench_;
  RecordingStatusUi ui_;
};

// Stands for the GUI's event loop: runs one scripted action per call, by call number.
class ScriptedPump : public EventPump {
 public:
  explicit ScriptedPump(std::function<void(int)> action) : action_(std::move(action)) {}
  // The number is passed before it is incremented, so the first call is 0. In a loop that starts
  // at location 0 the call number therefore equals the location just stepped.
  void ProcessMessages() override { action_(calls_++); }

 private:
  std::function<void(int)> action_;
  int calls_ = 0;
};

TEST_F(StatusWindows, VerifyWithThreeDifferencesListsThemAndEndsInErrorsFound) {
  const std::vector<std::uint8_t> image(256, 0x00);
  std::vector<std::uint8_t> chip(256, 0x00);
  // The differences include the last location, 0xFF, so a loop that stopped one short would report
  // two errors instead of three.
  chip[0x10] = 0xFF;
  chip[0x7F] = 0x01;
  chip[0xFF] = 0xA5;

  status().StatusBegin(OperationCode::Verifying, "24C02", 0, 0xFF);
  std::uint32_t errors = 0;
  const bool lastRead = RunLocations(0, 0xFF, [&](std::uint32_t a) {
    // A difference is logged and counted, but the transfer still returns true: only a failed read
    // may end the loop, and a verify has to list every difference.
    if (chip[a] != image[a]) {
      messages().AddVerifyError(a, image[a], chip[a]);
      ++errors;
    }
    return true;
  });
  status().StatusFinish(lastRead, session().BreakFlag.IsSet(), errors);

  // Every read succeeded, yet the differences are what the window reports.
  EXPECT_EQ(ui_.Events(), (Events{
                              "status show  Verifying...",
                              "message Verify Error [10] = 00 Read FF",
                              "message Verify Error [7F] = 00 Read 01",
                              "message Verify Error [FF] = 00 Read A5",
                              "message Verifying:  3 Errors Found  Device: 24C02 Range: 0 - FF",
                              "message show",
                              "message select",
                              "status close  Verifying... 3 Errors Found",
                          }));
  // Three difference lines and one result line; the show and select events are calls to the window
  // and add no line.
  EXPECT_EQ(messages().Lines().size(), 4u);
}

TEST_F(StatusWindows, SuccessfulReadOfA24C02LeavesTheMessageWindowAlone) {
  status().StatusBegin(OperationCode::Reading, "24C02", 0, 0xFF);
  EXPECT_EQ(ui_.LastShown().deviceLabel, "24C02");
  EXPECT_EQ(ui_.LastShown().rangeLabel, "0 - FF");
  EXPECT_TRUE(ui_.LastShown().cancelVisible);

  // The refresh timer fires once every 32 locations.
  ScriptedPump pump([this](int call) {
    // The pump runs after its location's step, so a tick at call 31 can only show with the step at
    // 32. 256 locations give eight ticks, and the last has no step behind it.
    if (call % 32 == 31) status().Tick();
  });
  session().SetEventPump(&pump);
  int reads = 0;
  // The comma expression counts the read and then yields true, the success that RunLocations
  // expects.
  const bool lastRead = RunLocations(0, 0xFF, [&](std::uint32_t) { return ++reads, true; });
  status().StatusFinish(lastRead, session().BreakFlag.IsSet(), 0);

  EXPECT_EQ(reads, 256);
  EXPECT_EQ(ui_.ProgressDraws(), 7);  // after the ticks at 31, 63, ... 223; the one at 255 came too late
  EXPECT_EQ(status().State().text, " Reading... Success");
  EXPECT_FALSE(status().State().visible);
  EXPECT_EQ(messages().Lines(), (Events{"Reading: Success  Device: 24C02 Range: 0 - FF"}));
  EXPECT_EQ(ui_.MessageWindowShows(), 0);
  // The pump is local to this test while the session belongs to the fixture and outlives it, so
  // the pointer is taken back before the pump goes.
  session().SetEventPump(nullptr);
}

TEST_F(StatusWindows, CancelDuringProgrammingEndsInUserBreak) {
  status().StatusBegin(OperationCode::Programming, "24C02", 0, 0xFF);
  ScriptedPump userClicksCancel([this](int call) {
    // Call 0x40 comes after the transfer of location 0x40, so locations 0 to 0x40 are written,
    // which is 0x41 of them.
    if (call == 0x40) status().Cancel();
  });
  session().SetEventPump(&userClicksCancel);
  std::uint32_t written = 0;
  const bool lastWrite = RunLocations(0, 0xFF, [&](std::uint32_t) { return ++written, true; });
  // The last write succeeded and there are no errors, so only the break flag can produce the User
  // Break text.
  status().StatusFinish(lastWrite, session().BreakFlag.IsSet(), 0);

  EXPECT_EQ(written, 0x41u);  // the location in hand is finished, then the loop stops
  EXPECT_EQ(status().State().text, " Programming... User Break");
  EXPECT_EQ(messages().Lines(), (Events{"Programming: User Break  Device: 24C02 Range: 0 - FF"}));
  EXPECT_EQ(ui_.MessageWindowShows(), 0);
  EXPECT_EQ(ui_.Events().back(), "status close  Programming... User Break");
  session().SetEventPump(nullptr);
}

TEST_F(StatusWindows, StepsBetweenRefreshTicksAreDropped) {
  status().StatusBegin(OperationCode::Reading, "24C512", 0, 0xFFFF);
  for (std::uint32_t a = 0; a < 0x10000; ++a) status().StatusStep(a);
  EXPECT_EQ(ui_.ProgressDraws(), 0);  // the first tick comes one period after the window opened

  status().Tick();
  status().Tick();  // two ticks before a step still give one redraw
  // The first step uses up the tick and draws 1234; the remaining steps up to 12FF find none and
  // leave the text as it is.
  for (std::uint32_t a = 0x1234; a < 0x1300; ++a) status().StatusStep(a);
  EXPECT_EQ(ui_.ProgressDraws(), 1);
  EXPECT_EQ(ui_.LastShown().text, " Reading... 1234");
  EXPECT_EQ(ui_.LastShown().offset, 0x1234u);

  status().Tick();
  status().StatusStep(0x5);
  EXPECT_EQ(ui_.LastShown().text, " Reading... 05");  // at least two digits

  // The timer runs only while the window is shown.
  status().StatusFinish(true, false, 0);
  // This tick falls while the window is closed and must not carry over. If it did, the step after
  // the next StatusBegin would be a third draw instead of leaving the count at 2.
  status().Tick();
  status().StatusBegin(OperationCode::Reading, "24C512", 0, 0xFFFF);
  status().StatusStep(0);
  EXPECT_EQ(ui_.ProgressDraws(), 2);
}

TEST_F(StatusWindows, DecimalStepsDrawWhenForcedOrRefreshed) {
  status().StatusBegin(OperationCode::SettingUpBaudRate, "MC68HC05B6", 0, 0);
  status().StatusStepDecimal(9600, false);
  EXPECT_EQ(ui_.ProgressDraws(), 0);
  // The second argument forces the draw, so this rate shows although no tick has come.
  status().StatusStepDecimal(115200, true);
  EXPECT_EQ(ui_.LastShown().text, " Setting up Baud Rate... 115200");
  EXPECT_FALSE(ui_.LastShown().offset.has_value());
  status().Tick();
  status().StatusStepDecimal(57600, false);
  // The tick was spent on 57600, so this step is dropped. The two draws are the forced one and the
  // refreshed one.
  status().StatusStepDecimal(38400, false);
  EXPECT_EQ(ui_.ProgressDraws(), 2);
  EXPECT_EQ(ui_.LastShown().text, " Setting up Baud Rate... 57600");

  // A failure with no error count reads as a missing echo for this operation, and its result line
  // carries no range.
  status().StatusFinish(false, false, 0);
  EXPECT_EQ(status().State().text, " Setting up Baud Rate... No Echo Byte");
  EXPECT_EQ(messages().Lines().back(), "Setting up baud rate: Error No Echo Byte  Device: MC68HC05B6");
}

TEST_F(StatusWindows, LabelsAndTextChangeWhileTheResultLineKeepsWhatBeginWasGiven) {
  status().StatusBegin(OperationCode::Erasing, "MC68HC908AZ60", 0x8000, 0xFFFF);
  status().SetDeviceAndRange("MC68HC908AZ60", 0x0450, 0x7FFF);
  status().SetRangeText("Array 2");
  status().SetStatusText("All Device");
  status().Tick();
  // The offset is appended to the replaced status text, giving "All Device 450"; the operation's
  // own text does not come back.
  status().StatusStep(0x450);
  status().StatusFinish(true, false, 0);

  // The result line names 8000 - FFFF, the range given to StatusBegin, although the labels changed
  // twice since. A success selects the line without a "message show" before it.
  EXPECT_EQ(ui_.Events(), (Events{
                              "status show  Erasing...",
                              "status labels MC68HC908AZ60 | 450 - 7FFF",
                              "status labels MC68HC908AZ60 | Array 2",
                              "status text All Device",
                              "status progress All Device 450",
                              "message Erasing: Success  Device: MC68HC908AZ60 Range: 8000 - FFFF",
                              "message select",
                              "status close All Device Success",
                          }));
}

TEST_F(StatusWindows, EmulationShowsThePushButtonLabelInsteadOfCancel) {
  status().StatusBegin(OperationCode::Emulating, "24C02", 0, 0xFF);
  EXPECT_FALSE(ui_.LastShown().cancelVisible);
  EXPECT_EQ(ui_.LastShown().text, " Emulating...");
  status().StatusFinish(true, false, 0);
  // A new operation after an emulation must bring Cancel back, so the hidden state may not stick.
  status().StatusBegin(OperationCode::Connecting, "MC68HC11E9/8MHz", 0, 0);
  EXPECT_TRUE(ui_.LastShown().cancelVisible);
}

TEST_F(StatusWindows, PushButtonToStopPressesAStopButtonOnlyWhileEmulating) {
  // Counts presses, so the test can tell a call that was passed on from one that was dropped.
  struct CountingButton : StopButtonControl {
    void PressStopButton() override { ++presses; }
    int presses = 0;
  } button;
  status().PushStopButton(&button);  // no window up
  status().StatusBegin(OperationCode::Reading, "24C02", 0, 0xFF);
  status().PushStopButton(&button);  // Cancel is the window's control here
  status().StatusFinish(true, false, 0);
  // Neither earlier push may arrive: the first had no window, the second a window of an operation
  // that is not an emulation.
  EXPECT_EQ(button.presses, 0);
  status().StatusBegin(OperationCode::Emulating, "24C02", 0, 0xFF);
  status().PushStopButton(&button);
  status().PushStopButton(nullptr);  // real hardware: only a finger presses it
  EXPECT_EQ(button.presses, 1);
  EXPECT_FALSE(session().BreakFlag.IsSet()) << "an emulation is not cancelled, it is stopped";
  status().StatusFinish(true, false, 0);
}

// One call of StatusFinish: success, cancelled and errors are its arguments in that order, and
// statusText is the whole text left in the window.
struct ResultCase {
  OperationCode code;
  bool success;
  bool cancelled;
  std::uint32_t errors;
  std::string statusText;
};

TEST_F(StatusWindows, ResultTextFollowsBreakThenErrorsThenSuccess) {
  // A break wins over everything, as in the verify with success false and two errors. Next comes a
  // count above zero, even with success true, and only then success or failure decides. Counts
  // print in decimal, so 0x10000 reads 65536.
  const std::vector<ResultCase> cases{
      {OperationCode::Reading, true, false, 0, " Reading... Success"},
      {OperationCode::Reading, false, false, 0, " Reading... Errors Found"},
      {OperationCode::Programming, true, true, 0, " Programming... User Break"},
      {OperationCode::Verifying, false, true, 2, " Verifying... User Break"},
      {OperationCode::Verifying, true, false, 3, " Verifying... 3 Errors Found"},
      {OperationCode::BlankChecking, true, false, 0x10000, " Blank Checking... 65536 Errors Found"},
      {OperationCode::SettingUpBaudRate, false, false, 0, " Setting up Baud Rate... No Echo Byte"},
      {OperationCode::SettingUpBaudRate, false, false, 1, " Setting up Baud Rate... 1 Errors Found"},
      {OperationCode::EnableBdmLockout, true, false, 0, " Enable BDM Lockout... Success"},
  };
  for (const ResultCase& c : cases) {
    status().StatusBegin(c.code, "24C02", 0, 0xFF);
    status().StatusFinish(c.success, c.cancelled, c.errors);
    EXPECT_EQ(ui_.LastShown().text, c.statusText);
  }
}

// One call of LogResult with the line it must add; shows tells whether the message window has to
// come up for it.
struct LineCase {
  OperationCode code;
  std::uint32_t errors;
  std::uint32_t first;
  std::uint32_t last;
  bool cancelled;
  bool success;
  std::string line;
  bool shows;
};

// The log chooses in another order than the status window: here an error count wins even over a
// break, as the first case has both.
TEST_F(StatusWindows, ResultLinesTakeOneOfFiveForms) {
  // The upper end of the range is padded to two digits and the lower is not, so 0x10 and 0x5 print
  // as "10 - 05" and 0 and 0x7 as "0 - 07". The ends are printed as given, even when the first is
  // the larger.
  const std::vector<LineCase> cases{
      // error count > 0, whatever else is said
      {OperationCode::Verifying, 3, 0, 0xFF, true, true, "Verifying:  3 Errors Found  Device: 93C46 Range: 0 - FF", true},
      {OperationCode::BlankChecking, 0x10000, 0, 0xFFFF, false, true,
       "Blank Checking:  65536 Errors Found  Device: 93C46 Range: 0 - FFFF", true},
      // a break
      {OperationCode::Reading, 0, 0x10, 0x5, true, false, "Reading: User Break  Device: 93C46 Range: 10 - 05", false},
      // success; operations without a prefix start with the word
      {OperationCode::Erasing, 0, 0, 0x7, false, true, "Erasing: Success  Device: 93C46 Range: 0 - 07", false},
      {OperationCode::SaveStatusRegister, 0, 0, 0x7F, false, true, "Success  Device: 93C46 Range: 0 - 7F", false},
      {OperationCode::DisableBdmLockout, 0, 0, 0x7F, false, true,
       " Disable BDM Lockout...Success  Device: 93C46 Range: 0 - 7F", false},
      // no echo from a boot loader: no range
      {OperationCode::SettingUpBaudRate, 0, 0, 0, false, false, "Setting up baud rate: Error No Echo Byte  Device: 93C46", true},
      // any other failure
      {OperationCode::Connecting, 0, 0, 0, false, false, "Connecting: Errors Found  Device: 93C46 Range: 0 - 00", true},
  };
  for (const LineCase& c : cases) {
    const int shownBefore = ui_.MessageWindowShows();
    // LogResult takes the last location before the first, the reverse of StatusBegin. Swapped, 0
    // to 0xFF would print as "FF - 00".
    messages().LogResult(c.code, "93C46", c.errors, c.last, c.first, c.cancelled, c.success);
    EXPECT_EQ(messages().Lines().back(), c.line);
    // The recorder's count runs on through all cases, so only the difference tells what this line
    // did.
    EXPECT_EQ(ui_.MessageWindowShows() - shownBefore, c.shows ? 1 : 0) << c.line;
  }
}

TEST_F(StatusWindows, ErrorAndPlainLines) {
  // The address prints without padding while both data values get at least two digits, so 0x2
  // shows as [2] and 0x05 as 05.
  messages().AddVerifyError(0x1A, 0x05, 0xFF);
  messages().AddVerifyError(0x2, 0x1234, 0xFF);  // words keep all their digits
  EXPECT_EQ(ui_.MessageWindowShows(), 0);
  // A programming error brings the window up by itself, once per call, while a verify error only
  // adds its line.
  messages().AddProgrammingError("MC9S12DP256/16MHz", 0xF, "EEPROM Access Error");
  messages().AddProgrammingError("MC9S12DP256/16MHz", 0x1FFFF, "Protection Violation");
  EXPECT_EQ(ui_.MessageWindowShows(), 2);
  messages().AddMessage("Boot code is loaded");
  EXPECT_EQ(messages().Lines(), (Events{
                                    "Verify Error [1A] = 05 Read FF",
                                    "Verify Error [2] = 1234 Read FF",
                                    "Programming: Error Device:MC9S12DP256/16MHz Address:0Fh EEPROM Access Error",
                                    "Programming: Error Device:MC9S12DP256/16MHz Address:1FFFFh Protection Violation",
                                    "Boot code is loaded",
                                }));
  EXPECT_EQ(ui_.MessageWindowShows(), 2);

  messages().Clear();
  EXPECT_TRUE(messages().Lines().empty());
  EXPECT_EQ(ui_.Events().back(), "message clear");
}

// The minimum pads but never cuts: 0xABC with a minimum of 2 keeps its three digits. Without a
// minimum, zero still gives one digit.
TEST(Format, HexDigitsAreUpperCaseAndPaddedToTheMinimum) {
  EXPECT_EQ(FormatHex(0), "0");
  EXPECT_EQ(FormatHex(0, 2), "00");
  EXPECT_EQ(FormatHex(0xAB), "AB");
  EXPECT_EQ(FormatHex(0xABC, 2), "ABC");
  EXPECT_EQ(FormatHex(0xFFFFFFFFu), "FFFFFFFF");
}

TEST_F(StatusWindows, HardwareIsHeldByOneOperationAtATime) {
  {
    HardwareBusyScope first(session());
    ASSERT_TRUE(first.Claimed());
    EXPECT_TRUE(session().HardwareBusy());
    // The refused scope ends before the first one at the closing brace, and the hardware has to be
    // free once both are gone.
    HardwareBusyScope second(session());
    EXPECT_FALSE(second.Claimed());
  }
  EXPECT_FALSE(session().HardwareBusy());
  // However the operation ends.
  EXPECT_THROW(
      {
        HardwareBusyScope scope(session());
        throw std::runtime_error("the port faulted");
      },
      std::runtime_error);
  // Unwinding destroys the scope on the way to the catch, so the claim is gone although the block
  // never reached its end.
  EXPECT_FALSE(session().HardwareBusy());
}

}  // namespace
}  // namespace tormix
