// The analyser control on the offscreen platform, in a window of its own: keys, wheel and
// drags in each left-button mode, the editing commands, and what it paints.
#include "analyser/ui/Analyser.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "analyser/ui/AnalyserScrollBar.h"
#include "analyser/ui/ChangeSampleForm.h"
#include "analyser/ui/FindMarkerForm.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

// 100 events of 1 us each; Input1 high in every second one.
Recording Events(std::uint32_t count = 100) {
  Recording recording(1000);
  std::vector<std::uint8_t> values(count);
  std::vector<std::uint32_t> times(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    values[i] = i % 2 == 1 ? std::uint8_t{0x80} : std::uint8_t{0x00};
    // An event's time is the tick at which it ends, so event i lasts from i to i + 1 us and the
    // default recording is 100,000 ns long.
    times[i] = i + 1;
  }
  recording.SetEvents(std::move(values), std::move(times));
  return recording;
}

// The tests rest on one scale: 1000 pixels show 100 events of 1 us, so a pixel is 100 ns, an event
// is ten pixels, and event n is drawn from x = 10n while nothing is zoomed.
class AnalyserControl : public fixtures::GuiTest {
 protected:
  // The view is also given its size directly, so the pixel arithmetic of the tests starts from
  // exactly 1000 by 200.
  explicit AnalyserControl(Recording events = Events()) : recording_(std::move(events)) {
    control_.resize(1000, 200);
    control_.show();
    control_.View().Resize(1000, 200);
  }

  // A whole left-button gesture at one height; what it does depends on the session's
  // LeftButtonMode when it is made. The coordinates may run right to left or end outside the
  // control.
  void Drag(int from, int to) {
    QTest::mousePress(&control_, Qt::LeftButton, {}, QPoint(from, 100));
    QTest::mouseMove(&control_, QPoint(to, 100));
    QTest::mouseRelease(&control_, Qt::LeftButton, {}, QPoint(to, 100));
  }

  // Declared before control_, whose initializer takes it: members are built in this order and
  // destroyed in reverse, so the control goes before its recording.
  Recording recording_;
  TAnalyser control_{session(), recording_};
  AnalyserView& view() { return control_.View(); }
};

