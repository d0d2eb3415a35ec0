#include "editor/HexLayout.h"

#include <gtest/gtest.h>

namespace tormix {
namespace {

// Round numbers: an offset text of 60 pixels, cells of 14, characters of 8, rows of 10.
constexpr HexMetrics kMetrics{60, 14, 8, 10};

HexLayout Arranged(int clientHeight = 102) {
  HexLayout layout;
  layout.Arrange(kMetrics, clientHeight);
  return layout;
}

TEST(HexLayout, ColumnEdgesFollowTheGapsGroupsAndHiddenAreas) {
  HexLayout layout = Arranged();
  EXPECT_EQ(layout.Edge(1), 3 + 60 + 4);           // the offset column, then HexPos = HexGap
  EXPECT_EQ(layout.Edge(2), layout.Edge(1) + 18);  // a cell and the gap behind it
  EXPECT_EQ(layout.Edge(17), layout.Edge(1) + 16 * 18 + 4);  // TextPos = HexGap
  EXPECT_EQ(layout.Edge(18), layout.Edge(17) + 8);
  EXPECT_EQ(layout.HorzRange(), layout.Edge(17) + 16 * 8);

  layout.SetHexGroup(4);
  layout.SetHexGap(-1);  // half a character
  layout.Arrange(kMetrics, 102);
  EXPECT_EQ(layout.Gap(), 4);
  EXPECT_EQ(layout.Edge(4) - layout.Edge(1), 3 * 14);
  EXPECT_EQ(layout.Edge(5) - layout.Edge(4), 14 + 4);

  layout.OffsetVisible = false;
  layout.HexVisible = false;
  layout.Arrange(kMetrics, 102);
  EXPECT_EQ(layout.Edge(1), 3);
  EXPECT_EQ(layout.Edge(17), 3 + 4);  // the cells take no width
}

TEST(HexLayout, ZeroAndTheLargestByteAreNoRowOrGroupWidth) {
  HexLayout layout;
  for (const int ignored : {0, 255, -3}) {
    EXPECT_FALSE(layout.SetBytesPerLine(ignored)) << ignored;
    EXPECT_EQ(layout.BytesPerLine(), 16);
  }
  EXPECT_FALSE(layout.SetHexGroup(0));
  EXPECT_EQ(layout.HexGroup(), 1);
  EXPECT_TRUE(layout.SetBytesPerLine(254));
  EXPECT_TRUE(layout.SetBytesPerLine(1));
}

TEST(HexLayout, RowsPagesAndTheTopRow) {
  HexLayout layout = Arranged(102);
  EXPECT_EQ(layout.VisibleRows(), 10);
  EXPECT_EQ(layout.VertPage(), 16 * 9);
  // Past the last full view the top stops where the last row is the last visible one.
  EXPECT_EQ(layout.ClampTop(1000, 1000), 1000 - 16 * 9 - (1000 - 16 * 9) % 16);
  EXPECT_EQ(layout.ClampTop(-50, 1000), 0);
  EXPECT_EQ(layout.ClampTop(37, 1000), 32);
  EXPECT_EQ(layout.ClampTop(500, 20), 0);  // an image shorter than the view

  // A view lower than one row still shows one and pages by one.
  HexLayout low = Arranged(5);
  EXPECT_EQ(low.VisibleRows(), 1);
  EXPECT_EQ(low.VertPage(), 16);
}

TEST(HexLayout, HitTestFindsTheByteAndKeepsTheRowInView) {
  const HexLayout layout = Arranged(102);
  struct Case {
    int x, y;
    bool hit, inText;
    int row, index;
  };
  const int cell3 = layout.Edge(3) + 2;
  const int char5 = layout.Edge(17 + 4) + 1;
  const Case cases[] = {
      {10, 5, false, false, 0, 0},                   // the offset column
      {cell3, 5, true, false, 0, 2},                 // the left half of the third cell
      {cell3 + 13, 5, true, false, 0, 3},            // its right end: behind it
      {char5, 25, true, true, 2, 4},                 // a character in the third row
      {layout.Edge(16) + 16, 5, true, false, 0, 16},  // the gap before the text: the next row
      {layout.HorzRange() + 50, 5, true, true, 0, 16},
      {cell3, -40, true, false, 0, 2},               // above the view: the first row
      {cell3, 5000, true, false, 9, 2},              // below it: the last visible row
  };
  for (const Case& c : cases) {
    HexHit hit;
    ASSERT_EQ(layout.HitTest(c.x, c.y, 0, hit), c.hit) << c.x << "," << c.y;
    if (!c.hit) continue;
    EXPECT_EQ(hit.inText, c.inText) << c.x << "," << c.y;
    EXPECT_EQ(hit.row, c.row) << c.x << "," << c.y;
    EXPECT_EQ(hit.index, c.index) << c.x << "," << c.y;
  }
  HexHit scrolled;
  ASSERT_TRUE(layout.HitTest(cell3 - 100, 5, 100, scrolled));
  EXPECT_EQ(scrolled.index, 2);
}

}  // namespace
}  // namespace tormix

namespace tormix {
namespace {

TEST(PrintPages, RowsOfTheRangeAtLeastOneAPage) {
  struct Case {
    std::int32_t first, last;
    int pageHeight, rowHeight;
    std::int64_t firstRow, lastRow;
    int rowsPerPage, pages;
  };
  const Case cases[] = {
      {0, 16, 1000, 10, 0, 16, 100, 1},    // 17 bytes: two rows on one page
      {20, 40, 1000, 10, 16, 32, 100, 1},  // a selection: the rows that hold it
      {0, 16, 0, 10, 0, 16, 1, 2},         // no room: still one row a page
      {0, 1599, 100, 10, 0, 1584, 10, 10},
  };
  for (const Case& c : cases) {
    const PrintPages pages(c.first, c.last, 16, c.pageHeight, c.rowHeight);
    EXPECT_EQ(pages.firstRow, c.firstRow) << c.first << ".." << c.last;
    EXPECT_EQ(pages.lastRow, c.lastRow) << c.first << ".." << c.last;
    EXPECT_EQ(pages.rowsPerPage, c.rowsPerPage) << c.first << ".." << c.last;
    EXPECT_EQ(pages.Count(), c.pages) << c.first << ".." << c.last;
  }
}

}  // namespace
}  // namespace tormix
