#pragma once

#include <stdexcept>

#include "shell/program/ProgramWindows.h"

namespace tormix::fixtures {

// The program's one window of class `Window`.
template <typename Window>
Window& FindWindow(const ProgramWindows& windows) {
  for (QWidget* window : windows.InCreationOrder()) {
    if (auto* found = qobject_cast<Window*>(window)) return *found;
  }
  throw std::logic_error("no such window");
}

}  // namespace tormix::fixtures
