#include "shell/HexEditorLook.h"

#include <array>

#include "shell/QtText.h"

namespace tormix {

namespace {

// The palette role each system colour index stands for on this desktop.
constexpr std::array<QPalette::ColorRole, kSystemColorCount> kSystemRoles{
    QPalette::Button,          // 0 scroll bar
    QPalette::Window,          // 1 desktop
    QPalette::Highlight,       // 2 active caption
    QPalette::Mid,             // 3 inactive caption
    QPalette::Window,          // 4 menu
    QPalette::Base,            // 5 window
    QPalette::Shadow,          // 6 window frame
    QPalette::WindowText,      // 7 menu text
    QPalette::Text,            // 8 window text
    QPalette::HighlightedText, // 9 caption text
    QPalette::Window,          // 10 active border
    QPalette::Window,          // 11 inactive border
    QPalette::Mid,             // 12 application workspace
    QPalette::Highlight,       // 13 highlight
    QPalette::HighlightedText, // 14 highlight text
    QPalette::Button,          // 15 button face
    QPalette::Dark,            // 16 button shadow
    QPalette::PlaceholderText, // 17 grey text
    QPalette::ButtonText,      // 18 button text
    QPalette::Text,            // 19 inactive caption text
    QPalette::Light,           // 20 button highlight
    QPalette::Shadow,          // 21 3D dark shadow
    QPalette::Midlight,        // 22 3D light
    QPalette::ToolTipText,     // 23 info text
    QPalette::ToolTipBase,     // 24 info background
    QPalette::Window,          // 25 (unused)
    QPalette::Link,            // 26 hot light
    QPalette::Highlight,       // 27 active caption gradient
    QPalette::Mid,             // 28 inactive caption gradient
    QPalette::Highlight,       // 29 menu highlight
    QPalette::Window,          // 30 menu bar
};

}  // namespace

void SubstituteProgramFonts() {
  static const bool done = [] {
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    return true;
  }();
  (void)done;
}

QColor ToQColor(ColorValue color, const QPalette& palette) {
  if (IsSystemColor(color)) return palette.color(kSystemRoles[color & 0xFF]);
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

ColorValue FromQColor(const QColor& color) {
  return RgbColor(static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                  static_cast<std::uint8_t>(color.blue()));
}

QFont ToQFont(const FontSetting& font) {
  SubstituteProgramFonts();
  QFont made(ToQString(font.Name), font.Size);
  made.setBold((font.Style & FontSetting::kBold) != 0);
  made.setItalic((font.Style & FontSetting::kItalic) != 0);
  made.setUnderline((font.Style & FontSetting::kUnderline) != 0);
  made.setStrikeOut((font.Style & FontSetting::kStrikeOut) != 0);
  return made;
}

FontSetting WithFont(FontSetting kept, const QFont& font) {
  kept.Name = ToStdString(font.family());
  if (font.pointSize() > 0) kept.Size = font.pointSize();
  kept.Style = (font.bold() ? FontSetting::kBold : 0) | (font.italic() ? FontSetting::kItalic : 0) |
               (font.underline() ? FontSetting::kUnderline : 0) | (font.strikeOut() ? FontSetting::kStrikeOut : 0);
  return kept;
}

}  // namespace tormix
