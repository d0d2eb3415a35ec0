#pragma once

namespace tormix {

// The analyser adapter's Stop Button as the program can press it: an ability only a
// simulated bench has; on real hardware only a finger on the button presses it.
class StopButtonControl {
 public:
  virtual ~StopButtonControl() = default;
  // Presses the button once, from any thread; it comes up again by itself.
  virtual void PressStopButton() = 0;
};

}  // namespace tormix
