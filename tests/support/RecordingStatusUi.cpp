#include "tests/support/RecordingStatusUi.h"

namespace tormix {

void RecordingStatusUi::Show(const StatusWindowState& state) {
  last_ = state;
  events_.push_back("status show " + state.text);
}

void RecordingStatusUi::Redraw(const StatusWindowState& state, StatusRedraw what) {
  last_ = state;
  switch (what) {
    case StatusRedraw::Progress:
      ++progressDraws_;
      events_.push_back("status progress " + state.text);
      break;
    case StatusRedraw::Text:
      events_.push_back("status text " + state.text);
      break;
    case StatusRedraw::Labels:
      events_.push_back("status labels " + state.deviceLabel + " | " + state.rangeLabel);
      break;
  }
}

void RecordingStatusUi::Close(const StatusWindowState& state) {
  last_ = state;
  events_.push_back("status close " + state.text);
}

void RecordingStatusUi::LineAdded(const std::string& line) { events_.push_back("message " + line); }

void RecordingStatusUi::Cleared() { events_.push_back("message clear"); }

void RecordingStatusUi::ShowWindow() {
  ++messageWindowShows_;
  events_.push_back("message show");
}

void RecordingStatusUi::SelectLastLine() { events_.push_back("message select"); }

}  // namespace tormix
