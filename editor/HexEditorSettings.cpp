/*
 * Loads and stores the hex editor's settings in one registry section under the current user.
 * Reading starts from a record full of defaults and replaces a field just when the stored value
 * passes its check. Fonts are spread over five values sharing a prefix, while colours and
 * byte-sized fields go through conversions of their own. Writing checks nothing, and the value
 * names are repeated as literals on both sides, so a name changed in one place must change in the
 * other.
 */
#include "editor/HexEditorSettings.h"

#include <limits>
#include <optional>

#include "session/SettingsKeys.h"

namespace tormix {

namespace {

std::optional<std::int64_t> InRange(const RegistrySection& section, const char* name, std::int64_t low,
                                    std::int64_t high) {
  if (!section.ValueExists(name)) return std::nullopt;
  // The fallback low - 1 lies outside the range, so the test below rejects it like any stored
  // value that is too small. For this, low must stay above the smallest 64-bit integer.
  const std::int64_t value = section.ReadInteger(name, low - 1);
  if (value < low || value > high) return std::nullopt;
  return value;
}

// The cast is as sound as the bounds: callers pass limits that fit the field, such as 0 to
// 2147483647 for the unsigned 32-bit MaxUndo.
template <typename Field>
void ReadInto(const RegistrySection& section, const char* name, std::int64_t low, std::int64_t high, Field& field) {
  if (auto value = InRange(section, name, low, high)) field = static_cast<Field>(*value);
}

// A stored colour read back: an RGB value or a known system colour, as a signed or unsigned
// 32-bit integer; nothing for any other value.
std::optional<ColorValue> ColorFromStored(std::int64_t stored) {
  if (stored < std::numeric_limits<std::int32_t>::min() || stored > std::numeric_limits<std::uint32_t>::max()) {
    return std::nullopt;
  }
  // Masking brings both spellings of a colour together: -16777211 and 4278190085 each become
  // 0xFF000005, which is kSysWindow.
  const auto color = static_cast<ColorValue>(stored & 0xFFFFFFFF);
  // A top byte other than 00 or FF is refused, and so is a system index past 30, such as
  // 0xFF00001F.
  if ((color & 0xFF000000u) == 0 || IsSystemColor(color)) return color;
  return std::nullopt;
}

void ReadColor(const RegistrySection& section, const std::string& name, ColorValue& color) {
  // This fallback is far below the 32-bit range, so ColorFromStored turns it away and the colour
  // keeps its present value.
  const std::int64_t unreadable = std::numeric_limits<std::int64_t>::min();
  if (auto value = ColorFromStored(section.ReadInteger(name, unreadable))) color = *value;
}

// Colours go out as the 32-bit signed integers the settings have always held.
void WriteColor(RegistrySection& section, const std::string& name, ColorValue color) {
  section.WriteInteger(name, static_cast<std::int32_t>(color));
}

// A byte-sized field keeps the low byte of whatever 32-bit value was stored.
void ReadLowByte(const RegistrySection& section, const char* name, std::uint8_t& field) {
  if (auto value = InRange(section, name, std::numeric_limits<std::int32_t>::min(),
                           std::numeric_limits<std::uint32_t>::max())) {
    // Wraps instead of rejecting: 272 reads as 16, -1 as 255 and 256 as 0.
    field = static_cast<std::uint8_t>(*value & 0xFF);
  }
}

void ReadFont(const RegistrySection& section, const std::string& prefix, FontSetting& font) {
  const std::string name = section.ReadString(prefix + "Name", font.Name);
  // An empty stored name counts as none, so the font keeps the name it had.
  if (!name.empty()) font.Name = name;
  ReadInto(section, (prefix + "Size").c_str(), 1, 1638, font.Size);
  ReadInto(section, (prefix + "Charset").c_str(), 0, 255, font.Charset);
  ReadColor(section, prefix + "Color", font.Color);
  // 15 is the sum of the four style flags, so each combination of them is accepted.
  ReadInto(section, (prefix + "Style").c_str(), 0, 15, font.Style);
}

void WriteFont(RegistrySection& section, const std::string& prefix, const FontSetting& font) {
  section.WriteString(prefix + "Name", font.Name);
  section.WriteInteger(prefix + "Size", font.Size);
  section.WriteInteger(prefix + "Charset", font.Charset);
  WriteColor(section, prefix + "Color", font.Color);
  section.WriteInteger(prefix + "Style", font.Style);
}

}  // namespace

std::string HexEditorSettingsKey() { return std::string(kSettingsKey) + "\\HexEditor"; }

HexEditorSettings ReadHexEditorSettings(Registry& settings) {
  const RegistrySection section(settings, Hive::CurrentUser, HexEditorSettingsKey());
  HexEditorSettings record;
  HexDisplaySettings& display = record.Display;
  ReadFont(section, "OffsetFont", display.OffsetFont);
  ReadFont(section, "HexFont", display.HexFont);
  ReadFont(section, "TextFont", display.TextFont);
  ReadColor(section, "BGColor", display.BGColor);
  ReadLowByte(section, "BytePerLine", display.BytesPerLine);
  ReadColor(section, "HighLightColor", display.HighLightColor);
  ReadColor(section, "HighLightTextColor", display.HighLightTextColor);
  ReadLowByte(section, "HexGroup", display.HexGroup);
  // Too large a limit is dropped, not clamped: 3000000000 leaves the default of 25.
  ReadInto(section, "UndoLimit", 0, kMaxUndoLimit, display.MaxUndo);
  display.TextAllChars = section.ReadBool("TextAllChars", display.TextAllChars);
  ReadInto(section, "SplitterPos", 0, std::numeric_limits<std::int32_t>::max(), record.ProgrammerWidth);
  return record;
}

void WriteHexDisplaySettings(Registry& settings, const HexDisplaySettings& display) {
  RegistrySection section(settings, Hive::CurrentUser, HexEditorSettingsKey());
  WriteFont(section, "OffsetFont", display.OffsetFont);
  WriteFont(section, "HexFont", display.HexFont);
  WriteFont(section, "TextFont", display.TextFont);
  WriteColor(section, "BGColor", display.BGColor);
  section.WriteInteger("BytePerLine", display.BytesPerLine);
  WriteColor(section, "HighLightColor", display.HighLightColor);
  WriteColor(section, "HighLightTextColor", display.HighLightTextColor);
  section.WriteInteger("HexGroup", display.HexGroup);
  section.WriteInteger("UndoLimit", display.MaxUndo);
  section.WriteBool("TextAllChars", display.TextAllChars);
}

void WriteHexEditorSettings(Registry& settings, const HexEditorSettings& record) {
  WriteHexDisplaySettings(settings, record.Display);
  RegistrySection(settings, Hive::CurrentUser, HexEditorSettingsKey()).WriteInteger("SplitterPos", record.ProgrammerWidth);
}

}  // namespace tormix
