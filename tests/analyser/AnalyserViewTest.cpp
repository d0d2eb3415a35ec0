// The analyser control's arithmetic without a window: time <-> pixel, the view commands
// and their limits, the selection, deleting events, markers and what a paint draws.
#include "analyser/AnalyserView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "analyser/Markers.h"
#include "analyser/OverviewStrip.h"
#include "analyser/TimeText.h"
#include "analyser/TracePlan.h"

namespace tormix {
namespace {

// `count` events, event i ending at clock (i + 1) * `step`, the values given in turn.
Recording Events(std::uint32_t count, std::uint32_t cycleTime = 1000, std::uint32_t step = 1,
                 std::vector<std::uint8_t> pattern = {0x00, 0xF0}) {
  Recording recording(cycleTime);
  std::vector<std::uint8_t> values(count);
  std::vector<std::uint32_t> times(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    values[i] = pattern[i % pattern.size()];
    times[i] = (i + 1) * step;
  }
  recording.SetEvents(std::move(values), std::move(times));
  return recording;
}

struct ViewOf {
  explicit ViewOf(Recording events, int width = 1000, int height = 200) : recording(std::move(events)) {
    view.Resize(width, height);
  }
  Recording recording;
  AnalyserView view{recording};
};

TEST(AnalyserView, GeometryFollowsTheClientHeight) {
  ViewOf f(Events(10), 1000, 200);  // rows of round(160 / 4) = 40 pixels
  EXPECT_EQ(f.view.LowLevel(1), 60);
  EXPECT_EQ(f.view.HighLevel(1), 32);
  EXPECT_EQ(f.view.LowLevel(4), 180);
  EXPECT_EQ(f.view.HighLevel(4), 152);
}

TEST(AnalyserView, ConvertsBetweenTimeAndPixel) {
  ViewOf f(Events(100));  // 100 us over 1000 pixels
  EXPECT_EQ(f.view.TimeAt(0), 0);
  EXPECT_EQ(f.view.TimeAt(500), 50'000);
  EXPECT_EQ(f.view.TimeAt(1000), 100'000);
  EXPECT_EQ(f.view.PixelOf(-5), 0);
  EXPECT_EQ(f.view.PixelOf(50'000), 500);
  EXPECT_EQ(f.view.PixelOf(99'999), 999);
  EXPECT_EQ(f.view.PixelOf(200'000), 1000);
  // Event i ends at (i + 1) us: the first that ends at or after the time, 0 past the end.
  EXPECT_EQ(f.view.IndexAt(0), 0);
  EXPECT_EQ(f.view.IndexAt(15), 1);
  EXPECT_EQ(f.view.IndexAt(1000), 99);
  EXPECT_EQ(f.view.IndexAt(5000), 0);
}

TEST(AnalyserView, WideTimesAndAnEmptyClientDoNotOverflow) {
  // Nearly 2^63 ns: the time times the width does not fit in 64 bits.
  ViewOf wide(Events(2, 0x7FFF'FFFF, 0x7FFF'FFFF));
  const std::int64_t total = wide.view.TotalTime();
  EXPECT_GT(total, std::int64_t{9'000'000'000'000'000'000});
  EXPECT_EQ(wide.view.PixelOf(total / 2), 500);
  EXPECT_EQ(wide.view.TimeAt(1000), total);
  EXPECT_EQ(wide.view.IndexAt(1000), 1);
  const auto bar = wide.view.ScrollBar();
  EXPECT_EQ(bar.pageStep, AnalyserView::kScrollRange + 1);

  // Saturated times (beyond 2^63) stay at the largest.
  ViewOf saturated(Events(2, 0xFFFF'FFFF, 0xFFFF'0000));
  EXPECT_EQ(saturated.view.TotalTime(), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(saturated.view.PixelOf(saturated.view.TotalTime() / 4), 249);  // just short of a quarter

  ViewOf none(Events(100), 0, 0);
  EXPECT_EQ(none.view.TimeAt(0), 0);
  EXPECT_EQ(none.view.TimeAt(10), 0);
  EXPECT_EQ(none.view.PixelOf(50'000), 0);
  none.view.ZoomIn();
  EXPECT_EQ(none.view.TimeAt(7), none.view.ViewStart());

  ViewOf empty(Recording(1000));
  EXPECT_EQ(empty.view.TimeAt(500), 0);
  EXPECT_EQ(empty.view.IndexAt(500), 0);
  EXPECT_FALSE(empty.view.ScrollBar().enabled);
}

TEST(AnalyserView, ZoomsWithinTheRecording) {
  ViewOf f(Events(100));
  f.view.ZoomIn();  // the second and third quarter
  EXPECT_EQ(f.view.ViewStart(), 25'000);
  EXPECT_EQ(f.view.ViewWidth(), 50'000);
  f.view.ZoomBack();
  EXPECT_EQ(f.view.ViewStart(), 0);
  EXPECT_EQ(f.view.ViewWidth(), 100'000);
  f.view.ZoomBack();
  EXPECT_EQ(f.view.ViewWidth(), 50'000);

  f.view.ZoomAll();
  f.view.ZoomOut();  // already all of it
  EXPECT_EQ(f.view.ViewStart(), 0);
  EXPECT_EQ(f.view.ViewWidth(), 100'000);

  for (int i = 0; i < 80; ++i) f.view.ZoomIn();
  EXPECT_EQ(f.view.ViewWidth(), 1);
  EXPECT_GE(f.view.ViewStart(), 0);
  EXPECT_LE(f.view.ViewStart(), 100'000 - 1);

  // A zoom out near the end keeps the view inside the recording.
  f.view.ZoomWindow(80'000, 100'000);
  f.view.ZoomOut();
  EXPECT_EQ(f.view.ViewWidth(), 40'000);
  EXPECT_EQ(f.view.ViewStart(), 60'000);

  // A window is cut to the recording; one of no width is 1 ns wide.
  f.view.ZoomWindow(90'000, -50);
  EXPECT_EQ(f.view.ViewStart(), 0);
  EXPECT_EQ(f.view.ViewWidth(), 90'050);
  f.view.ZoomWindow(500, 500);
  EXPECT_EQ(f.view.ViewWidth(), 1);
}

TEST(AnalyserView, ScrollsNoFurtherThanTheRecording) {
  ViewOf f(Events(100));
  f.view.ZoomWindow(0, 10'000);
  f.view.MoveLeft();
  f.view.PageLeft();
  EXPECT_EQ(f.view.ViewStart(), 0);
  f.view.MoveRight();
  EXPECT_EQ(f.view.ViewStart(), 625);
  for (int i = 0; i < 20; ++i) f.view.PageRight();
  EXPECT_EQ(f.view.ViewStart(), 90'000);
  f.view.GoToBegin();
  EXPECT_EQ(f.view.ViewStart(), 0);
  f.view.GoToEnd();
  EXPECT_EQ(f.view.ViewStart(), 90'000);
  // Centring on a mouse near the start does not start the view before 0.
  f.view.MouseAt(10);
  f.view.CenterOnMouse();
  EXPECT_EQ(f.view.ViewStart(), 85'100);
  f.view.GoToBegin();
  f.view.CenterOnMouse();
  EXPECT_EQ(f.view.ViewStart(), 0);

  // The scroll bar: a tenth of the range per page, the thumb where the view starts.
  f.view.GoToEnd();
  auto bar = f.view.ScrollBar();
  EXPECT_TRUE(bar.enabled);
  EXPECT_EQ(bar.pageStep, 100'001);
  EXPECT_EQ(bar.position, 900'000);
  f.view.ScrollTo(450'000);
  EXPECT_EQ(f.view.ViewStart(), 45'000);
  EXPECT_EQ(f.view.PrevViewStart(), 0);  // Go to End remembered 0; the thumb is not remembered
  f.view.ZoomAll();
  bar = f.view.ScrollBar();
  EXPECT_FALSE(bar.enabled);
}

TEST(AnalyserView, SelectionStaysWithinTheEvents) {
  ViewOf f(Events(100));
  f.view.Select(120, 90);
  EXPECT_TRUE(f.view.Selected());
  EXPECT_EQ(f.view.SelStart(), 90);
  EXPECT_EQ(f.view.SelEnd(), 99);
  f.view.Select(-3, 4);
  EXPECT_EQ(f.view.SelStart(), 0);
  f.view.ZoomSelection();  // from the start of event 0 to the end of event 4
  EXPECT_EQ(f.view.ViewStart(), 1000);
  EXPECT_EQ(f.view.ViewWidth(), 4000);
  f.view.Select(50, 50);
  f.view.ZoomAll();
  f.view.GoToSelection();
  EXPECT_EQ(f.view.ViewStart(), 0);  // the whole recording is in view
  f.view.ZoomWindow(0, 10'000);
  f.view.GoToSelection();
  EXPECT_EQ(f.view.ViewStart(), 50'000);
  f.view.Deselect();
  f.view.ZoomSelection();
  EXPECT_EQ(f.view.ViewStart(), 50'000);

  ViewOf empty(Recording(1000));
  empty.view.SelectAll();
  EXPECT_FALSE(empty.view.Selected());
  EXPECT_FALSE(empty.view.DeleteSelected());
}

TEST(AnalyserView, DeletingEventsClosesTheGap) {
  ViewOf f(Events(100, 1000, 3));
  f.view.MouseAt(900);
  f.view.ZoomWindow(200'000, 300'000);
  const std::vector<std::uint32_t> before = f.recording.SampleTimes();
  f.recording.SetMarker(20, 0x4142);
  f.view.Select(19, 10);
  ASSERT_TRUE(f.view.DeleteSelected());

  EXPECT_EQ(f.recording.SampleCount(), 90u);
  EXPECT_TRUE(f.recording.Modified());
  const std::uint32_t cut = before[19] - before[10];
  for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(f.recording.SampleTimes()[i], before[i]);
  for (std::uint32_t i = 10; i < 90; ++i) EXPECT_EQ(f.recording.SampleTimes()[i], before[i + 10] - cut) << i;
  EXPECT_EQ(f.recording.SampleMarkers()[10], 0x4142);
  EXPECT_EQ(f.recording.SampleValues()[10], 0x00);  // event 20's
  EXPECT_EQ(f.view.TotalTime(), std::int64_t{1000} * (before[99] - cut));
  EXPECT_FALSE(f.view.Selected());
  EXPECT_EQ(f.view.MouseIndex(), 0);
  EXPECT_LE(f.view.ViewStart() + f.view.ViewWidth(), f.view.TotalTime());

  f.view.SelectAll();
  ASSERT_TRUE(f.view.DeleteSelected());
  EXPECT_EQ(f.recording.SampleCount(), 0u);
  EXPECT_EQ(f.view.TotalTime(), 0);
  EXPECT_EQ(f.view.ViewWidth(), 0);
}

TEST(AnalyserView, ReplacedEventsResetTheView) {
  ViewOf f(Events(100));
  f.view.Select(3, 5);
  f.view.MouseAt(500);
  f.view.ZoomIn();
  f.recording.SetEvents({0x80}, {7});
  f.view.EventsReplaced();
  EXPECT_FALSE(f.view.Selected());
  EXPECT_EQ(f.view.MouseIndex(), 0);
  EXPECT_EQ(f.view.ViewStart(), 0);
  EXPECT_EQ(f.view.ViewWidth(), 7000);
  EXPECT_EQ(f.view.PrevViewWidth(), 7000);
}

TEST(AnalyserMarkers, TextAndSearch) {
  EXPECT_EQ(MarkerFromText("A"), 'A' * 256 + ' ');
  EXPECT_EQ(MarkerFromText("S1"), 'S' * 256 + '1');
  EXPECT_EQ(MarkerFromText(""), std::nullopt);
  EXPECT_EQ(MarkerText('P' * 256 + 'x'), "Px");
  EXPECT_EQ(MarkerText(0), "");

  Recording recording = Events(10);
  recording.SetMarker(2, 0x4142);
  recording.SetMarker(7, 0x4142);
  EXPECT_EQ(FindMarker(recording, 0x4142, 3, true), 7);
  EXPECT_EQ(FindMarker(recording, 0x4142, 6, false), 2);
  EXPECT_EQ(FindMarker(recording, 0x4142, 8, true), std::nullopt);
  EXPECT_EQ(FindMarker(recording, 0x4142, -1, false), std::nullopt);
  EXPECT_TRUE(ClearMarkers(recording, 5, 50));
  EXPECT_EQ(recording.SampleMarkers()[7], 0);
  EXPECT_EQ(recording.SampleMarkers()[2], 0x4142);
  Recording empty(1000);
  EXPECT_FALSE(ClearMarkers(empty, 0, -1));
}

TEST(AnalyserTimeText, PicksTheUnit) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0.000ns"},           {-5, "-5.000ns"},        {999, "999.000ns"},       {1000, "1.000us"},
      {12'500, "12.500us"},     {999'999, "999.999us"},  {1'000'000, "1.000ms"}, {2'500'000'000, "2.500s"},
  };
  for (const auto& [time, text] : cases) EXPECT_EQ(FormatTime(time).text, text) << time;
  EXPECT_EQ(FormatTime(12'500).divisor, 1000);
}

TEST(AnalyserTracePlan, OneStepPerColumnZoomedOutOnePerEventZoomedIn) {
  // Input1 toggles on every event, Input4 never changes.
  ViewOf f(Events(10'000, 1000, 1, {0x00, 0x80}), 100);
  TracePlan plan = PlanTraces(f.view);
  ASSERT_EQ(plan.steps.size(), 101u);  // columns 0 .. 100
  for (std::size_t i = 0; i + 1 < plan.steps.size(); ++i) EXPECT_EQ(plan.steps[i].changing, 0x80) << i;
  EXPECT_EQ(plan.steps.back().x, 100);
  EXPECT_EQ(plan.steps.back().changing, 0);  // the last event alone

  // 10 events across the view: each its own step, plus the first one after it.
  f.view.ZoomWindow(5'000'000, 5'010'000);
  plan = PlanTraces(f.view);
  ASSERT_EQ(plan.steps.size(), 11u);
  EXPECT_EQ(plan.startValue, 0x00);  // event 4998, which ends before the view
  EXPECT_EQ(plan.steps[0].x, 0);      // event 4999 ends at its start
  EXPECT_EQ(plan.steps[0].first, 0x80);
  EXPECT_EQ(plan.steps[1].x, 10);
  EXPECT_EQ(plan.steps[1].changing, 0);
  EXPECT_EQ(plan.steps[1].first, 0x00);

  f.recording.SetMarker(5004, 0x4142);
  f.view.EventChanged(5004);
  f.view.Select(5004, 5004);
  plan = PlanTraces(f.view);
  EXPECT_EQ(plan.steps[5].marker, 0x4142);
  EXPECT_EQ(plan.steps[5].markerX, 45);  // half-way along the event
  EXPECT_TRUE(plan.steps[5].selected);
  EXPECT_FALSE(plan.steps[4].selected);

  ViewOf empty(Recording(1000));
  EXPECT_TRUE(PlanTraces(empty.view).steps.empty());
}

TEST(AnalyserOverview, MarksEachColumnWithAnInputHighOnce) {
  // Events of 1 us; only events 0, 1 and 25 .. 29 have an input high.
  Recording recording = Events(100, 1000, 1, {0x00});
  recording.SetValue(0, 0x10);
  recording.SetValue(1, 0x80);
  for (std::uint32_t i = 25; i < 30; ++i) recording.SetValue(i, 0x40);
  recording.SetValue(60, 0x0F);  // the low bits are no input
  AnalyserView view(recording);
  // Event i at round(10 * (i + 1) / 100): events 0 and 1 in column 0, 25 .. 29 (ending at
  // 26 .. 30 us) all in column 3.
  EXPECT_EQ(OverviewMarks(view, 10), (std::vector<int>{0, 3}));
  // Brute force over a wider strip.
  std::vector<int> expected;
  for (std::uint32_t i = 0; i < 100; ++i) {
    if (recording.SampleValues()[i] <= 15) continue;
    const int x = static_cast<int>(std::lround(333.0 * (i + 1) / 100));
    if (expected.empty() || expected.back() != x) expected.push_back(x);
  }
  EXPECT_EQ(OverviewMarks(view, 333), expected);

  Recording still(1000);
  still.SetEvents({0xF0}, {0});  // lasts no time
  AnalyserView stillView(still);
  EXPECT_TRUE(OverviewMarks(stillView, 100).empty());
}

TEST(AnalyserEventBlocks, AnswersAsTheEventsThemselves) {
  std::mt19937 random(25);
  std::vector<std::uint8_t> values(3000);
  std::vector<std::uint32_t> times(3000);
  std::vector<std::uint16_t> markers(3000);
  for (std::uint32_t i = 0; i < values.size(); ++i) {
    // Mostly steady levels.
    values[i] = static_cast<std::uint8_t>(random() % 50 == 0 ? (random() & 0xF0) : 0x30);
    times[i] = i + 1;
    markers[i] = random() % 400 == 0 ? 0x4142 : 0;
  }
  // And one whole block of them without a change or a marker.
  constexpr std::uint32_t kQuiet = 4 * EventBlocks::kBlock;
  std::fill_n(values.begin() + kQuiet, EventBlocks::kBlock, 0x30);
  std::fill_n(markers.begin() + kQuiet, EventBlocks::kBlock, 0);
  Recording recording(1);
  recording.SetEvents(values, times, markers);
  EventBlocks blocks;
  blocks.Rebuild(recording);
  for (int trial = 0; trial < 500; ++trial) {
    auto a = static_cast<std::uint32_t>(random() % 3000);
    auto b = static_cast<std::uint32_t>(random() % 3001);
    if (a >= b) std::swap(a, b);
    if (a == b) continue;
    std::uint8_t any = 0;
    std::uint8_t all = 0xFF;
    std::optional<std::uint32_t> marked;
    for (std::uint32_t i = a; i < b; ++i) {
      any = static_cast<std::uint8_t>(any | values[i]);
      all = static_cast<std::uint8_t>(all & values[i]);
      if (!marked && markers[i] != 0) marked = i;
    }
    EXPECT_EQ(blocks.Changing(recording, a, b), any & ~all) << a << ".." << b;
    EXPECT_EQ(blocks.FirstMarker(recording, a, b), marked) << a << ".." << b;
  }
  // A changed event updates its block: a marker and a changing input in the quiet block,
  // asked of that block alone, so that only its summary answers.
  ASSERT_EQ(blocks.FirstMarker(recording, kQuiet, kQuiet + EventBlocks::kBlock), std::nullopt);
  ASSERT_EQ(blocks.Changing(recording, kQuiet, kQuiet + EventBlocks::kBlock), 0);
  recording.SetMarker(kQuiet + 100, 0x4344);
  blocks.Update(recording, kQuiet + 100);
  EXPECT_EQ(blocks.FirstMarker(recording, kQuiet, kQuiet + EventBlocks::kBlock), kQuiet + 100);
  recording.SetValue(kQuiet + 200, 0xB0);
  blocks.Update(recording, kQuiet + 200);
  EXPECT_EQ(blocks.Changing(recording, kQuiet, kQuiet + EventBlocks::kBlock), 0x80);
}

}  // namespace
}  // namespace tormix
