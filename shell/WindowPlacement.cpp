#include "shell/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <limits>

#include "session/WindowBounds.h"

namespace tormix {

namespace {

bool OnSomeScreen(const QRect& rect) {
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen->availableGeometry().intersects(rect)) return true;
  }
  return false;
}

}  // namespace

bool RestoreWindowBounds(QWidget& window, const Registry& settings, const std::string& name) {
  const auto bounds = ReadWindowBounds(settings, name);
  if (!bounds) return false;
  constexpr std::int64_t kLargest = std::numeric_limits<int>::max() / 2;
  if (bounds->Width() <= 0 || bounds->Height() <= 0 || bounds->Width() > kLargest || bounds->Height() > kLargest) {
    return false;
  }
  const QRect rect(bounds->left, bounds->top, static_cast<int>(bounds->Width()), static_cast<int>(bounds->Height()));
  if (OnSomeScreen(rect)) {
    window.setGeometry(rect);
  } else {
    window.resize(rect.size());
  }
  return true;
}

void SaveWindowBounds(const QWidget& window, Registry& settings, const std::string& name) {
  const QRect rect = window.isMaximized() || window.isFullScreen() ? window.normalGeometry() : window.geometry();
  WriteWindowBounds(settings, name, {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()});
}

void CentreOnScreen(QWidget& window, const QScreen& screen) {
  QRect frame = window.frameGeometry();
  frame.moveCenter(screen.availableGeometry().center());
  window.move(frame.topLeft());
}

}  // namespace tormix
