#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Registry.h"

namespace tormix {

// A window's rectangle as the settings store keeps it ("MainWindow", "MessageWindow" ...):
// right = left + width, bottom = top + height.
struct WindowBounds {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  std::int64_t Width() const { return std::int64_t{right} - left; }
  std::int64_t Height() const { return std::int64_t{bottom} - top; }
  bool operator==(const WindowBounds&) const = default;
};

// 16 bytes: left, top, right, bottom, each a signed 32-bit little-endian integer.
RegistryBinary EncodeWindowBounds(const WindowBounds& bounds);
// None unless the value is exactly 16 bytes.
std::optional<WindowBounds> DecodeWindowBounds(const RegistryBinary& value);

// The named value directly under the program's settings key; none when it is missing or
// is not a 16-byte binary value.
std::optional<WindowBounds> ReadWindowBounds(const Registry& settings, const std::string& name);
void WriteWindowBounds(Registry& settings, const std::string& name, const WindowBounds& bounds);

}  // namespace tormix
