/*
 * Keeps a window's rectangle in the settings store as a fixed-size block of bytes and reads it
 * back. Reading gives nothing if the value is missing, has another type or has the wrong length.
 * The coordinates are not checked, so a decoded rectangle may be empty or off the screen.
 */
#include "session/WindowBounds.h"

#include <array>

#include "session/SettingsKeys.h"

namespace tormix {

namespace {
constexpr std::size_t kBoundsBytes = 16;
}  // namespace

RegistryBinary EncodeWindowBounds(const WindowBounds& bounds) {
  RegistryBinary bytes;
  bytes.reserve(kBoundsBytes);
  for (std::int32_t field : {bounds.left, bounds.top, bounds.right, bounds.bottom}) {
    const auto value = static_cast<std::uint32_t>(field);
    // Lowest byte first: 300 (0x12C) becomes 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  }
  return bytes;
}

std::optional<WindowBounds> DecodeWindowBounds(const RegistryBinary& value) {
  if (value.size() != kBoundsBytes) return std::nullopt;
  std::array<std::int32_t, 4> fields{};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::uint32_t field = 0;
    // Widening each byte to unsigned 32 bits first keeps a top byte of 0x80 or more from being
    // shifted into an int's sign bit.
    for (std::size_t b = 0; b < 4; ++b) field |= std::uint32_t{value[i * 4 + b]} << (8 * b);
    fields[i] = static_cast<std::int32_t>(field);
  }
  return WindowBounds{fields[0], fields[1], fields[2], fields[3]};
}

std::optional<WindowBounds> ReadWindowBounds(const Registry& settings, const std::string& name) {
  auto value = settings.Read(Hive::CurrentUser, kSettingsKey, name);
  if (!value) return std::nullopt;
  const auto* bytes = std::get_if<RegistryBinary>(&*value);
  if (!bytes) return std::nullopt;
  return DecodeWindowBounds(*bytes);
}

void WriteWindowBounds(Registry& settings, const std::string& name, const WindowBounds& bounds) {
  settings.Write(Hive::CurrentUser, kSettingsKey, name, EncodeWindowBounds(bounds));
}

}  // namespace tormix
