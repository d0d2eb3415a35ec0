#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "shell/options.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

using fixtures::Child;

// Keeps the last values handed over and counts the calls of both setters together. An accepted OK
// is expected to leave applied at 2, one call for the display and one for the buffer size, while a
// cancelled or refused dialog leaves it at 0.
class RecordingTargets : public OptionsTargets {
 public:
  HexDisplaySettings display;
  std::uint32_t sizeBuffer = 64000;
  int applied = 0;
  HexDisplaySettings HexEditorDisplay() override { return display; }
  void SetHexEditorDisplay(const HexDisplaySettings& given) override {
    display = given;
    ++applied;
  }
  std::uint32_t SizeBuffer() override { return sizeBuffer; }
  void SetSizeBuffer(std::uint32_t events) override {
    sizeBuffer = events;
    ++applied;
  }
};

class OptionsWindowTest : public fixtures::GuiTest {
 protected:
  OptionsWindowTest() {
    PortSettings& ports = session().portSettings;
    ports.PrinterPortAddress = 0x378;
    ports.ComPortAddress = 0x2F8;
    ports.Delay = 500000;
    ports.CycleTime = 1000;
    auto targets = std::make_unique<RecordingTargets>();
    // The dialog takes ownership in the next step, so the plain pointer is saved before the move.
    // It stays usable as long as dialog_ lives.
    targets_ = targets.get();
    dialog_ = std::make_unique<TOptionsForm>(session(), std::move(targets));
  }

  // Opens the dialog and runs `steps` inside it; the steps end it with OK or Cancel.
  void WhileOpen(const std::function<void(TOptionsForm&)>& steps) {
    bool ran = false;
    // Registered before exec(), which does not return until the dialog closes.
    fixtures::WhenModalShows([&](QWidget&) {
      steps(*dialog_);
      ran = true;
      // Steps that leave the dialog open get a Cancel here; otherwise exec() would go on waiting.
      if (dialog_->isVisible()) Button("CancelBtn").click();
    });
    dialog_->exec();
    // Without this check a dialog that never showed would pass, because the expectations inside
    // the steps would not have run.
    EXPECT_TRUE(ran);
  }
  QLineEdit& Edit(const char* name) { return Child<QLineEdit>(*dialog_, name); }
  QPushButton& Button(const char* name) { return Child<QPushButton>(*dialog_, name); }
  // Replaces the field's text the way a user does: all selected, then typed.
  void Type(const char* name, const QString& text) {
    QLineEdit& edit = Edit(name);
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, text);
  }

  RecordingTargets* targets_ = nullptr;
  std::unique_ptr<TOptionsForm> dialog_;
};

TEST_F(OptionsWindowTest, OpensOnTheProgrammerTabFilledAndTheFieldsRefuseAsTheyShould) {
  WhileOpen([&](TOptionsForm& dialog) {
    auto& pages = Child<QTabWidget>(dialog, "PageControl1");
    EXPECT_EQ(pages.currentWidget()->objectName(), "ProgrammerTab");
    EXPECT_EQ(pages.tabText(0), "Hex Editor");
    EXPECT_EQ(pages.tabText(1), "Analyser");
    EXPECT_EQ(pages.tabText(2), "Programmer");
    EXPECT_EQ(Child<QComboBox>(dialog, "ComComboBox").currentText(), "COM2");
    EXPECT_EQ(Edit("COMAdrEdit").text(), "2F8h");
    EXPECT_EQ(Edit("LPTAdrEdit").text(), "378h");
    EXPECT_EQ(Edit("DelayValueEdit").text(), "500000");
    EXPECT_EQ(Button("OffsetFontText").text(), " MS Sans Serif");
    EXPECT_EQ(Child<TColorSwatch>(dialog, "HighLightColorSwatch").Color(), dialog.palette().color(QPalette::Highlight));
    EXPECT_EQ(dialogs().Beeps(), 0) << "filling beeps at nothing";

    // The refused character also leaves the selected text standing, so the field still reads 378h.
    Type("LPTAdrEdit", "g");
    EXPECT_EQ(Edit("LPTAdrEdit").text(), "378h") << "a first character that is no hex digit is refused";
    Type("LPTAdrEdit", "3bch");
    EXPECT_EQ(Edit("LPTAdrEdit").text(), "3bch");
    // Here the refusal beeps, and the selected 500000 is gone all the same. The count of 1 also
    // shows that the refused "g" before it made no sound.
    Type("DelayValueEdit", "-");
    EXPECT_EQ(dialogs().Beeps(), 1);
    EXPECT_EQ(Edit("DelayValueEdit").text(), "");
    Button("OKBtn").click();
  });
  EXPECT_EQ(session().portSettings.PrinterPortAddress, 0x3BC);
  EXPECT_EQ(session().portSettings.Delay, 0u) << "an empty field applies as 0";
  EXPECT_EQ(targets_->applied, 2);
}

