// The editing commands of the document: typing, delete, paste, the fills and the swap,
// each with its undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/HexDocument.h"

namespace tormix {
namespace {

using Bytes = std::vector<int>;

// Holds the bytes up to DataSize as ints, ready to compare with a list such as {1, 2, 3}.
Bytes Image(const HexDocument& document) { return Bytes(document.Data(), document.Data() + document.DataSize()); }

// A document of `bytes`, the caret at `caret`.
void Start(HexDocument& document, const Bytes& bytes, std::int32_t caret = 0) {
  // Three bytes ask for last address 2. The caret has to be placed after this call, since a new
  // image puts it back on byte 0.
  document.NewImage("Untitled1", static_cast<std::int32_t>(bytes.size()) - 1);
  for (std::size_t i = 0; i < bytes.size(); ++i) document.SetByte(static_cast<std::int32_t>(i), static_cast<std::uint8_t>(bytes[i]));
  document.GoToOffset(caret);
}

TEST(HexEditing, TypingDigitsInEachCellMode) {
  struct Case {
    const char* name;
    // A cell is complete after digitsPerByte digits, and only then does the caret move on. In hex,
    // A and B fill byte 0 and move the caret to 1; a following C begins the next cell as 0C and
    // leaves the caret there.
    int base, digitsPerByte;
    bool insert;
    std::vector<int> digits;
    Bytes image;
    std::int32_t caret;
    int tooLarge;  // the digit, counted from 0, that made 256 or more; -1 for none
  };
  const Case cases[] = {
      {"hex a b", 16, 2, false, {0xA, 0xB}, {0xAB, 0, 0}, 1, -1},
      {"hex a b c", 16, 2, false, {0xA, 0xB, 0xC}, {0xAB, 0x0C, 0}, 1, -1},
      {"dec 2 5 6", 10, 3, false, {2, 5, 6}, {25, 0, 0}, 0, 2},
      {"dec 2 5 5", 10, 3, false, {2, 5, 5}, {255, 0, 0}, 1, -1},
      {"octal 3 7 7", 8, 3, false, {3, 7, 7}, {0377, 0, 0}, 1, -1},
      {"binary", 2, 8, false, {1, 0, 1, 0, 0, 1, 0, 1}, {0xA5, 0, 0}, 1, -1},
      {"insert 1 2", 16, 2, true, {1, 2}, {0x12, 0, 0, 0}, 1, -1},
  };
  for (const Case& c : cases) {
    HexDocument document;
    Start(document, {0, 0, 0});
    // TypeDigit takes this by reference and keeps in it how many digits the current cell has
    // received, so it must outlive the single call and start at 0 for each document.
    int digitCount = 0;
    for (std::size_t i = 0; i < c.digits.size(); ++i) {
      // Each further digit multiplies the cell by the base and adds itself. In decimal 2, 5, 5
      // runs through 2 and 25 to 255, but 2, 5, 6 would make 256: the 6 is reported as too large,
      // the byte stays 25 and the caret stays on it. With insert set, the first digit adds a byte
      // and the second completes that same byte, so the image grows by one and not by two.
      const auto typed = document.TypeDigit(c.digits[i], c.base, c.digitsPerByte, digitCount, c.insert);
      EXPECT_EQ(typed == HexDocument::Typed::TooLarge, static_cast<int>(i) == c.tooLarge) << c.name << " digit " << i;
    }
    EXPECT_EQ(Image(document), c.image) << c.name;
    EXPECT_EQ(document.Caret(), c.caret) << c.name;
    EXPECT_TRUE(document.Modified()) << c.name;
  }
}

TEST(HexEditing, TypingBehindTheLastByteGrowsTheImage) {
  HexDocument document;
  Start(document, {1, 2}, 2);
  int digitCount = 0;
  // The caret stands at 2, behind both bytes, so there is nothing to overwrite and a byte is
  // appended even though insert is false.
  document.TypeDigit(0xF, 16, 2, digitCount, false);
  EXPECT_EQ(Image(document), (Bytes{1, 2, 0x0F}));
  document.History().Undo();
  EXPECT_EQ(Image(document), (Bytes{1, 2}));
}

TEST(HexEditing, ADigitOverASelectionReplacesItAndOneUndoBringsItBack) {
  HexDocument document;
  Start(document, {1, 2, 3, 4, 5, 6});
  document.Select(1, 4);
  int digitCount = 0;
  document.TypeDigit(7, 16, 2, digitCount, false);
  EXPECT_EQ(Image(document), (Bytes{1, 7, 6}));
  // The new byte 07 has only its first digit, so the cell is still open for a second one.
  EXPECT_EQ(digitCount, 1);
  EXPECT_FALSE(document.HasSelection());
  document.History().Undo();
  EXPECT_EQ(Image(document), (Bytes{1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(document.Modified());
}

TEST(HexEditing, TextCharactersAreWholeBytes) {
  HexDocument document;
  Start(document, {0, 0});
  EXPECT_TRUE(document.TypeCharacter('A', false));
  EXPECT_TRUE(document.TypeCharacter(0xE9, false));
  EXPECT_FALSE(document.TypeCharacter(0x09, false));  // no character
  EXPECT_EQ(Image(document), (Bytes{'A', 0xE9}));
  // The two accepted characters moved the caret one byte each; the refused 0x09 left it in place.
  EXPECT_EQ(document.Caret(), 2);
}

TEST(HexEditing, ReadOnlyBlocksEveryEdit) {
  HexDocument document;
  Start(document, {1, 2, 3, 4});
  document.ReadOnly = true;
  // FillCounter, for one, also returns false when nothing is selected. Selecting bytes leaves
  // ReadOnly as its reason to refuse.
  document.Select(0, 3);
  int digitCount = 0;
  EXPECT_EQ(document.TypeDigit(1, 16, 2, digitCount, false), HexDocument::Typed::Refused);
  EXPECT_FALSE(document.TypeCharacter('x', false));
  EXPECT_FALSE(document.DeleteAtCaret());
  EXPECT_FALSE(document.Backspace());
  EXPECT_FALSE(document.Paste({9}));
  EXPECT_FALSE(document.FillValue(0));
  EXPECT_FALSE(document.FillCounter());
  EXPECT_FALSE(document.FillRandom(1));
  EXPECT_FALSE(document.SwapBytes());
  EXPECT_FALSE(document.MoveSelection(4));
  EXPECT_EQ(Image(document), (Bytes{1, 2, 3, 4}));
  EXPECT_FALSE(document.Modified());
}

TEST(HexEditing, DeleteAndBackspace) {
  HexDocument document;
  Start(document, {1, 2, 3, 4}, 1);
  EXPECT_TRUE(document.DeleteAtCaret());
  EXPECT_EQ(Image(document), (Bytes{1, 3, 4}));
  // Deleting left the caret at 1, so this removes the byte before it, the 1, and the caret steps
  // back to 0.
  EXPECT_TRUE(document.Backspace());
  EXPECT_EQ(Image(document), (Bytes{3, 4}));
  EXPECT_EQ(document.Caret(), 0);
  EXPECT_FALSE(document.Backspace());  // nothing before the first byte
  document.GoToOffset(2);
  EXPECT_FALSE(document.DeleteAtCaret());  // nothing behind the last byte
  // The two refused calls left no steps behind; otherwise two undos would not reach back to the
  // original four bytes.
  document.History().Undo();
  document.History().Undo();
  EXPECT_EQ(Image(document), (Bytes{1, 2, 3, 4}));
}

TEST(HexEditing, PasteInsertsInPlaceOfTheSelectionAndSelectsThePastedBytes) {
  struct Case {
    const char* name;
    std::int32_t caret, selStart, selEnd;  // selStart -1: none
    Bytes image;
  };
  const Case cases[] = {
      {"over five bytes", 0, 1, 5, {0, 7, 8, 9, 6}},
      {"at the caret", 2, -1, -1, {0, 1, 7, 8, 9, 2, 3, 4, 5, 6}},
      {"behind the end", 7, -1, -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    HexDocument document;
    Start(document, {0, 1, 2, 3, 4, 5, 6}, c.caret);
    if (c.selStart >= 0) document.Select(c.selStart, c.selEnd);
    // A selection takes precedence over the caret: in the first case the caret is at 0, but the
    // bytes go in at 1, where the selection starts.
    const std::int32_t at = c.selStart >= 0 ? c.selStart : c.caret;
    ASSERT_TRUE(document.Paste({7, 8, 9})) << c.name;
    EXPECT_EQ(Image(document), c.image) << c.name;
    EXPECT_TRUE(document.HasSelection()) << c.name;
    EXPECT_EQ(document.SelectionStart(), at) << c.name;
    // Three bytes were pasted and the end is inclusive, hence 2; the caret goes behind them, hence
    // 3 below.
    EXPECT_EQ(document.SelectionEnd(), at + 2) << c.name;
    EXPECT_EQ(document.Caret(), at + 3) << c.name;
    // Removing the old selection and inserting the new bytes are one step, so a single undo takes
    // back both.
    document.History().Undo();
    EXPECT_EQ(Image(document), (Bytes{0, 1, 2, 3, 4, 5, 6})) << c.name;
  }
  HexDocument document;
  Start(document, {1});
  EXPECT_FALSE(document.Paste({}));  // nothing to paste changes nothing
  EXPECT_FALSE(document.Modified());
}

TEST(HexEditing, FillsAndSwapRewriteTheSelectionAsOneStep) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing; one
    // with a capture would not convert.
    bool (*command)(HexDocument&);
    Bytes image;
  };
  const Case cases[] = {
      {"00h", [](HexDocument& d) { return d.FillValue(0x00); }, {9, 0, 0, 0, 0, 0, 9}},
      {"FFh", [](HexDocument& d) { return d.FillValue(0xFF); }, {9, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 9}},
      {"counter", [](HexDocument& d) { return d.FillCounter(); }, {9, 0, 1, 2, 3, 4, 9}},
      {"swap", [](HexDocument& d) { return d.SwapBytes(); }, {9, 2, 1, 4, 3, 5, 9}},
  };
  for (const Case& c : cases) {
    HexDocument document;
    // The nines lie just outside the selection and show any write beyond it. The five selected
    // bytes are an odd number on purpose of the swap: 1, 2 and 3, 4 change places and the 5
    // without a partner stays. The counter starts from 0 at the first selected byte, not from its
    // offset.
    Start(document, {9, 1, 2, 3, 4, 5, 9});
    document.Select(1, 5);
    ASSERT_TRUE(c.command(document)) << c.name;
    EXPECT_EQ(Image(document), c.image) << c.name;
    EXPECT_EQ(document.History().UndoCount(), 1) << c.name;
    document.History().Undo();
    EXPECT_EQ(Image(document), (Bytes{9, 1, 2, 3, 4, 5, 9})) << c.name;
    document.History().Redo();
    EXPECT_EQ(Image(document), c.image) << c.name;
  }
  HexDocument document;
  Start(document, {1, 2});
  EXPECT_FALSE(document.FillCounter());  // without a selection
  // The random fill is the seed's sequence, and the same seed gives the same bytes.
  HexDocument a, b;
  for (HexDocument* d : {&a, &b}) {
    Start(*d, Bytes(64, 0));
    d->Select(0, 63);
    d->FillRandom(42);
  }
  EXPECT_EQ(Image(a), Image(b));
  // Two fills that did nothing would also be equal, so the bytes must differ from the zeros they
  // started as.
  EXPECT_NE(Image(a), Bytes(64, 0));
}

}  // namespace
}  // namespace tormix
