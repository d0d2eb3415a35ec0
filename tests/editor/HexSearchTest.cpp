// Find and replace on the document, over the Boyer-Moore-Horspool search.
#include "editor/HexSearch.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/HexDocument.h"

namespace tormix {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// NewImage takes the last address and not the size, so a text of three characters passes 2 and an
// empty one -1. The caret is set last, when the bytes are in place.
void Start(HexDocument& document, const std::string& text, std::int32_t caret = 0) {
  document.NewImage("Untitled1", static_cast<std::int32_t>(text.size()) - 1);
  for (std::size_t i = 0; i < text.size(); ++i) document.SetByte(static_cast<std::int32_t>(i), static_cast<std::uint8_t>(text[i]));
  document.GoToOffset(caret);
}

std::string Text(const HexDocument& document) {
  return std::string(document.Data(), document.Data() + document.DataSize());
}

TEST(HexSearch, FindSelectsTheMatchOrGoesToTheEndItSearchedTowards) {
  struct Case {
    const char* name;
    std::string image, pattern;
    bool matchCase, forward;
    std::int32_t caret;
    std::int32_t found;  // -1: none
    // On a match the caret stands on its first byte. Without one it goes to the image size when
    // searching forward and to 0 when searching backward.
    std::int32_t caretAfter;
  };
  const Case cases[] = {
      {"from 0 skips a match at 0", "AB--------AB--", "AB", true, true, 0, 10, 10},
      {"from a match", "--AB--", "AB", true, true, 2, -1, 6},  // the search begins behind the caret
      {"from before it", "--AB--", "AB", true, true, 0, 2, 2},
      {"the last window", "-----AB", "AB", true, true, 0, 5, 5},
      {"case blind", "xx aBc ABC", "abc", false, true, 0, 3, 3},
      {"case blind, capitals in the pattern", "xx aBc", "ABC", false, true, 0, 3, 3},
      {"case kept", "xx aBc ABC", "ABC", true, true, 0, 7, 7},
      {"letters only fold", "x\xC9", "\xE9", false, true, 0, -1, 2},
      {"backward", "AB--AB--AB", "AB", true, false, 8, 4, 4},
      {"backward from the start of a match", "AB--AB", "AB", true, false, 4, 0, 0},
      {"backward without one", "--AB", "AB", true, false, 2, -1, 0},
      {"longer than the image", "AB", "ABC", true, true, 0, -1, 2},
  };
  for (const Case& c : cases) {
    HexDocument document;
    Start(document, c.image, c.caret);
    EXPECT_EQ(document.Find(Of(c.pattern), c.matchCase, c.forward), c.found >= 0) << c.name;
    EXPECT_EQ(document.Caret(), c.caretAfter) << c.name;
    if (c.found < 0) continue;
    EXPECT_EQ(document.SelectionStart(), c.found) << c.name;
    // The selection's end is inclusive: AB found at 10 is selected from 10 to 11.
    EXPECT_EQ(document.SelectionEnd(), c.found + static_cast<std::int32_t>(c.pattern.size()) - 1) << c.name;
  }
  HexDocument document;
  // A search that merely found nothing would move the caret to 2 here, so a caret still at 0 tells
  // a refused pattern from a failed search.
  Start(document, "AB", 0);
  EXPECT_FALSE(document.Find({}, true, true));
  EXPECT_EQ(document.Caret(), 0);  // an empty pattern moves nothing
}

TEST(HexSearch, TheShiftTableSeesCapitalsAsTheirSmallLetters) {
  // A capital in the image must not shift as far as a byte the pattern lacks.
  const HexSearch search(Of("zab"), false);
  const std::string image = "...ZAB";
  // The result is an offset into the image: three dots stand before ZAB, so the match is at 3.
  EXPECT_EQ(search.Forward(reinterpret_cast<const std::uint8_t*>(image.data()), 6, 0), 3);
}

TEST(HexSearch, ReplaceAllEndsAndCountsEveryMatch) {
  struct Case {
    std::string image, pattern, replacement, after;
    std::int32_t count;
  };
  const Case cases[] = {
      {"AxAxA", "A", "AA", "AAxAAxAA", 3},  // the inserted bytes are never searched again
      {"abcabc", "bc", "Z", "aZaZ", 2},
      {"AAAA", "AA", "B", "BB", 2},
      {"xyz", "q", "r", "xyz", 0},
  };
  for (const Case& c : cases) {
    HexDocument document;
    // The caret at 3 stands behind the matches at 0 and 2 in AxAxA, yet they are counted too: the
    // whole image is searched, not just what follows the caret.
    Start(document, c.image, 3);
    // Matches do not overlap. AAAA holds AA at 0, 1 and 2, but the count is 2, because a byte
    // belongs to one match at most.
    EXPECT_EQ(document.ReplaceAll(Of(c.pattern), true, Of(c.replacement)), c.count) << c.image;
    EXPECT_EQ(Text(document), c.after) << c.image;
    EXPECT_EQ(document.History().UndoCount(), c.count) << c.image;  // one step each
    for (int i = 0; i < c.count; ++i) document.History().Undo();
    EXPECT_EQ(Text(document), c.image) << c.image;
  }
}

TEST(HexSearch, ReplaceSelectionShowsTheReplacementSelected) {
  HexDocument document;
  Start(document, "--AB--", 0);
  ASSERT_TRUE(document.Find(Of("AB"), true, true));
  // An empty replacement is refused and has to leave the selection alone, since the next call
  // replaces that same selection.
  EXPECT_FALSE(document.ReplaceSelection({}));
  ASSERT_TRUE(document.ReplaceSelection(Of("xyz")));
  EXPECT_EQ(Text(document), "--xyz--");
  EXPECT_EQ(document.Caret(), 2);
  EXPECT_EQ(document.SelectionStart(), 2);
  EXPECT_EQ(document.SelectionEnd(), 4);
  // The image still holds an x, so the count of 0 below comes from the read-only state and not
  // from a missing match.
  document.ReadOnly = true;
  EXPECT_FALSE(document.ReplaceSelection(Of("q")));
  EXPECT_EQ(document.ReplaceAll(Of("x"), true, Of("q")), 0);
}

}  // namespace
}  // namespace tormix
