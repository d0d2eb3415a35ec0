/*
 * Tests the options dialog against a simulated PC, from the parsing of single fields to the effect
 * of OK. The dialog tests build an OptionsForm on a session, call Fill to load the current
 * settings into text fields, edit those fields or press the dialog's buttons, and mostly finish
 * with Ok, which gives nullopt or names the refused field. Results are then read from the
 * session's port settings, the recording targets and the simulated dialogs. Settings must be in
 * place before Fill, since the fields hold copies from that moment on.
 */
#include "app/OptionsForm.h"

#include <gtest/gtest.h>

#include "platform/PlatformFault.h"
#include "ports/ComPort.h"
#include "ports/PortSettingsStore.h"
#include "session/HardwareBusy.h"
#include "tests/support/BenchSession.h"

namespace tormix {
namespace {

// The hex editor window and the analyser as the dialog sees them, with what OK gave them
// in order.
class RecordingTargets : public OptionsTargets {
 public:
  HexDisplaySettings display;
  std::uint32_t sizeBuffer = 64000;
  // Only the setters write here, so Fill leaves the list empty and an empty list after Ok proves
  // that neither target was touched.
  std::vector<std::string> calls;

  HexDisplaySettings HexEditorDisplay() override { return display; }
  void SetHexEditorDisplay(const HexDisplaySettings& given) override {
    display = given;
    calls.push_back("hex editor");
  }
  std::uint32_t SizeBuffer() override { return sizeBuffer; }
  void SetSizeBuffer(std::uint32_t events) override {
    sizeBuffer = events;
    calls.push_back("size buffer");
  }
};

// Swaps only the two port lists and keeps the rest of the default PC, so a test can decide which
// names the dialog finds.
simpc::SimPcConfig Ports(std::vector<simpc::SimPortConfig> lpts, std::vector<simpc::SimPortConfig> coms) {
  auto config = fixtures::BenchSession::DefaultConfig();
  config.printerPorts = std::move(lpts);
  config.serialPorts = std::move(coms);
  return config;
}

class OptionsFormTest : public ::testing::Test {
 protected:
  // The configuration comes in through the constructor because the bench is built from it; a
  // derived fixture passes its own port lists this way. The settings below are written before a
  // test body can create a form.
  explicit OptionsFormTest(simpc::SimPcConfig config = fixtures::BenchSession::DefaultConfig())
      : bench_(std::move(config)) {
    PortSettings& ports = session().portSettings;
    ports.PrinterPortAddress = 0x378;
    ports.ComPortAddress = 0x2F8;
    ports.Delay = 500000;
    ports.CycleTime = 1000;
  }
  Session& session() { return bench_.session(); }

