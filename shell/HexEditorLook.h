#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

#include "editor/HexEditorSettings.h"

namespace tormix {

// The stored font names are the program's own ("MS Sans Serif", "Courier New"); this
// machine has fonts of the same metrics under other names, which stand in for them.
void SubstituteProgramFonts();

// A stored colour on the screen: an RGB value as it is, a system colour in the shade this
// desktop's palette gives its role.
QColor ToQColor(ColorValue color, const QPalette& palette);
// A colour the user chose, as the settings keep it.
ColorValue FromQColor(const QColor& color);

// A stored font as a QFont (by its stored name, so the stand-ins apply), and back: the
// name, size and style of the font the user chose, the character set and colour kept.
QFont ToQFont(const FontSetting& font);
FontSetting WithFont(FontSetting kept, const QFont& font);

}  // namespace tormix
