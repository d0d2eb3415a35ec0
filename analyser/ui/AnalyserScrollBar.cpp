#include "analyser/ui/AnalyserScrollBar.h"

namespace tormix {

TAnalyserScrollBar::TAnalyserScrollBar(TAnalyser& control, QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent), control_(control) {
  setObjectName(QStringLiteral("ScrollBar"));
  setRange(0, AnalyserView::kScrollRange);
  setSingleStep(1);
  connect(&control_, &TAnalyser::ViewChanged, this, &TAnalyserScrollBar::Follow);
  connect(this, &QAbstractSlider::actionTriggered, this, &TAnalyserScrollBar::Act);
  Follow();
}

void TAnalyserScrollBar::Follow() {
  if (control_.View().TotalTime() <= 0) return;
  const AnalyserView::ScrollBarState state = control_.View().ScrollBar();
  const QSignalBlocker quiet(this);
  setEnabled(state.enabled);
  if (!state.enabled) return;
  // The thumb's start runs to the last position from which a whole page still fits.
  setPageStep(state.pageStep);
  setMaximum(AnalyserView::kScrollRange - state.pageStep + 1);
  setValue(state.position);  // the thumb too
}

// Runs while the bar is at the action's own new position, before it takes it: the view's
// position replaces it.
void TAnalyserScrollBar::Act(int action) {
  switch (action) {
    case SliderSingleStepSub: control_.MoveLeft(); break;
    case SliderSingleStepAdd: control_.MoveRight(); break;
    case SliderPageStepSub: control_.PageLeft(); break;
    case SliderPageStepAdd: control_.PageRight(); break;
    case SliderMove: control_.ScrollTo(sliderPosition()); break;
    default: return;
  }
  setSliderPosition(control_.View().ScrollBar().position);
}

}  // namespace tormix