  fixtures::BenchSession bench_;
  RecordingTargets targets_;
};

// Reading stops at the first character that is no hex digit, so "12zz34" gives 0x12 and a trailing
// h is harmless. No leading digit, a value of zero, or one above 0xFFFF gives no address: "10000"
// is 0x10000, one too many for 16 bits.
TEST(OptionsFormRules, AnAddressReadsItsHexDigitsUpToTheFirstOtherCharacter) {
  const struct {
    const char* text;
    std::optional<std::uint16_t> address;
  } cases[] = {
      {"378h", 0x378}, {"3bch", 0x3BC}, {"2F8", 0x2F8}, {"FFFF", 0xFFFF}, {"1", 0x1}, {"12zz34", 0x12},
      {"", std::nullopt}, {"h", std::nullopt}, {"g378", std::nullopt}, {"0", std::nullopt}, {"000h", std::nullopt},
      {"10000", std::nullopt}, {"FFFFFFFFFFFF", std::nullopt}, {"-378", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(OptionsForm::ReadAddress(c.text), c.address) << c.text;
}

// The upper limit is the largest signed 32-bit number. 4294967291 is what -5 becomes when wrapped
// to unsigned 32 bits, so it has to be refused just like "-5". Empty text passes here and counts
// as zero on OK.
TEST(OptionsFormRules, TimingFieldsTakeDigitsOnlyUpTo2147483647) {
  for (const char* accepted : {"", "0", "500000", "2147483647", "007"}) {
    EXPECT_TRUE(OptionsForm::TimingTextAccepted(accepted)) << accepted;
  }
  for (const char* refused : {"-5", "+5", " 5", "5 ", "2147483648", "4294967291", "12a", "1e6", "0x10"}) {
    EXPECT_FALSE(OptionsForm::TimingTextAccepted(refused)) << refused;
  }
}

class OnlyLpt1AndCom1 : public OptionsFormTest {
 protected:
  OnlyLpt1AndCom1() : OptionsFormTest(Ports({{"LPT1", 0x378}}, {{"COM1", 0x3F8}})) {}
};

TEST_F(OnlyLpt1AndCom1, ASavedPortNotFoundLeavesItsListWithoutSelectionAndOkKeepsTheName) {
  session().portSettings.ComPort = "COM2";
  // The value name is the port's name followed by "Device". LPT1 gets no such value, and its path
  // reads as an empty string.
  RegistrySection(bench_.settings(), Hive::CurrentUser, ControllerKey()).WriteString("COM1Device", "/dev/ttyUSB0");
  OptionsForm form(session());
  EXPECT_EQ(form.DevicePathOf("COM1"), "/dev/ttyUSB0");
  EXPECT_EQ(form.DevicePathOf("LPT1"), "");
  EXPECT_EQ(form.LptPorts(), std::vector<std::string>{"LPT1"});
  EXPECT_EQ(form.ComPorts(), std::vector<std::string>{"COM1"});
  form.Fill(targets_);
  // -1 means no selection. The address is still filled from the settings, and Ok must not take the
  // missing selection for a choice, or the saved name COM2 would be lost.
  EXPECT_EQ(form.fields.comIndex, -1);
  EXPECT_EQ(form.fields.comAddress, "2F8h");
  EXPECT_EQ(form.fields.lptIndex, 0);
  EXPECT_EQ(form.fields.lptAddress, "378h");

  EXPECT_EQ(form.Ok(targets_), std::nullopt);
  EXPECT_EQ(session().portSettings.ComPort, "COM2");
  EXPECT_EQ(session().portSettings.ComPortAddress, 0x2F8);
}

class TwoPrinterPorts : public OptionsFormTest {
 protected:
  TwoPrinterPorts() : OptionsFormTest(Ports({{"LPT1", 0x378}, {"LPT2", 0x278}}, {{"COM1", 0x3F8}, {"COM2", 0x2F8}})) {}
};

TEST_F(TwoPrinterPorts, ChoosingAPortSetsItsAddressAndATypedOneOverridesItOnOk) {
  OptionsForm form(session());
  form.Fill(targets_);
  form.ChooseLptPort(form.LptIndexOf("LPT2"));
  EXPECT_EQ(form.fields.lptAddress, "278h");
  // Typed after the choice, because choosing a port overwrites the address field. Ok then stores
  // the name LPT2 together with 0x3BC instead of the 0x278 that belongs to that port.
  form.fields.lptAddress = "3bch";
  form.ChooseComPort(form.ComIndexOf("COM1"));
  EXPECT_EQ(form.fields.comAddress, "3F8h");

  EXPECT_EQ(form.Ok(targets_), std::nullopt);
  const PortSettings& ports = session().portSettings;
  EXPECT_EQ(ports.PrinterPort, "LPT2");
  EXPECT_EQ(ports.PrinterPortAddress, 0x3BC);
  EXPECT_EQ(ports.ComPort, "COM1");
  EXPECT_EQ(ports.ComPortAddress, 0x3F8);
  // The serial registers follow the new base.
  EXPECT_EQ(session().Com.Base, 0x3F8);
  // The modem control register lies 4 above the base: 0x3F8 + 4 = 0x3FC.
  EXPECT_EQ(session().Com.ModemControlRegister, 0x3FC);
}

TEST_F(OptionsFormTest, OkAppliesTheTabsInOrderAndAnEmptyTimingFieldAsZero) {
  targets_.display.BGColor = RgbColor(1, 2, 3);
  OptionsForm form(session());
  form.Fill(targets_);
  EXPECT_EQ(form.fields.samplingRate, "1000");
  EXPECT_EQ(form.fields.delayValue, "500000");
  EXPECT_EQ(form.fields.undoLimit, "25");
  EXPECT_EQ(form.fields.bufferSize, "64000");
  // This and the buffer size of 16777216 are the highest values accepted; the next number up is
  // refused in the test of bad fields.
  form.fields.undoLimit = "2147483647";
  form.fields.hexGroup = "4";
  form.fields.bytesPerLine = "16";
  form.fields.hex.TextAllChars = true;
  // An empty sampling rate is stored as a cycle time of 0, whereas an empty bytes-per-line field
  // is refused.
  form.fields.samplingRate = "";
  form.fields.delayValue = "499000";
  form.fields.serialProgrammer = true;
  form.fields.bufferSize = "16777216";

  EXPECT_EQ(form.Ok(targets_), std::nullopt);
  EXPECT_EQ(targets_.calls, (std::vector<std::string>{"hex editor", "size buffer"}));
  EXPECT_EQ(targets_.display.MaxUndo, 2147483647u);
  EXPECT_EQ(targets_.display.HexGroup, 4);
  EXPECT_EQ(targets_.display.BytesPerLine, 16);
  EXPECT_TRUE(targets_.display.TextAllChars);
  EXPECT_EQ(targets_.display.BGColor, RgbColor(1, 2, 3)) << "the copy's colours go back untouched";
  EXPECT_EQ(targets_.sizeBuffer, 16777216u);
  EXPECT_EQ(session().portSettings.CycleTime, 0u);
  EXPECT_EQ(session().portSettings.Delay, 499000u);
  EXPECT_TRUE(session().portSettings.TormixSerialProgrammer);
}

TEST_F(OptionsFormTest, ABadFieldAppliesNothingAndIsNamed) {
  const struct {
    // A pointer to member lets one loop put the bad text into a different field for each case.
    std::string OptionsFields::* field;
    const char* text;
    OptionsField named;
  } cases[] = {
      {&OptionsFields::undoLimit, "abc", OptionsField::UndoLimit},
      {&OptionsFields::undoLimit, "2147483648", OptionsField::UndoLimit},
      {&OptionsFields::hexGroup, "256", OptionsField::HexGroup},
      {&OptionsFields::bytesPerLine, "-1", OptionsField::BytesPerLine},
      {&OptionsFields::bytesPerLine, "", OptionsField::BytesPerLine},
      {&OptionsFields::bufferSize, "1", OptionsField::BufferSize},
      {&OptionsFields::bufferSize, "16777217", OptionsField::BufferSize},
      {&OptionsFields::delayValue, "-5", OptionsField::DelayValue},
      {&OptionsFields::samplingRate, "2147483648", OptionsField::SamplingRate},
      {&OptionsFields::lptAddress, "0h", OptionsField::ParallelAddress},
  };
  // Each case gets a freshly filled form, so a single field is wrong at a time. The session is
  // shared, which works because a refused Ok leaves it unchanged for the next case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    OptionsForm form(session());
    form.Fill(targets_);
    form.fields.delayValue = "123";  // a good change that must not be applied either
    form.fields.*c.field = c.text;
    EXPECT_EQ(form.Ok(targets_), c.named);
    EXPECT_TRUE(targets_.calls.empty());
    EXPECT_EQ(session().portSettings.Delay, 500000u);
    // A refused Ok must not leave the programmer tab waiting either, or its values could still be
    // applied later.
    EXPECT_FALSE(form.ProgrammerPending());
  }
}

TEST_F(OptionsFormTest, AutoCalibrationFillsTheFieldsAndChangesNothingUntilOk) {
  // These differ from the calibrated 500000 and 1000, so the fields checked below cannot just be
  // showing what Fill copied.
  session().portSettings.Delay = 123;
  session().portSettings.CycleTime = 456;
  OptionsForm form(session());
  form.Fill(targets_);
  ASSERT_TRUE(form.AutoCalibration());
  EXPECT_EQ(form.fields.delayValue, "500000");
  EXPECT_EQ(form.fields.samplingRate, "1000");
  EXPECT_EQ(session().portSettings.Delay, 123u) << "a Cancel now keeps the old values";
  EXPECT_EQ(session().portSettings.CycleTime, 456u);
  EXPECT_FALSE(session().HardwareBusy());
}

TEST_F(OptionsFormTest, TheDelayTestRunsWithTheTypedValue) {
  OptionsForm form(session());
  form.Fill(targets_);
  form.fields.delayValue = "100000";
  // Taken after Fill, so the difference covers the delay test alone: 500000 loops of two accesses
  // make 1000000 bus costs.
  const auto before = bench_.Now();
  const auto result = form.TestDelay();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->loops, 500000u);
  EXPECT_EQ(result->ran, 500000u);
  EXPECT_FALSE(result->stopped);
  // Fast pacing: each access to 0x70 and 0x71 costs one bus cost, and nothing else ran.
  EXPECT_EQ(bench_.Now() - before, 2 * 500000 * simpc::kDefaultBusCost);
  EXPECT_EQ(result->nanoseconds, bench_.Now() - before);
  EXPECT_EQ(bench_.dialogs().Beeps(), 2);
  EXPECT_EQ(session().portSettings.Delay, 500000u);
}

// A pump that presses Esc (the break) the first time the test lets the window breathe.
class BreakingPump : public EventPump {
 public:
  explicit BreakingPump(Session& session) : session_(session) {}
  void ProcessMessages() override { session_.BreakFlag.Set(); }

