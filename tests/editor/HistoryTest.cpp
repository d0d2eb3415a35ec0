// The undo history: its depth, what undo and redo restore (bytes, size, selection, caret,
// Modified), steps that no longer fit the image, and what each slot keeps.
#include "editor/undoredo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/HexDocument.h"

namespace tormix {
namespace {

// Keeps the reported pairs in the order they arrive, so a test can compare the whole sequence and
// notice a report that is missing, extra or out of order.
class UndoListener : public HexDocumentListener {
 public:
  void OnUndoRedo(bool enableUndo, bool enableRedo) override { reports.push_back({enableUndo, enableRedo}); }
  bool ConfirmClose() override { return true; }
  std::vector<std::pair<bool, bool>> reports;
};

std::string Text(const HexDocument& document) {
  return {reinterpret_cast<const char*>(document.Data()), static_cast<std::size_t>(document.DataSize())};
}

// The document holding `text`, as just loaded.
void Start(HexDocument& document, const std::string& text) {
  // The bytes are then copied straight into the image, past the history and the Modified flag, so
  // a test begins with nothing to undo and an unmodified document.
  document.NewImage("image", static_cast<std::int32_t>(text.size()) - 1);
  std::copy(text.begin(), text.end(), document.Data());
}

// The editing commands as they record their steps: the old bytes straight from the image,
// before it changes.
void Replace(HexDocument& document, std::int32_t offset, std::int32_t count, const std::string& with) {
  // This is a view into the image and not a copy, so the step has to be recorded before MoveBlock
  // shifts the bytes under it.
  const std::span<const std::uint8_t> old(document.Data() + offset, static_cast<std::size_t>(count));
  const std::span<const std::uint8_t> put(reinterpret_cast<const std::uint8_t*>(with.data()), with.size());
  // The step takes the Modified flag as it was before the edit, which is what undo later puts
  // back; SetModified therefore comes last.
  document.History().AddReplace(old, put, offset, document.Modified(), count > 0);
  // The tail moves to where the new bytes will end. Ten bytes over three at offset 2 of a ten-byte
  // image move 5 to 9 up to 12, and the image grows to 17. When the replaced bytes reach the end,
  // the range is empty, which MoveBlock accepts.
  document.MoveBlock(offset + count, document.DataSize() - 1, offset + static_cast<std::int32_t>(with.size()));
  std::copy(with.begin(), with.end(), document.Data() + offset);
  document.SetModified(true);
}

void Overwrite(HexDocument& document, std::int32_t offset, char value) {
  // The old byte is read from the image here, so this call has to stand before SetByte.
  document.History().AddOverwrite(offset, static_cast<std::uint8_t>(value), document.GetByte(offset), document.Modified());
  document.SetByte(offset, static_cast<std::uint8_t>(value));
  document.SetModified(true);
}

TEST(THistory, KeepsMaxUndoStepsAndForgetsTheOldest) {
  HexDocument document;
  Start(document, std::string(40, '.'));
  // Thirty steps against a depth of 25 push out the first five, at offsets 0 to 4. Undoing all
  // that is left therefore keeps five x at the start.
  for (int step = 0; step < 30; ++step) Overwrite(document, step, 'x');
  EXPECT_EQ(document.History().UndoCount(), 25);
  for (int undo = 0; undo < 25; ++undo) document.History().Undo();
  EXPECT_EQ(Text(document), std::string(5, 'x') + std::string(35, '.'));
  EXPECT_FALSE(document.History().CanUndo());
  // An undo with an empty history changes neither the bytes nor the caret.
  document.History().Undo();
  EXPECT_EQ(Text(document), std::string(5, 'x') + std::string(35, '.'));
  EXPECT_EQ(document.Caret(), 5) << "the last undone overwrite puts the caret on its byte";

  for (int redo = 0; redo < 25; ++redo) document.History().Redo();
  EXPECT_EQ(Text(document), std::string(30, 'x') + std::string(10, '.'));
  EXPECT_FALSE(document.History().CanRedo());
}

TEST(THistory, UndoAndRedoRestoreTheBytesTheSelectionAndTheCaret) {
  HexDocument document;
  Start(document, "0123456789");
  Replace(document, 4, 1, "");  // a cut of one byte
  EXPECT_EQ(Text(document), "012356789");
  document.History().Undo();
  EXPECT_EQ(Text(document), "0123456789");
  EXPECT_FALSE(document.HasSelection());
  // The restored byte stands at 4 and the caret behind it. A removed single byte comes back
  // unselected, unlike the three bytes further down.
  EXPECT_EQ(document.Caret(), 5);

  Replace(document, 2, 3, "abcdefghij");  // ten bytes pasted over a selection of three
  EXPECT_EQ(Text(document), "01abcdefghij56789");
  document.History().Undo();
  EXPECT_EQ(Text(document), "0123456789");
  EXPECT_TRUE(document.HasSelection());
  EXPECT_EQ(document.SelectionStart(), 2);
  EXPECT_EQ(document.SelectionEnd(), 4);
  EXPECT_EQ(document.Caret(), 5);

  document.History().Redo();
  EXPECT_EQ(Text(document), "01abcdefghij56789");
  // The redo selects the ten pasted bytes, 2 to 11, and puts the caret behind them at 12.
  EXPECT_EQ(document.SelectionEnd(), 11);
  EXPECT_EQ(document.Caret(), 12);

  Replace(document, 0, 4, "FILL");  // a fill: the same length in place
  document.History().Undo();
  EXPECT_EQ(Text(document), "01abcdefghij56789");
  // The first undo took back the fill and this one the paste, so two steps wait to be redone when
  // the overwrite drops them.
  document.History().Undo();
  EXPECT_TRUE(document.History().CanRedo());
  Overwrite(document, 0, '#');
  EXPECT_FALSE(document.History().CanRedo()) << "a new edit drops what could be redone";
}

TEST(THistory, UndoingBackToTheLoadedFileClearsModifiedAndRedoSetsIt) {
  HexDocument document;
  Start(document, "abc");
  Overwrite(document, 0, 'x');
  Overwrite(document, 1, 'y');
  // The second overwrite was recorded on an image already modified, so undoing it leaves the flag
  // set; the first was recorded on an unmodified one, so undoing that clears it.
  document.History().Undo();
  EXPECT_TRUE(document.Modified());
  document.History().Undo();
  EXPECT_FALSE(document.Modified());
  document.History().Redo();
  EXPECT_TRUE(document.Modified());
}

TEST(THistory, AStepThatNoLongerFitsIsDroppedWithEveryOlderOne) {
  HexDocument document;
  Start(document, std::string(256, '.'));
  Overwrite(document, 10, 'a');
  Replace(document, 200, 2, "bc");
  Overwrite(document, 20, 'd');
  document.History().Undo();  // the 'd'
  document.SetLastAddress(99);  // a device of 100 bytes was chosen
  document.History().Undo();  // the step at 200 lies outside: it goes, and the 'a' with it
  EXPECT_FALSE(document.History().CanUndo());
  // The overwrite at 10 would still fit the smaller image, but it is older than the dropped step,
  // so its byte can no longer be undone and stays.
  EXPECT_EQ(document.GetByte(10), 'a');
  EXPECT_EQ(document.DataSize(), 100);
  EXPECT_TRUE(document.History().CanRedo()) << "the newer step still fits";
  document.History().Redo();
  EXPECT_EQ(document.GetByte(20), 'd');

  // Loading another image starts its history anew.
  document.History().Undo();
  document.NewImage("other", 9);
  EXPECT_FALSE(document.History().CanUndo());
  EXPECT_FALSE(document.History().CanRedo());
  document.History().Redo();
  // The new image has ten bytes, so offset 20 lies outside it and GetByte gives 0.
  EXPECT_EQ(document.GetByte(20), 0);
}

TEST(THistory, EveryChangeOfTheStateIsReported) {
  HexDocument document;
  UndoListener listener;
  // The listener is set before the image is made, because the first expected report comes from
  // NewImage resetting the history.
  document.SetListener(&listener);
  Start(document, "abc");
  Overwrite(document, 0, 'x');
  document.History().Undo();
  document.History().Undo();  // nothing left, still reported
  document.History().Redo();
  document.History().Reset();
  EXPECT_EQ(listener.reports, (std::vector<std::pair<bool, bool>>{
                                  {false, false}, {true, false}, {false, true}, {false, true}, {true, false}, {false, false}}));
}

TEST(THistory, MaxUndoTakesOnlyDepthsFrom1To4999AndEmptiesTheHistory) {
  HexDocument document;
  Start(document, "abc");
  Overwrite(document, 0, 'x');
  // A refused depth leaves both the old depth and the recorded steps, while an accepted one drops
  // the steps.
  for (const std::int32_t refused : {0, -3, 5000}) {
    document.SetMaxUndo(refused);
    EXPECT_EQ(document.MaxUndo(), 25);
    EXPECT_TRUE(document.History().CanUndo());
  }
  document.SetMaxUndo(10);
  EXPECT_EQ(document.MaxUndo(), 10);
  EXPECT_FALSE(document.History().CanUndo());
  document.SetMaxUndo(4999);
  EXPECT_EQ(document.MaxUndo(), 4999);
}

TEST(THistory, ASlotKeepsOnlyWhatItsOwnStepNeeds) {
  HexDocument document;
  // With a depth of one, both steps below use slot 0, so the overwrite takes the place of the
  // fill.
  document.SetMaxUndo(1);
  Start(document, std::string(1 << 20, '.'));
  Replace(document, 0, 1 << 20, std::string(1 << 20, 'f'));  // a fill of the whole image
  Overwrite(document, 0, 'x');
  const TURData& slot = document.History().Slot(0);
  // The capacity is measured and not the size, since clearing a vector keeps its memory: the
  // fill's two copies would still hold 2 MiB.
  EXPECT_LE(slot.OldBytes.capacity() + slot.NewBytes.capacity(), 16u) << "the fill's copies were given back";
}

TEST(HexDocument, MoveBlockRemovesOrOpensBytesAndRefusesARangeOutsideTheImage) {
  HexDocument document;
  Start(document, "0123456789");
  // The arguments are the first and last byte to move and their new place. Moving 5 to 9 down by
  // two shortens the image from ten bytes to eight.
  document.MoveBlock(5, 9, 3);  // remove 3 and 4
  EXPECT_EQ(Text(document), "01256789");
  document.MoveBlock(2, 7, 4);  // a gap of two at 2, holding what stood there
  EXPECT_EQ(Text(document), "0125256789");
  document.MoveBlock(10, 9, 12);  // a gap at the end
  EXPECT_EQ(document.DataSize(), 12);
  // A last byte one below the first is an empty range, as in the call above; two below is refused.
  // In the next call 12 is one past the last offset, 11.
  EXPECT_THROW(document.MoveBlock(5, 3, 0), std::invalid_argument);
  EXPECT_THROW(document.MoveBlock(0, 12, 0), std::invalid_argument);
  EXPECT_EQ(document.DataSize(), 12);
}

}  // namespace
}  // namespace tormix
