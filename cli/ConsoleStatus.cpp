#include "cli/ConsoleStatus.h"

#include <algorithm>

namespace tormix::cli {

namespace {

constexpr std::size_t kBarWidth = 30;

std::string PlainLine(const StatusWindowState& state) {
  return state.deviceLabel + "  " + state.rangeLabel + " " + state.text;
}

std::string BarLine(const StatusWindowState& state) {
  const std::optional<double> fraction = ProgressOf(state);
  if (!fraction) return PlainLine(state);
  const double progress = *fraction;
  const auto filled = static_cast<std::size_t>(progress * kBarWidth);
  std::string percent = std::to_string(static_cast<int>(progress * 100.0)) + "%";
  percent.insert(0, 4 - std::min<std::size_t>(4, percent.size()), ' ');
  return state.deviceLabel + "  " + state.rangeLabel + "  [" + std::string(filled, '#') +
         std::string(kBarWidth - filled, '.') + "] " + percent + " " + state.text;
}

}  // namespace

void ConsoleStatusDisplay::Show(const StatusWindowState& state) {
  if (terminal_) {
    DrawInPlace(BarLine(state));
  } else {
    WriteLine(PlainLine(state));
  }
}

void ConsoleStatusDisplay::Redraw(const StatusWindowState& state, StatusRedraw what) {
  if (terminal_) {
    DrawInPlace(BarLine(state));
  } else if (what != StatusRedraw::Progress) {
    WriteLine(PlainLine(state));
  }
}

void ConsoleStatusDisplay::Close(const StatusWindowState& state) {
  if (terminal_) {
    DrawInPlace(PlainLine(state));
    out_ << '\n' << std::flush;
    drawnWidth_ = 0;
  } else {
    WriteLine(PlainLine(state));
  }
}

void ConsoleStatusDisplay::EraseLine() {
  if (drawnWidth_ == 0) return;
  out_ << '\r' << std::string(drawnWidth_, ' ') << '\r' << std::flush;
  drawnWidth_ = 0;
}

void ConsoleStatusDisplay::DrawInPlace(const std::string& line) {
  // Blanks cover what a longer line left behind.
  out_ << '\r' << line << std::string(drawnWidth_ > line.size() ? drawnWidth_ - line.size() : 0, ' ')
       << std::flush;
  drawnWidth_ = std::max(drawnWidth_, line.size());
}

void ConsoleStatusDisplay::WriteLine(const std::string& line) { out_ << line << '\n' << std::flush; }

void ConsoleMessageDisplay::LineAdded(const std::string& line) {
  if (status_) status_->EraseLine();
  out_ << line << '\n' << std::flush;
}

void ConsolePump::ProcessMessages() {
  if (!status_.State().visible) {
    armed_ = false;
    return;
  }
  const auto now = now_();
  if (!armed_) {
    armed_ = true;
    nextTick_ = now + kStatusRefreshPeriod;
  } else if (now >= nextTick_) {
    status_.Tick();
    nextTick_ = now + kStatusRefreshPeriod;
  }
}

}  // namespace tormix::cli
