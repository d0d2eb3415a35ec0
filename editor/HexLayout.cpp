/*
 * Works out where the hex editor's columns and rows lie, and maps points back to bytes. The
 * setters merely store values; Arrange turns them into the edges, gap and row count that the other
 * methods read, so it has to run again after a setting or visibility flag changes. PrintPages
 * stands apart and splits a byte range into pages of whole rows.
 */
#include "editor/HexLayout.h"

#include <algorithm>

namespace tormix {

bool HexLayout::SetBytesPerLine(int bytes) {
  if (bytes < 1 || bytes > 254) return false;
  bytesPerLine_ = bytes;
  return true;
}

bool HexLayout::SetHexGroup(int cells) {
  if (cells < 1 || cells > 255) return false;
  hexGroup_ = cells;
  return true;
}

void HexLayout::Arrange(const HexMetrics& metrics, int clientHeight) {
  metrics_ = metrics;
  // Row height is a divisor below, so it must not be zero.
  metrics_.rowHeight = std::max(1, metrics.rowHeight);
  gap_ = hexGap_ == -1 ? metrics_.charWidth / 2 : std::max(0, hexGap_);
  const auto spacing = [this](int pixels) { return pixels == -1 ? gap_ : std::max(0, pixels); };
  visibleRows_ = std::max(1, (clientHeight - kTopMargin) / metrics_.rowHeight);

  edges_.assign(static_cast<std::size_t>(2 * bytesPerLine_ + 2), kLeftMargin);
  int x = kLeftMargin;
  if (OffsetVisible) x += metrics_.offsetWidth + spacing(hexPos_);
  edges_[1] = x;
  for (int k = 1; k <= bytesPerLine_; ++k) {
    // A hidden area adds no width but still gets its edges, which keeps column numbers the same
    // whatever is shown.
    if (HexVisible) x += metrics_.cellWidth + (k % hexGroup_ == 0 ? gap_ : 0);
    edges_[static_cast<std::size_t>(k + 1)] = x;
  }
  if (TextVisible) x += spacing(textPos_);
  // Overwrites the last cell's right edge, so that column also covers the gap before the text;
  // HitTest has to tell the two apart.
  edges_[static_cast<std::size_t>(bytesPerLine_ + 1)] = x;
  for (int j = bytesPerLine_ + 1; j <= 2 * bytesPerLine_; ++j) {
    if (TextVisible) x += metrics_.charWidth;
    edges_[static_cast<std::size_t>(j + 1)] = x;
  }
}

std::int32_t HexLayout::VertPage() const { return bytesPerLine_ * std::max(1, visibleRows_ - 1); }

std::int32_t HexLayout::ClampTop(std::int64_t top, std::int32_t dataSize) const {
  const std::int64_t bytes = bytesPerLine_;
  // With 16 bytes a row, 10 rows and 1000 bytes, a wish of 900 becomes 856 and then 848 at the row
  // start, so the last row shown begins at 992.
  if (top > dataSize - visibleRows_ * bytes) top = dataSize - bytes * (visibleRows_ - 1);
  top = std::max<std::int64_t>(top, 0);
  return static_cast<std::int32_t>(top - top % bytes);
}

bool HexLayout::HitTest(int x, int y, int horzPos, HexHit& hit) const {
  // Adding half a character makes a point on the right half of a character count as the next one.
  const int shifted = x + metrics_.charWidth / 2 + horzPos;
  const int lastColumn = 2 * bytesPerLine_;
  int column = 0;
  while (column <= lastColumn && shifted >= Edge(column + 1)) ++column;
  if (column == 0) return false;

  int rowsAbove = 0;
  while (rowsAbove < visibleRows_ && RowTop(rowsAbove) <= y) ++rowsAbove;
  hit.row = std::max(0, rowsAbove - 1);

  const bool pastText = column > lastColumn;
  // Behind the last cell, in the gap before the characters, is the next row's first byte.
  const bool pastCells = column == bytesPerLine_ && TextVisible && HexVisible &&
                         shifted >= Edge(bytesPerLine_) + metrics_.cellWidth + gap_;
  if (pastText) {
    hit.inText = TextVisible;
    hit.index = bytesPerLine_;
  } else if (pastCells) {
    hit.inText = false;
    hit.index = bytesPerLine_;
  } else {
    hit.inText = column > bytesPerLine_;
    // With 16 bytes a row, column 17 is the first character, index 0.
    hit.index = (column - 1) % bytesPerLine_;
  }
  return true;
}

PrintPages::PrintPages(std::int32_t first, std::int32_t last, int bytesPerLine, int pageHeight, int rowHeight)
    : firstRow(first - first % bytesPerLine),
      lastRow(last - last % bytesPerLine),
      rowsPerPage(std::max(1, pageHeight / std::max(1, rowHeight))),
      bytesPerLine_(bytesPerLine) {}

std::int64_t PrintPages::BytesPerPage() const { return static_cast<std::int64_t>(rowsPerPage) * bytesPerLine_; }

// Bytes 0 to 1000 at 16 a row and 50 rows a page: 992 / 800 + 1 gives 2 pages.
int PrintPages::Count() const { return static_cast<int>((lastRow - firstRow) / BytesPerPage() + 1); }

}  // namespace tormix
