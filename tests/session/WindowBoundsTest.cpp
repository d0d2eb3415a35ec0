/*
 * Checks the 16-byte form of window bounds and its way through the settings key; anything else
 * stored there reads as no value.
 */
#include "session/WindowBounds.h"

#include <gtest/gtest.h>

#include "session/SettingsKeys.h"
#include "platform/MemoryRegistry.h"

namespace tormix {
namespace {

TEST(WindowBounds, SixteenLittleEndianBytesLeftTopRightBottom) {
  // Negative values are two's complement: -8 gives F8 FF FF FF, and 1920, which is 0x780, gives 80
  // 07 00 00.
  const WindowBounds bounds{-8, 0x01020304, 1920, -1};
  const RegistryBinary bytes = EncodeWindowBounds(bounds);
  EXPECT_EQ(bytes, (RegistryBinary{0xF8, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x80, 0x07, 0, 0, 0xFF, 0xFF,
                                   0xFF, 0xFF}));
  EXPECT_EQ(DecodeWindowBounds(bytes), bounds);

  EXPECT_FALSE(DecodeWindowBounds(RegistryBinary(15, 0)).has_value());
  EXPECT_FALSE(DecodeWindowBounds(RegistryBinary(17, 0)).has_value());
}

TEST(WindowBounds, ReadFromTheSettingsKeyOnlyAsABinaryValue) {
  MemoryRegistry settings;
  EXPECT_FALSE(ReadWindowBounds(settings, "MainWindow").has_value());
  WriteWindowBounds(settings, "MainWindow", {10, 20, 810, 92});
  EXPECT_EQ(ReadWindowBounds(settings, "MainWindow"), (WindowBounds{10, 20, 810, 92}));
  EXPECT_EQ(ReadWindowBounds(settings, "MainWindow")->Width(), 800);

  // The same numbers as text replace the binary value and must not be parsed.
  settings.Write(Hive::CurrentUser, kSettingsKey, "MainWindow", std::string("10,20,810,92"));
  EXPECT_FALSE(ReadWindowBounds(settings, "MainWindow").has_value());
}

}  // namespace
}  // namespace tormix
