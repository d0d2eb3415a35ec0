#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace tormix {

// The analyser's run dialog ("Run Analyser"): the four input check boxes, a status line
// and the button that starts the capture. Core code drives this model; a view (or nothing,
// on the command line) listens. The check boxes keep their state from run to run.
class RunAnalyserForm {
 public:
  static constexpr const char* kCaption = "Run Analyser";
  static constexpr const char* kRunCaption = "Run";
  static constexpr const char* kRunningText = " Analyser Running...";
  static constexpr const char* kStopCaption = "Push STOP Button to Exit";
  static constexpr const char* kReadyText = " Ready";
  static constexpr std::array<const char*, 4> kInputNames{"Input1", "Input2", "Input3", "Input4"};

  // Called on every change: shown or closed, a new text, a box ticked.
  using Listener = std::function<void(const RunAnalyserForm&)>;
  void SetListener(Listener listener) { listener_ = std::move(listener); }

  bool Visible() const { return visible_; }
  const std::string& StatusText() const { return status_; }
  const std::string& ButtonCaption() const { return button_; }
  bool InputTicked(std::size_t input) const { return ticked_.at(input); }

  void SetInputTicked(std::size_t input, bool ticked) {
    ticked_.at(input) = ticked;
    Notify();
  }
  // The channel mask of the ticked inputs: 0x80 for Input1 ... 0x10 for Input4.
  std::uint8_t ChannelMask() const {
    std::uint8_t mask = 0;
    for (std::size_t k = 0; k < ticked_.size(); ++k) {
      if (ticked_[k]) mask = static_cast<std::uint8_t>(mask | (0x80u >> k));
    }
    return mask;
  }

  // Opens the dialog ready for a run.
  void Show() {
    visible_ = true;
    status_.clear();
    button_ = kRunCaption;
    Notify();
  }
  // The capture is about to block: the view must paint these texts before it starts.
  void ShowRunning() {
    visible_ = true;
    status_ = kRunningText;
    button_ = kStopCaption;
    Notify();
  }
  void ShowReady() {
    status_ = kReadyText;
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
  bool visible_ = false;
  std::string status_;
  std::string button_ = kRunCaption;
  std::array<bool, 4> ticked_{true, true, true, true};
  Listener listener_;
};

}  // namespace tormix