TEST_F(OptionsWindowTest, ABadUndoLimitBeepsFocusesItAndKeepsTheDialogOpen) {
  WhileOpen([&](TOptionsForm& dialog) {
    Type("UndoLimitEdit", "abc");
    // A valid entry beside the bad one: CycleTime must still be 1000 afterwards, which shows that
    // one bad field holds back the others as well.
    Type("SamplingRateEdit", "2000");
    Button("OKBtn").click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialogs().Beeps(), 1);
    // The dialog opens on the programmer tab, so it has to turn to the page of the bad field
    // before that field can take the focus.
    EXPECT_EQ(Child<QTabWidget>(dialog, "PageControl1").currentWidget()->objectName(), "HexEditorTab");
    // The focus arrives with the window system's next events, later on a loaded machine.
    EXPECT_TRUE(fixtures::PumpUntil([&] { return QApplication::focusWidget() == &Edit("UndoLimitEdit"); }));
  });
  EXPECT_EQ(targets_->applied, 0);
  EXPECT_EQ(session().portSettings.CycleTime, 1000u);
}

TEST_F(OptionsWindowTest, WhileAScriptHoldsTheAdapterTheButtonsAreDisabledAndThePortChangeWaits) {
  // Stands in for the running script. The claim must come before the dialog opens, as the disabled
  // buttons are checked at once.
  ASSERT_TRUE(session().TryClaimHardware());
  WhileOpen([&](TOptionsForm&) {
    for (const char* name : {"AutoCalibrationBtn", "DelayTestBtn", "SerProgTestBtn"}) {
      EXPECT_FALSE(Button(name).isEnabled()) << name;
    }
    Type("COMAdrEdit", "3E8h");
    Button("OKBtn").click();
  });
  EXPECT_EQ(targets_->applied, 2);
  EXPECT_EQ(session().portSettings.ComPortAddress, 0x2F8);
  // Running events for a while proves that the new address waits for the release and not merely
  // for the next turn of the event loop.
  fixtures::PumpFor(std::chrono::milliseconds(120));
  EXPECT_EQ(session().portSettings.ComPortAddress, 0x2F8);
  session().ReleaseHardware();
  EXPECT_TRUE(fixtures::PumpUntil([&] { return session().portSettings.ComPortAddress == 0x3E8; }));
  EXPECT_EQ(session().Com.Base, 0x3E8);
}

TEST_F(OptionsWindowTest, EscEndsTheDelayTestAndLeavesTheDialogOpen) {
  WhileOpen([&](TOptionsForm& dialog) {
    Type("DelayValueEdit", "2147483647");
    // Scheduled before the click, because click() returns only when the delay test is over. The
    // huge delay keeps the test running until Esc arrives after 100 ms. By default Esc also closes
    // a QDialog, hence the check that this one stays open.
    QTimer::singleShot(100, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    Button("DelayTestBtn").click();
    EXPECT_EQ(dialogs().Beeps(), 2);
    EXPECT_FALSE(session().calibratingForm.Visible());
    EXPECT_TRUE(dialog.isVisible());
  });
  EXPECT_EQ(session().portSettings.Delay, 500000u);
}

TEST_F(OptionsWindowTest, FontsAndColoursGoIntoTheCopyAndTakeEffectOnOkOnly) {
  // Replaces the system's font dialog, which would block the test. The expected initial family
  // holds in both openings, so a font chosen and then cancelled must not come back.
  dialog_->SetFontDialog([](const QFont& initial) -> std::optional<QFont> {
    EXPECT_EQ(initial.family(), "MS Sans Serif");
    return QFont("DejaVu Sans Mono", 11);
  });
  dialog_->SetColorDialog([](const QColor&) -> std::optional<QColor> { return QColor(1, 2, 3); });
  const auto choose = [&](TOptionsForm& dialog) {
    Button("OffsetFontText").click();
    EXPECT_EQ(Button("OffsetFontText").text(), "  DejaVu Sans Mono");
    auto& swatch = Child<TColorSwatch>(dialog, "BGColorSwatch");
    QTest::mouseClick(&swatch, Qt::LeftButton);
    EXPECT_EQ(swatch.Color(), QColor(1, 2, 3));
  };
  // The steps press neither button, so WhileOpen() cancels, and the targets must still hold the
  // default display.
  WhileOpen(choose);  // and Cancel
  EXPECT_EQ(targets_->applied, 0);
  EXPECT_EQ(targets_->display, HexDisplaySettings{});

  WhileOpen([&](TOptionsForm& dialog) {
    EXPECT_EQ(Button("OffsetFontText").text(), " MS Sans Serif") << "each opening refills";
    choose(dialog);
    Button("OKBtn").click();
  });
  EXPECT_EQ(targets_->display.OffsetFont.Name, "DejaVu Sans Mono");
  EXPECT_EQ(targets_->display.OffsetFont.Size, 11);
  EXPECT_EQ(targets_->display.BGColor, RgbColor(1, 2, 3));
}

}  // namespace
}  // namespace tormix