 private:
  Session& session_;
};

TEST_F(OptionsFormTest, EscEndsTheDelayTestBetweenItsTwoBeeps) {
  BreakingPump pump(session());
  // The session keeps a bare pointer to a local object and outlives it, so the pump is taken out
  // again right after the test, ahead of the ASSERT that could return early.
  session().SetEventPump(&pump);
  OptionsForm form(session());
  form.Fill(targets_);
  // The largest delay accepted, which leaves plenty of loops to run when the break arrives.
  form.fields.delayValue = "2147483647";
  const auto result = form.TestDelay();
  session().SetEventPump(nullptr);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->stopped);
  EXPECT_LT(result->ran, result->loops);
  EXPECT_EQ(bench_.dialogs().Beeps(), 2);
  EXPECT_FALSE(session().calibratingForm.Visible());
  EXPECT_EQ(session().calibratingForm.Caption(), CalibratingForm::kCalibratingText);
  EXPECT_FALSE(session().BreakFlag.IsSet()) << "the next operation starts unbroken";
}

TEST_F(OptionsFormTest, WhileTheAdapterIsHeldTheButtonsAreRefusedAndTheProgrammerTabWaits) {
  OptionsForm form(session());
  form.Fill(targets_);
  // Claimed after Fill, as if another operation had started while the dialog was open. Each of the
  // three refused buttons gives one beep and opens no window.
  ASSERT_TRUE(session().TryClaimHardware());  // a script runs
  EXPECT_FALSE(form.ButtonsEnabled());
  EXPECT_FALSE(form.AutoCalibration());
  EXPECT_FALSE(form.TestDelay());
  EXPECT_FALSE(form.TestSerialProgrammer());
  EXPECT_EQ(bench_.dialogs().Beeps(), 3);
  EXPECT_FALSE(session().calibratingForm.Visible());

  form.fields.comAddress = "3E8h";
  form.fields.bufferSize = "1000";
  EXPECT_EQ(form.Ok(targets_), std::nullopt);
  EXPECT_EQ(targets_.calls, (std::vector<std::string>{"hex editor", "size buffer"})) << "the other tabs at once";
  EXPECT_TRUE(form.ProgrammerPending());
  EXPECT_EQ(session().portSettings.ComPortAddress, 0x2F8);
  // True means the values are still waiting. Once the hardware is released the same call applies
  // them and returns false, leaving the hardware free again.
  EXPECT_TRUE(form.ApplyPendingProgrammer());

  session().ReleaseHardware();
  EXPECT_TRUE(form.ButtonsEnabled());
  EXPECT_FALSE(form.ApplyPendingProgrammer());
  EXPECT_EQ(session().portSettings.ComPortAddress, 0x3E8);
  EXPECT_EQ(session().Com.Base, 0x3E8);
  EXPECT_FALSE(session().HardwareBusy());
}

TEST(OptionsFormFaults, APortFaultInAutoCalibrationLeavesNoWindowAndNormalPriority) {
  // On the NT family the process may touch no port before the driver grants it one.
  auto config = fixtures::BenchSession::DefaultConfig();
  config.family = PlatformFamily::Nt;
  fixtures::BenchSession bench(config);
  Session& session = bench.session();
  session.DirectPortAccess = true;  // so the loops run in user mode and hit the map
  session.portSettings.PrinterPortAddress = 0x378;
  RecordingTargets targets;
  OptionsForm form(session);
  form.Fill(targets);
  // The fault passes through to the caller, so the window, the priority and the hardware claim
  // must all be restored while the exception unwinds.
  EXPECT_THROW(form.AutoCalibration(), PlatformFault);
  EXPECT_FALSE(session.calibratingForm.Visible());
  EXPECT_EQ(session.Process().GetPriorityClass(), PriorityClass::Normal);
  EXPECT_FALSE(session.HardwareBusy());
}

// The parameter says whether the programmer on COM2 answers; when false, the profile makes it
// silent.
class SerialProgrammerTest : public ::testing::TestWithParam<bool> {};

TEST_P(SerialProgrammerTest, TestsOnTheDialogsPortAndDropsDtr) {
  const bool present = GetParam();
  auto bench = fixtures::BenchSession::WithProfile(present ? "serial-programmer = COM2\nserial-programmer-version = 2.1.0.7\n"
                                                           : "serial-programmer = COM2\nfault = programmer-silent 1\n");
  Session& session = bench->session();
  session.portSettings.ComPort = "COM1";
  session.portSettings.ComPortAddress = 0x3F8;
  // The session is put on COM1, registers included, so that any use of its own port instead of the
  // dialog's COM2 would show in the checks below.
  SetComRegisters(session, 0x3F8);
  RecordingTargets targets;
  OptionsForm form(session);
  form.Fill(targets);
  form.ChooseComPort(form.ComIndexOf("COM2"));

  EXPECT_EQ(form.TestSerialProgrammer(), present);
  const auto texts = bench->dialogs().Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], present ? "Tormix Serial Programmer version 2.1.0.7" : "Tormix Serial Programmer not found!");
  // Bit 0 of the modem control register at 0x2FC is DTR, and it must be low whether or not the
  // programmer answered.
  EXPECT_EQ(session.Ports().In8(0x2F8 + 4) & 0x01, 0) << "DTR dropped on the port tested";
  // The session's own port is as it was, and closed.
  EXPECT_EQ(session.portSettings.ComPort, "COM1");
  EXPECT_EQ(session.Com.Base, 0x3F8);
  EXPECT_EQ(session.Com.ComHandle, kInvalidFileHandle);
  EXPECT_FALSE(session.portSettings.TormixSerialProgrammer) << "the check box changes nothing until OK";
}

INSTANTIATE_TEST_SUITE_P(BoxPresentOrSilent, SerialProgrammerTest, ::testing::Bool());

}  // namespace
}  // namespace tormix