// Each key starts from the view the one before it left, so the order of the key presses matters to
// every number here.
TEST_F(AnalyserControl, KeysAndWheelZoomAndScroll) {
  QSignalSpy changed(&control_, &TAnalyser::ViewChanged);
  // Zooming in keeps the middle half: 0 .. 100 us becomes 25 .. 75 us.
  QTest::keyClick(&control_, Qt::Key_Up);
  EXPECT_EQ(view().ViewStart(), 25'000);
  EXPECT_EQ(view().ViewWidth(), 50'000);
  // An arrow scrolls by a sixteenth of the view's width: 50,000 / 16 = 3,125 ns.
  QTest::keyClick(&control_, Qt::Key_Right);
  EXPECT_EQ(view().ViewStart(), 28'125);
  // A page is the view's whole width. 28,125 + 50,000 would run past the end, so the start stops
  // at 100,000 - 50,000.
  QTest::keyClick(&control_, Qt::Key_PageDown);
  EXPECT_EQ(view().ViewStart(), 50'000);
  QTest::keyClick(&control_, Qt::Key_PageUp);
  QTest::keyClick(&control_, Qt::Key_Left);
  EXPECT_EQ(view().ViewStart(), 0);
  QTest::keyClick(&control_, Qt::Key_Down);
  EXPECT_EQ(view().ViewWidth(), 100'000);
  QTest::keyClick(&control_, Qt::Key_End);
  EXPECT_EQ(view().ViewStart(), 0);
  // Seven keys, seven signals: also Left, pressed with the view already at 0, and End, pressed
  // with everything in view, are reported though they move nothing.
  EXPECT_EQ(changed.count(), 7);

  // The wheel centres on the mouse, then zooms: from all of it (which centring cannot move)
  // to 25 .. 75 us, then centred on 65 us and zoomed to its middle half.
  auto wheel = [this](int turn) {
    // Qt gives the turn in eighths of a degree, 120 being one notch of a common wheel. x = 800
    // puts the mouse at four fifths of the view.
    QWheelEvent event(QPointF(800, 50), control_.mapToGlobal(QPointF(800, 50)), {}, QPoint(0, turn), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&control_, &event);
  };
  wheel(120);
  wheel(120);
  EXPECT_EQ(view().ViewStart(), 52'500);
  EXPECT_EQ(view().ViewWidth(), 25'000);
  wheel(-120);
  EXPECT_EQ(view().ViewWidth(), 50'000);
}

// The bar's range here is 1,000,000 units for 100,000 ns, ten to the nanosecond, so a bar value is
// ten times the view's start.
TEST_F(AnalyserControl, TheScrollBarFollowsAndMovesTheView) {
  TAnalyserScrollBar bar(control_);
  EXPECT_FALSE(bar.isEnabled());  // all of it in view
  // ZoomAll remembers this window as the previous one, and ZoomBack returns to it; by then the
  // change has gone through the control.
  view().ZoomWindow(0, 10'000);
  control_.ZoomAll();
  control_.ZoomBack();  // a tenth of it, from the start
  ASSERT_TRUE(bar.isEnabled());
  EXPECT_EQ(bar.pageStep(), 100'001);
  EXPECT_EQ(bar.maximum(), 900'000);
  EXPECT_EQ(bar.value(), 0);

  // A step is the same sixteenth as the arrow keys take: 10,000 / 16 = 625 ns.
  bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(view().ViewStart(), 625);
  EXPECT_EQ(bar.value(), 6250);
  bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(view().ViewStart(), 10'625);
  // Back by a page and a step in turn, 10,625 to 625 to 0, which leaves 625 as the remembered
  // previous start that is checked below.
  bar.triggerAction(QAbstractSlider::SliderPageStepSub);
  bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(view().ViewStart(), 0);
  // With the slider down a new position counts as a drag of the thumb: the view follows it, but
  // the previous view is not overwritten at each move.
  bar.setSliderDown(true);
  bar.setSliderPosition(450'000);  // dragging the thumb
  EXPECT_EQ(view().ViewStart(), 45'000);
  EXPECT_EQ(view().PrevViewStart(), 625);  // not remembered
  bar.setSliderDown(false);
  // The bar's maximum is the last start that keeps the view inside the recording: 100,000 -
  // 10,000.
  bar.setSliderPosition(900'000);
  EXPECT_EQ(view().ViewStart(), 90'000);
}

TEST_F(AnalyserControl, DragsByLeftButtonMode) {
  Drag(300, 300);  // no width: nothing
  EXPECT_EQ(view().ViewWidth(), 100'000);
  EXPECT_FALSE(control_.Dragging());

  // Drawn right to left, the window is still 200 .. 600 pixels, that is 20 .. 60 us.
  Drag(600, 200);  // zoom window
  EXPECT_EQ(view().ViewStart(), 20'000);
  EXPECT_EQ(view().ViewWidth(), 40'000);
  control_.ZoomBack();

  session().LeftButtonMode = LeftButtonAction::Measure;
  // Ten pixels at 100 ns each make 1 us. Measuring only reports; the view must stay as it was.
  Drag(100, 110);
  ASSERT_EQ(dialogs().Texts().size(), 1u);
  EXPECT_EQ(dialogs().Texts()[0], "Time Measured = 1.000us");
  EXPECT_EQ(view().ViewWidth(), 100'000);

  session().LeftButtonMode = LeftButtonAction::Select;
  // The odd five pixels put both ends in the middle of an event, clear of its edges: 305 lies in
  // event 30 and 105 in event 10.
  Drag(305, 105);
  EXPECT_TRUE(view().Selected());
  EXPECT_EQ(view().SelStart(), 10);
  EXPECT_EQ(view().SelEnd(), 30);
  Drag(905, 1400);  // let go right of the control: through the last event
  EXPECT_EQ(view().SelStart(), 90);
  EXPECT_EQ(view().SelEnd(), 99);

  // Other buttons only focus the control.
  QTest::mousePress(&control_, Qt::RightButton, {}, QPoint(10, 10));
  EXPECT_FALSE(control_.Dragging());
  QTest::mouseRelease(&control_, Qt::RightButton, {}, QPoint(10, 10));
}

TEST_F(AnalyserControl, ReportsTheMouse) {
  QSignalSpy moved(&control_, &TAnalyser::OnMouseMove);
  // Pixel 125 is 12,500 ns, halfway through event 12.
  QTest::mouseMove(&control_, QPoint(125, 40));
  ASSERT_GE(moved.count(), 1);
  EXPECT_EQ(moved.last().at(1).toString(), "12.500us");
  EXPECT_EQ(moved.last().at(2).toLongLong(), 12);
  EXPECT_EQ(view().MouseIndex(), 12);
}

TEST_F(AnalyserControl, FindsMarkersFromTheMouse) {
  // A marker is two characters in 16 bits, the first in the high byte.
  recording_.SetMarker(40, 'S' * 256 + ' ');
  // The marker was set on the recording behind the view's back, so the view is told.
  view().EventsChanged();
  control_.NextMarker();  // no marker to find yet: nothing
  EXPECT_FALSE(view().Selected());
  session().MarkerToFind = 'S' * 256 + ' ';
  QTest::mouseMove(&control_, QPoint(200, 40));  // event 20
  control_.NextMarker();
  EXPECT_TRUE(view().Selected());
  EXPECT_EQ(view().SelStart(), 40);
  EXPECT_TRUE(dialogs().Texts().empty());
  // The search starts at the event under the mouse: from 50 there is no marker ahead, while the
  // one at 40 is still found going back.
  QTest::mouseMove(&control_, QPoint(500, 40));
  control_.NextMarker();
  EXPECT_EQ(dialogs().Texts(), std::vector<std::string>{"Marker is not Found"});
  EXPECT_EQ(view().SelStart(), 40);  // kept
  control_.PrevMarker();
  EXPECT_EQ(view().SelEnd(), 40);
}

TEST_F(AnalyserControl, TheFindMarkerFormSetsTheMarkerToFind) {
  TFindMarkerForm form(session());
  auto& combo = fixtures::Child<QComboBox>(form, "MarkerCombo");
  auto& ok = *fixtures::Child<QDialogButtonBox>(form, "Buttons").button(QDialogButtonBox::Ok);
  form.show();
  // A single character is filled up with a blank, so "S" is stored as "S ".
  combo.setEditText("S");
  ok.click();
  EXPECT_EQ(session().MarkerToFind, 'S' * 256 + ' ');
  form.show();
  combo.setEditText("");  // an empty text keeps the marker
  ok.click();
  EXPECT_EQ(session().MarkerToFind, 'S' * 256 + ' ');
  form.show();
  combo.setEditText("Ab");
  ok.click();
  EXPECT_EQ(session().MarkerToFind, 'A' * 256 + 'b');
  // The list keeps the accepted texts, newest first and already filled up to two characters; the
  // empty one was not added.
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(0), "Ab");
  EXPECT_EQ(combo.itemText(1), "S ");
}

TEST_F(AnalyserControl, EditsEventsAndMarkers) {
  QSignalSpy modified(&control_, &TAnalyser::OnModified);
  QTest::mouseMove(&control_, QPoint(42, 40));  // event 4
  // Set up before the command, because ChangeSample does not return until its dialog is closed.
  fixtures::WhenModalShows([](QWidget& modal) {
    EXPECT_EQ(modal.windowTitle(), "Change Sample");
    EXPECT_EQ(fixtures::Child<QLineEdit>(modal, "WidthEdit").text(), "1000");
    auto& input1 = fixtures::Child<QCheckBox>(modal, "Input1Box");
    EXPECT_FALSE(input1.isChecked());
    input1.setChecked(true);
    fixtures::Child<QCheckBox>(modal, "Input3Box").setChecked(true);
    fixtures::Child<QLineEdit>(modal, "MarkerEdit").setText("Q");
    static_cast<QDialog&>(modal).accept();
  });
  control_.ChangeSample();
  // Event 4 was 0x00; Input1 is bit 0x80 and Input3 bit 0x20, together 0xA0. The whole dialog
  // counts as one modification.
  EXPECT_EQ(recording_.SampleValues()[4], 0xA0);
  EXPECT_EQ(recording_.SampleMarkers()[4], 'Q' * 256 + ' ');
  EXPECT_TRUE(recording_.Modified());
  EXPECT_EQ(modified.count(), 1);

  // The mouse has not moved, so this still acts on event 4.
  control_.DeleteMarker();
  EXPECT_EQ(recording_.SampleMarkers()[4], 0);
  recording_.SetMarker(7, 1);
  recording_.SetMarker(60, 2);
  control_.DeleteSelectedMarkers();  // nothing selected
  EXPECT_EQ(recording_.SampleMarkers()[7], 1);
  // The range takes in the marker at 7 and leaves the one at 60 for DeleteAllMarkers.
  view().Select(0, 10);
  control_.DeleteSelectedMarkers();
  EXPECT_EQ(recording_.SampleMarkers()[7], 0);
  control_.DeleteAllMarkers();
  EXPECT_EQ(recording_.SampleMarkers()[60], 0);

  // Events 0 to 10 are eleven, which leaves 89 of the 100.
  control_.DeleteSelectedSamples();
  EXPECT_EQ(recording_.SampleCount(), 89u);
  EXPECT_FALSE(view().Selected());
  EXPECT_EQ(view().ViewWidth(), 90'000);  // the cut is the span from event 0's end to event 10's
}

// "Width, ns": 0 for the first event, and 0 rather than a wrapped count where a loaded
// file's times go back.
TEST_F(AnalyserControl, ChangeSampleShowsEachEventsWidth) {
  Recording loaded(1000);
  loaded.SetEvents({0x00, 0x80, 0x00}, {5, 3, 8});
  TChangeSampleForm form;
  // In ticks of 1000 ns: event 1 would be 3 - 5, below zero and so shown as 0; event 2 is 8 - 3 =
  // 5 ticks, 5000 ns.
  const char* expected[] = {"0", "0", "5000"};
  for (std::uint32_t event = 0; event < 3; ++event) {
    SCOPED_TRACE(event);
    std::string width;
    fixtures::WhenModalShows([&width](QWidget& modal) {
      width = fixtures::Child<QLineEdit>(modal, "WidthEdit").text().toStdString();
      static_cast<QDialog&>(modal).reject();
    });
    EXPECT_FALSE(form.Execute(loaded, event));
    EXPECT_EQ(width, expected[event]);
  }
}

TEST_F(AnalyserControl, PropertiesShowTheRecordingAndEditItsTexts) {
  recording_.SetDeviceId("i2cnpro");
  fixtures::WhenModalShows([](QWidget& modal) {
    EXPECT_EQ(modal.windowTitle(), "Properties");
    EXPECT_EQ(fixtures::Child<QLineEdit>(modal, "PeriodEdit").text(), "1.000us");
    EXPECT_EQ(fixtures::Child<QLineEdit>(modal, "SamplesEdit").text(), "100");
    EXPECT_EQ(fixtures::Child<QLineEdit>(modal, "DurationEdit").text(), "100.000us");
    EXPECT_EQ(fixtures::Child<QLineEdit>(modal, "DeviceEdit").text(), "I2C Protocol");
    EXPECT_TRUE(fixtures::Child<QLineEdit>(modal, "DeviceEdit").isReadOnly());
    fixtures::Child<QLineEdit>(modal, "DescriptionEdit").setText("24C02 read");
    fixtures::Child<QLineEdit>(modal, "Input1Edit").setText("SCL");
    static_cast<QDialog&>(modal).accept();
  });
  control_.Properties();
  EXPECT_EQ(recording_.Description(), "24C02 read");
  EXPECT_EQ(recording_.InputName(0), "SCL");
  // A name whose field was left alone keeps its default.
  EXPECT_EQ(recording_.InputName(1), "Input2");
  EXPECT_TRUE(recording_.Modified());

  // An id that no known device has is shown as "Undefined".
  recording_.SetDeviceId("nothing");
  fixtures::WhenModalShows([](QWidget& modal) {
    EXPECT_EQ(fixtures::Child<QLineEdit>(modal, "DeviceEdit").text(), "Undefined");
    static_cast<QDialog&>(modal).reject();
  });
  control_.Properties();
}

// What the traces look like: Input1's line at its high level where an odd event lasts,
// at its low level where an even one does, a selected event in red.
TEST_F(AnalyserControl, PaintsTheTraces) {
  view().ZoomWindow(0, 10'000);  // 100 pixels per event
  view().Select(3, 3);
  control_.update();
  const QImage image = control_.grab().toImage();
  const AnalyserView& v = view();
  // x = 150, 50 and 350 are the middles of events 1, 0 and 3, away from the vertical edges between
  // them.
  EXPECT_EQ(image.pixelColor(150, v.HighLevel(1)), QColor(Qt::blue));  // event 1
  EXPECT_EQ(image.pixelColor(50, v.LowLevel(1)), QColor(Qt::blue));    // event 0
  EXPECT_EQ(image.pixelColor(350, v.HighLevel(1)), QColor(Qt::red));   // event 3, selected
  EXPECT_EQ(image.pixelColor(500, 16), QColor(Qt::black));
}

class EmptyAnalyser : public AnalyserControl {
 protected:
  // The empty recording goes in through the base, since the control is bound to its recording as
  // it is built.
  EmptyAnalyser() : AnalyserControl(Recording(1000)) {}
};

TEST_F(EmptyAnalyser, PaintsNothingAndEditsNothing) {
  const QImage image = control_.grab().toImage();
  const QColor background = image.pixelColor(0, 0);
  bool plain = true;
  // Every seventh pixel each way is compared with the top left corner, close enough together to
  // catch a trace without reading the whole image.
  for (int y = 0; y < image.height(); y += 7) {
    for (int x = 0; x < image.width(); x += 7) plain = plain && image.pixelColor(x, y) == background;
  }
  EXPECT_TRUE(plain);
  // With no events there is nothing to select, cut, mark or zoom: each command has to return
  // without touching the recording, which must not even be flagged as modified.
  control_.SelectAll();
  control_.DeleteSelectedSamples();
  control_.DeleteAllMarkers();
  control_.DeleteMarker();
  control_.ChangeSample();  // no dialog comes up
  control_.ZoomIn();
  EXPECT_FALSE(view().Selected());
  EXPECT_FALSE(recording_.Modified());
  EXPECT_EQ(view().ViewWidth(), 0);
}

}  // namespace
}  // namespace tormix
