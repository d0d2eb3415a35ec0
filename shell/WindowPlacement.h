#pragma once

#include <QWidget>
#include <string>

#include "platform/Registry.h"

class QScreen;

namespace tormix {

// A top-level window's bounds in the settings store (app/WindowBounds.h), in the window's
// own coordinates: the client area, as QWidget::geometry gives it.

// Puts the window where the named value says. A missing value, one of another size or a
// rectangle without area leaves the designed position and size; a position off every
// screen (a monitor that is gone) keeps the size but not the position. Returns whether
// the value was used.
bool RestoreWindowBounds(QWidget& window, const Registry& settings, const std::string& name);

// Writes the window's bounds; a maximised window writes the bounds it returns to.
void SaveWindowBounds(const QWidget& window, Registry& settings, const std::string& name);

// Moves the window so that it, frame included, stands in the middle of the screen's
// working area.
void CentreOnScreen(QWidget& window, const QScreen& screen);

}  // namespace tormix
