/*
 * Exercises the byte image behind the hex editor: its size and storage, caret, selection, modified
 * flag, deleting and moving of blocks, and the numbering of untitled names. The tests size an
 * image by its last address, which is one less than its size, then act on it and read the state
 * back through the getters. Where notifications matter, a recording listener is attached and its
 * list is usually emptied after the setup, so that only the calls under test are compared. Block
 * edits are also checked through the undo history, which must bring back the bytes and the
 * modified flag.
 */
#include "editor/HexDocument.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "tests/support/RecordingDialogs.h"
#include "session/Session.h"
#include "platform/MemoryRegistry.h"

namespace tormix {
namespace {

using ::testing::ElementsAre;

// Writes one word per callback into a single list, so that ElementsAre can check order, repetition
// and the absence of other calls at once. The value of allowClose is the answer given to
// ConfirmClose.
class RecordingListener : public HexDocumentListener {
 public:
  void RedrawData() override { events.push_back("redraw"); }
  void ShowCaret() override { events.push_back("caret"); }
  void SizeChanged() override { events.push_back("size"); }
  void ImageStarted() override { events.push_back("started"); }
  void SelectionChanged() override { events.push_back("selection"); }
  void ModifiedChanged(bool modified) override { events.push_back(modified ? "modified" : "unmodified"); }
  bool ConfirmClose() override {
    events.push_back("confirm");
    return allowClose;
  }
  std::vector<std::string> events;
  bool allowClose = true;
};

TEST(HexDocument, AFreshImageIsOneZeroByte) {
  HexDocument document;
  EXPECT_EQ(document.DataSize(), 1);
  EXPECT_EQ(document.GetByte(0), 0x00);
  EXPECT_FALSE(document.Modified());

  HexDocument fresh;
  // The second argument is the last address, not a size, so 0 asks for one byte.
  fresh.NewImage("Untitled1", 0);  // "New"
  EXPECT_EQ(fresh.FileName, "Untitled1");
  EXPECT_EQ(fresh.DataSize(), 1);
  EXPECT_EQ(fresh.GetByte(0), 0x00);
}

TEST(HexDocument, ShrinkingKeepsTheBytesBehindTheEndForTheNextGrowth) {
  HexDocument document;
  document.SetLastAddress(255);
  ASSERT_EQ(document.DataSize(), 256);
  for (int offset = 0; offset < 256; ++offset) EXPECT_EQ(document.GetByte(offset), 0x00) << offset;
  // The XOR gives each offset a value of its own, and one that is not zero in the upper half, so a
  // byte cleared by the shrink would be noticed. Offset 200 (0xC8), for example, holds 0x92.
  for (int offset = 0; offset < 256; ++offset) document.SetByte(offset, static_cast<std::uint8_t>(offset ^ 0x5A));

  document.SetLastAddress(127);
  EXPECT_EQ(document.DataSize(), 128);
  EXPECT_EQ(document.GetByte(200), 0x00);  // outside the image
  // Shrinking lowers the size but keeps the storage. Byte 200 read as 0 above although its 0x92 is
  // still held, because reads are checked against the size and not the capacity.
  EXPECT_EQ(document.Capacity(), 256);

  document.SetLastAddress(255);
  for (int offset = 128; offset < 256; ++offset) {
    EXPECT_EQ(document.GetByte(offset), offset ^ 0x5A) << offset;
  }
  // Beyond the old storage the image grows with zeros, to exactly the size asked for.
  document.SetLastAddress(300);
  EXPECT_EQ(document.Capacity(), 301);
  EXPECT_EQ(document.GetByte(300), 0x00);
  // Moving to larger storage must carry over the last byte of the old one.
  EXPECT_EQ(document.GetByte(255), 255 ^ 0x5A);
}

TEST(HexDocument, OffsetsOutsideTheImageReadZeroAndAreNotWritten) {
  HexDocument document;
  document.SetLastAddress(15);
  for (int offset = 0; offset < 16; ++offset) document.SetByte(offset, 0xEE);
  // After this, bytes 8 to 15 still hold 0xEE behind the end. A stray write of 0x11 there would
  // come to light when the image grows again below.
  document.SetLastAddress(7);
  for (const int offset : {-1, 8, 15, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}) {
    EXPECT_EQ(document.GetByte(offset), 0) << offset;
    document.SetByte(offset, 0x11);
  }
  document.SetLastAddress(15);
  EXPECT_EQ(document.GetByte(8), 0xEE);  // the write at DataSize changed nothing
  EXPECT_EQ(document.GetByte(15), 0xEE);
}

// SetByte and SetLastAddress bypass ReadOnly, do not touch the modified flag and leave the redraw
// to the caller. The selection 2 to 4 survives because it still lies inside the larger image.
TEST(HexDocument, DeviceWritesAndResizesLeaveTheFlagsAndTheSelectionAlone) {
  HexDocument document;
  RecordingListener view;
  document.SetListener(&view);
  document.ReadOnly = true;
  document.SetLastAddress(9);
  document.Select(2, 4);
  // Attaching the view came before the setup, so the resize and selection above are already in the
  // list.
  view.events.clear();
  document.SetByte(3, 0x77);  // ReadOnly binds the user only
  document.SetLastAddress(19);
  EXPECT_EQ(document.GetByte(3), 0x77);
  EXPECT_FALSE(document.Modified());
  EXPECT_TRUE(document.HasSelection());
  EXPECT_EQ(document.SelectionStart(), 2);
  EXPECT_EQ(document.SelectionEnd(), 4);
  EXPECT_THAT(view.events, ElementsAre("size"));  // no redraw of its own
}

TEST(HexDocument, SetModifiedAlwaysNotifies) {
  HexDocument document;
  RecordingListener view;
  document.SetListener(&view);
  document.SetModified(true);
  // This call changes no value and is still reported, so a notification does not mean that the
  // flag has changed.
  document.SetModified(true);
  document.SetModified(false);
  EXPECT_THAT(view.events, ElementsAre("modified", "modified", "unmodified"));
  EXPECT_FALSE(document.Modified());
}

TEST(HexDocument, SelectingADeviceOfTheFileSizeKeepsEveryByteButMarksTheDocument) {
  // The calling sequence of a device module's SetDevice.
  HexDocument document;
  document.NewImage("Untitled1", 255);
  for (int offset = 0; offset < 256; ++offset) document.SetByte(offset, static_cast<std::uint8_t>(offset));
  document.SetModified(false);  // as after loading a file
  // The image already has 256 bytes, so this must leave them as they are. It does not mark the
  // document either; the explicit SetModified below does that.
  document.SetLastAddress(255);
  // No listener is attached here, so the request must also work with no one to receive it.
  document.RedrawData();
  document.SetModified(true);
  EXPECT_TRUE(document.Modified());
  for (int offset = 0; offset < 256; ++offset) ASSERT_EQ(document.GetByte(offset), offset);
}

TEST(HexDocument, NewImageStartsAnUnmodifiedDocumentWithTheCaretOnTheFirstByte) {
  HexDocument document;
  RecordingListener view;
  document.SetListener(&view);
  document.SetLastAddress(99);
  document.GoToOffset(50);
  document.Select(10, 20);
  document.SetModified(true);
  view.events.clear();

  document.NewImage("Untitled2", 0);
  EXPECT_EQ(document.FileName, "Untitled2");
  EXPECT_EQ(document.DataSize(), 1);
  // The caret comes back from 50, yet the list below has no caret event: the move goes along with
  // the start of the image.
  EXPECT_EQ(document.Caret(), 0);
  EXPECT_FALSE(document.HasSelection());
  EXPECT_FALSE(document.Modified());
  // The smaller image cleared the former selection, and the view was told.
  EXPECT_THAT(view.events, ElementsAre("selection", "size", "started", "unmodified"));
}

TEST(HexDocument, ShrinkingUnderTheSelectionClearsIt) {
  HexDocument document;
  document.SetLastAddress(99);
  document.Select(10, 20);
  document.SetLastAddress(20);  // byte 20 is still there
  EXPECT_TRUE(document.HasSelection());
  // Byte 20 is the inclusive end of the selection. Once it is gone the selection is dropped whole,
  // not trimmed to 10 to 19.
  document.SetLastAddress(19);
  EXPECT_FALSE(document.HasSelection());
}

// The arguments are places between bytes, unlike those of Select, where both ends are included.
// The higher one is left out: 5 and 8 take bytes 5 to 7, and 5 and 3 take bytes 3 and 4.
TEST(HexDocument, SelectBetweenTakesTheBytesFromTheAnchorToTheCaret) {
  HexDocument document;
  document.SetLastAddress(99);
  document.SelectBetween(5, 8);
  EXPECT_EQ(document.SelectionStart(), 5);
  EXPECT_EQ(document.SelectionEnd(), 7);
  document.SelectBetween(5, 3);
  EXPECT_EQ(document.SelectionStart(), 3);
  EXPECT_EQ(document.SelectionEnd(), 4);
  document.SelectBetween(5, 5);  // an empty range is no selection
  EXPECT_FALSE(document.HasSelection());
}

// Bytes 0 .. 9 hold their own offsets.
void Count(HexDocument& document) {
  document.NewImage("Untitled1", 9);
  // SetByte records no undo step and leaves the flag alone, so tests start with an unmodified
  // document whose history holds nothing from this loop.
  for (int offset = 0; offset < 10; ++offset) document.SetByte(offset, static_cast<std::uint8_t>(offset));
}

// Widening to int lets the image be compared with plain number lists. The range ends at DataSize,
// so bytes kept in storage after a shrink do not appear.
std::vector<int> Bytes(const HexDocument& document) {
  return std::vector<int>(document.Data(), document.Data() + document.DataSize());
}

TEST(HexDocument, DeleteSelectionRemovesTheBytesAsOneUndoStep) {
  HexDocument document;
  Count(document);
  document.Select(2, 4);
  ASSERT_TRUE(document.DeleteSelection());
  EXPECT_EQ(Bytes(document), (std::vector<int>{0, 1, 5, 6, 7, 8, 9}));
  EXPECT_EQ(document.Caret(), 2);
  EXPECT_TRUE(document.Modified());
  EXPECT_FALSE(document.DeleteSelection());  // nothing selected any more
  document.History().Undo();
  EXPECT_EQ(Bytes(document), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Undo restores the flag together with the bytes.
  EXPECT_FALSE(document.Modified());

  document.ReadOnly = true;
  document.Select(0, 1);
  EXPECT_FALSE(document.DeleteSelection());
  EXPECT_EQ(document.DataSize(), 10);
}

TEST(HexDocument, MoveSelectionPutsTheBytesBeforeTheTarget) {
  struct Case {
    // An offset in the image as it was before the move. Target 8 means in front of the byte then
    // at 8, so 2, 3, 4 end up between 7 and 8, at offsets 5 to 7.
    std::int32_t target;
    bool moved;
    std::vector<int> bytes;
  };
  const Case cases[] = {
      {8, true, {0, 1, 5, 6, 7, 2, 3, 4, 8, 9}},
      {0, true, {2, 3, 4, 0, 1, 5, 6, 7, 8, 9}},
      {10, true, {0, 1, 5, 6, 7, 8, 9, 2, 3, 4}},  // behind the last byte
      {3, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // inside itself
      {5, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // right behind itself
  };
  for (const Case& c : cases) {
    HexDocument document;
    Count(document);
    document.Select(2, 4);
    EXPECT_EQ(document.MoveSelection(c.target), c.moved) << c.target;
    EXPECT_EQ(Bytes(document), c.bytes) << c.target;
    if (!c.moved) continue;
    EXPECT_FALSE(document.HasSelection());
    // Two calls take a move back, where a plain deletion needs one.
    document.History().Undo();
    document.History().Undo();
    EXPECT_EQ(Bytes(document), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << c.target;
  }
}

TEST(HexDocument, GoToOffsetClampsToTheImageAndThePlaceBehindIt) {
  HexDocument document;
  RecordingListener view;
  document.SetListener(&view);
  document.SetLastAddress(15);
  view.events.clear();
  document.GoToOffset(document.DataSize());
  EXPECT_EQ(document.Caret(), 16);
  document.GoToOffset(-5);
  EXPECT_EQ(document.Caret(), 0);
  document.GoToOffset(1000);
  EXPECT_EQ(document.Caret(), 16);
  // Clamped calls notify like the others, once each.
  EXPECT_THAT(view.events, ElementsAre("caret", "caret", "caret"));
  // Shrinking the image never leaves the caret further than behind the last byte.
  document.SetLastAddress(3);
  EXPECT_EQ(document.Caret(), 4);
}

TEST(HexDocument, SelectionIsOrderedAndKeptInsideTheImage) {
  HexDocument document;
  document.SetLastAddress(9);
  document.Select(7, 3);
  EXPECT_EQ(document.SelectionStart(), 3);
  EXPECT_EQ(document.SelectionEnd(), 7);
  // Each end is clamped by itself, -4 to 0 and 40 to 9, instead of the call being refused.
  document.Select(-4, 40);
  EXPECT_EQ(document.SelectionStart(), 0);
  EXPECT_EQ(document.SelectionEnd(), 9);
  document.ClearSelection();
  EXPECT_FALSE(document.HasSelection());
}

TEST(HexDocument, CanCloseAsksTheViewOnlyWhenModified) {
  HexDocument document;
  RecordingListener view;
  document.SetListener(&view);
  EXPECT_TRUE(document.CanClose());
  EXPECT_TRUE(view.events.empty());

  document.SetModified(true);
  view.allowClose = false;  // Cancel
  EXPECT_FALSE(document.CanClose());
  view.allowClose = true;  // Yes (saved) or No
  // The flag is still set here, so it is the listener's answer alone that allows the close.
  EXPECT_TRUE(document.CanClose());

  HexDocument headless;
  headless.SetModified(true);
  EXPECT_FALSE(headless.CanClose()) << "with no one to ask, the changes are kept";
}

TEST(HexDocument, AFailedGrowthLeavesTheImageAsItWas) {
  // The argument limits the image size in bytes: with 1024 the last address may reach 1023, while
  // 4095 would need 4096 bytes.
  HexDocument document(1024);
  document.SetLastAddress(511);
  document.SetByte(511, 0xAB);
  EXPECT_THROW(document.SetLastAddress(4095), ImageAllocationError);
  EXPECT_EQ(document.DataSize(), 512);
  EXPECT_EQ(document.GetByte(511), 0xAB);
  document.SetLastAddress(1023);  // up to the limit still works
  EXPECT_EQ(document.DataSize(), 1024);
  // The lowest last address is -1, which stands for an empty image. Anything below it is a wrong
  // argument and not a lack of room, hence the other exception type.
  EXPECT_THROW(document.SetLastAddress(-2), std::invalid_argument);
  EXPECT_EQ(document.DataSize(), 1024);
  document.SetLastAddress(-1);
  EXPECT_EQ(document.DataSize(), 0);
}

TEST(UntitledNames, OneCounterPerSessionIncrementedBeforeUse) {
  MemoryRegistry settings;
  RecordingDialogs dialogs;
  Session session(nullptr, settings, dialogs);
  EXPECT_EQ(session.NextUntitledName(), "Untitled1");
  EXPECT_EQ(session.NextUntitledName(), "Untitled2");
  // Both sessions share the same settings and dialogs, and the second still starts at 1, so the
  // counter lives in the session and is not stored with the settings.
  Session other(nullptr, settings, dialogs);
  EXPECT_EQ(other.NextUntitledName(), "Untitled1");
  EXPECT_TRUE(IsUntitledName("Untitled7"));
  EXPECT_FALSE(IsUntitledName("/home/me/Untitled1.hex"));
}

}  // namespace
}  // namespace tormix
