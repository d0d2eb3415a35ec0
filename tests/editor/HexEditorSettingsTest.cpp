/*
 * Checks how the hex editor's settings go into the registry and come back. Tests work from both
 * ends: they write a record and look at the raw values beneath it, or plant raw values and read
 * the record. Reading does not fail on a missing or unusable value but puts the default in its
 * place, one value at a time, so the rest of the record is still used.
 */
#include "editor/HexEditorSettings.h"

#include <gtest/gtest.h>

#include "platform/MemoryRegistry.h"

namespace tormix {
namespace {

class HexEditorSettingsTest : public ::testing::Test {
 protected:
  // Opens the same key that the read and write functions use, so a test can inspect or plant
  // single values behind their back.
  RegistrySection Section() { return RegistrySection(settings_, Hive::CurrentUser, HexEditorSettingsKey()); }
  MemoryRegistry settings_;
};

TEST_F(HexEditorSettingsTest, NothingStoredGivesTheDefaults) {
  const HexEditorSettings record = ReadHexEditorSettings(settings_);
  const HexDisplaySettings& display = record.Display;
  for (const FontSetting* font : {&display.OffsetFont, &display.HexFont, &display.TextFont}) {
    EXPECT_EQ(font->Name, "MS Sans Serif");
    EXPECT_EQ(font->Size, 8);
    EXPECT_EQ(font->Charset, 1);
    EXPECT_EQ(font->Color, kSysWindowText);
  }
  EXPECT_EQ(display.BGColor, kSysWindow);
  EXPECT_EQ(display.BytesPerLine, 8);
  EXPECT_EQ(display.HighLightColor, kSysHighlight);
  EXPECT_EQ(display.HighLightTextColor, kSysHighlightText);
  EXPECT_EQ(display.HexGroup, 1);
  EXPECT_EQ(display.MaxUndo, 25u);
  EXPECT_FALSE(display.TextAllChars);
  EXPECT_EQ(record.ProgrammerWidth, 100);
}

TEST_F(HexEditorSettingsTest, ARecordReadsBackAsWrittenUnderTheProgramsValueNames) {
  HexEditorSettings record;
  HexDisplaySettings& display = record.Display;
  display.OffsetFont = {"Courier New", 10, 0, RgbColor(0x80, 0, 0), FontSetting::kBold};
  display.HexFont = {"DejaVu Sans Mono", 12, 1, kSystemColor | 18, FontSetting::kItalic | FontSetting::kUnderline};
  display.BGColor = RgbColor(0xFF, 0xFF, 0xE0);
  display.BytesPerLine = 16;
  display.HighLightColor = RgbColor(10, 36, 106);
  display.HexGroup = 4;
  // The largest signed 32-bit number is a valid limit and must come back unchanged, whereas -1 in
  // the next test gives the default.
  display.MaxUndo = 2147483647;
  display.TextAllChars = true;
  record.ProgrammerWidth = 240;
  WriteHexEditorSettings(settings_, record);

  const HexEditorSettings back = ReadHexEditorSettings(settings_);
  EXPECT_EQ(back.Display, display);
  EXPECT_EQ(back.ProgrammerWidth, 240);
  RegistrySection section = Section();
  EXPECT_EQ(section.ReadString("OffsetFontName", ""), "Courier New");
  EXPECT_EQ(section.ReadInteger("BytePerLine", 0), 16);
  EXPECT_EQ(section.ReadInteger("UndoLimit", 0), 2147483647);
  EXPECT_EQ(section.ReadInteger("SplitterPos", 0), 240);
  // A system colour is stored as the 32-bit signed value it has always been.
  EXPECT_EQ(section.ReadInteger("TextFontColor", 0), -16777208);
}

TEST_F(HexEditorSettingsTest, AValueOutOfItsRangeReadsAsTheDefault) {
  RegistrySection section = Section();
  section.WriteInteger("BytePerLine", 0x110);        // the low byte is what counts
  section.WriteInteger("HexGroup", -254);            // 0xFFFFFF02
  section.WriteInteger("UndoLimit", -1);
  section.WriteInteger("BGColor", 0x12345678);       // neither RGB nor a system colour
  // Text under a name that should hold a number counts as unusable, the same as a number out of
  // range.
  section.WriteString("HighLightColor", "blue");
  // This carries the system colour mark, but index 31 is not accepted, while 18 in the test above
  // is.
  section.WriteInteger("HighLightTextColor", static_cast<std::int64_t>(kSystemColor | 31));
  section.WriteInteger("OffsetFontSize", 0);
  section.WriteString("HexFontName", "");
  // A good value among the bad ones must still be taken.
  section.WriteInteger("TextFontColor", 0x00FF00);
  const HexDisplaySettings display = ReadHexEditorSettings(settings_).Display;
  EXPECT_EQ(display.BytesPerLine, 0x10);
  // Only the low byte of -254 is used, and that is 2, so a negative number is not refused as such.
  EXPECT_EQ(display.HexGroup, 2);
  EXPECT_EQ(display.MaxUndo, 25u);
  EXPECT_EQ(display.BGColor, kSysWindow);
  EXPECT_EQ(display.HighLightColor, kSysHighlight);
  EXPECT_EQ(display.HighLightTextColor, kSysHighlightText);
  EXPECT_EQ(display.OffsetFont.Size, 8);
  EXPECT_EQ(display.HexFont.Name, "MS Sans Serif");
  EXPECT_EQ(display.TextFont.Color, RgbColor(0, 0xFF, 0));
}

TEST_F(HexEditorSettingsTest, TheDisplayBlockAloneLeavesTheProgrammerWidth) {
  // The planted 333 differs from the default of 100, so finding it afterwards proves that the
  // display block neither overwrote nor reset it.
  Section().WriteInteger("SplitterPos", 333);
  HexDisplaySettings display;
  display.MaxUndo = 7;
  WriteHexDisplaySettings(settings_, display);
  const HexEditorSettings back = ReadHexEditorSettings(settings_);
  EXPECT_EQ(back.Display.MaxUndo, 7u);
  EXPECT_EQ(back.ProgrammerWidth, 333);
}

}  // namespace
}  // namespace tormix
