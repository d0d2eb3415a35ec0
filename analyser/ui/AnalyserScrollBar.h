#pragma once

#include <QScrollBar>

#include "analyser/ui/Analyser.h"

namespace tormix {

// The page's scroll bar under an analyser control, over 0 .. AnalyserView::kScrollRange:
// its arrows move the view by a sixteenth, its page areas by a page, its thumb sets the
// view's start. It follows the control's view whenever the recording lasts some time, and
// is disabled while the whole recording is in view.
class TAnalyserScrollBar : public QScrollBar {
  Q_OBJECT

 public:
  TAnalyserScrollBar(TAnalyser& control, QWidget* parent = nullptr);

  // Shows the control's view.
  void Follow();

 private:
  void Act(int action);

  TAnalyser& control_;
};

}  // namespace tormix
