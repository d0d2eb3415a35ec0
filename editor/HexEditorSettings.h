#pragma once

#include <cstdint>
#include <string>

#include "platform/Registry.h"

namespace tormix {

// A colour as the settings keep it: 0x00BBGGRR, or a system colour (kSystemColor plus the
// system's colour index), which each machine shows in its own shade.
using ColorValue = std::uint32_t;
inline constexpr ColorValue kSystemColor = 0xFF000000;
inline constexpr ColorValue kSystemColorCount = 31;  // indexes 0 .. 30
inline constexpr ColorValue kSysWindow = kSystemColor | 5;
inline constexpr ColorValue kSysWindowText = kSystemColor | 8;
inline constexpr ColorValue kSysHighlight = kSystemColor | 13;
inline constexpr ColorValue kSysHighlightText = kSystemColor | 14;

inline bool IsSystemColor(ColorValue color) {
  return (color & 0xFF000000u) == kSystemColor && (color & 0x00FFFFFFu) < kSystemColorCount;
}
inline ColorValue RgbColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return red | static_cast<ColorValue>(green) << 8 | static_cast<ColorValue>(blue) << 16;
}
// A font by what the settings keep of it. The name is the stored one ("MS Sans Serif"); the
// windows map names this machine lacks to fonts it has.
struct FontSetting {
  std::string Name = "MS Sans Serif";
  std::int32_t Size = 8;     // points
  std::int32_t Charset = 1;  // kept as stored; the fonts here need no character set
  ColorValue Color = kSysWindowText;
  std::int32_t Style = 0;    // kBold | kItalic | kUnderline | kStrikeOut
  static constexpr std::int32_t kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8;
  bool operator==(const FontSetting&) const = default;
};

// The hex editor's display settings: the first ten fields of its settings record, the block
// the options dialog copies in and out.
struct HexDisplaySettings {
  FontSetting OffsetFont;
  FontSetting HexFont;
  FontSetting TextFont;
  ColorValue BGColor = kSysWindow;
  std::uint8_t BytesPerLine = 8;
  ColorValue HighLightColor = kSysHighlight;
  ColorValue HighLightTextColor = kSysHighlightText;
  std::uint8_t HexGroup = 1;
  std::uint32_t MaxUndo = 25;  // 0 .. 2147483647; the document keeps the depth it can
  bool TextAllChars = false;
  bool operator==(const HexDisplaySettings&) const = default;
};

// The hex editor window's settings, section "HexEditor"; applied to each document it opens.
struct HexEditorSettings {
  HexDisplaySettings Display;
  std::int32_t ProgrammerWidth = 100;  // the programmer panel's width, "SplitterPos"
};

inline constexpr std::uint32_t kMaxUndoLimit = 2147483647;

std::string HexEditorSettingsKey();
// A value that is missing or out of its field's range reads as the default.
HexEditorSettings ReadHexEditorSettings(Registry& settings);
void WriteHexEditorSettings(Registry& settings, const HexEditorSettings& record);
// The display block alone, leaving "SplitterPos" as it is.
void WriteHexDisplaySettings(Registry& settings, const HexDisplaySettings& display);

}  // namespace tormix
