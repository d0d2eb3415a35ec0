#pragma once

#include <functional>
#include <string>

namespace tormix {

// The borderless "please wait" panel shown while the program measures or tests its
// timing. Core code drives this model; a view (or nothing, on the command line) listens.
class CalibratingForm {
 public:
  static constexpr const char* kCalibratingText = "  Calibrating... Please Wait!  ";

  // Called on every change: shown or hidden, a new text, or a repaint request.
  using Listener = std::function<void(const CalibratingForm&)>;
  void SetListener(Listener listener) { listener_ = std::move(listener); }

  const std::string& Caption() const { return caption_; }
  bool Visible() const { return visible_; }

  void SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Notify();
  }
  // Shows the panel and has it painted before the busy loop starts.
  void ShowAndRepaint() {
    visible_ = true;
    Notify();
  }
  void Close() {
    visible_ = false;
    Notify();
  }

 private:
  void Notify() {
    if (listener_) listener_(*this);
  }
  std::string caption_ = kCalibratingText;
  bool visible_ = false;
  Listener listener_;
};

}  // namespace tormix
