#pragma once

#include <cstdint>
#include <vector>

namespace tormix {

// What the fonts measure, in pixels.
struct HexMetrics {
  int offsetWidth = 0;  // the offset width template with its separator
  int cellWidth = 0;    // one cell of the current mode
  int charWidth = 0;    // one character of the text area
  int rowHeight = 1;    // the tallest of the three fonts
};

// Where a point of the client area falls: a byte of the cell or the text area, as the row
// on the screen and the byte's index in that row (BytesPerLine: behind the row's last byte,
// which is the next row's first).
struct HexHit {
  bool inText = false;
  int row = 0;
  int index = 0;
};

// The geometry of the hex editor control, without a widget: the column edges of the offset
// column, the cells and the characters, the rows that fit, the scroll ranges, and the
// arithmetic between offsets and rows and columns.
class HexLayout {
 public:
  static constexpr int kLeftMargin = 3;
  static constexpr int kTopMargin = 2;

  int BytesPerLine() const { return bytesPerLine_; }
  // 1 .. 254; 0 and 255 change nothing. True when the value was taken.
  bool SetBytesPerLine(int bytes);
  int HexGroup() const { return hexGroup_; }
  // 1 .. 255; 0 changes nothing, as for BytesPerLine.
  bool SetHexGroup(int cells);
  // Negative values other than -1 mean 0.
  int HexGap() const { return hexGap_; }
  void SetHexGap(int pixels) { hexGap_ = pixels; }
  int HexPos() const { return hexPos_; }
  void SetHexPos(int pixels) { hexPos_ = pixels; }
  int TextPos() const { return textPos_; }
  void SetTextPos(int pixels) { textPos_ = pixels; }
  bool OffsetVisible = true;
  bool HexVisible = true;
  bool TextVisible = true;

  // Lays the columns and rows out for the fonts' sizes and a client area `clientHeight`
  // pixels high.
  void Arrange(const HexMetrics& metrics, int clientHeight);

  const HexMetrics& Metrics() const { return metrics_; }
  // HexGap as laid out: -1 became half a character.
  int Gap() const { return gap_; }
  int VisibleRows() const { return visibleRows_; }
  // Left edge of column k: 0 the offset column, 1 .. BytesPerLine the cells,
  // BytesPerLine + 1 .. 2 x BytesPerLine the characters; 2 x BytesPerLine + 1 is the right
  // end of the text area.
  int Edge(int column) const { return edges_[static_cast<std::size_t>(column)]; }
  int CellLeft(bool inText, int index) const { return Edge(1 + index + (inText ? bytesPerLine_ : 0)); }
  int CellWidth(bool inText) const { return inText ? metrics_.charWidth : metrics_.cellWidth; }
  int RowTop(int row) const { return kTopMargin + row * metrics_.rowHeight; }

  // Horizontal scroll range 0 .. HorzRange, page = the client width.
  int HorzRange() const { return Edge(2 * bytesPerLine_ + 1); }
  // Vertical scroll range 0 .. DataSize in bytes; a page is the rows that fit but one, and
  // at least one row.
  std::int32_t VertPage() const;
  // The first shown offset for a wish `top`: no further down than the last row needs, not
  // negative, at the start of a row.
  std::int32_t ClampTop(std::int64_t top, std::int32_t dataSize) const;

  // The byte under a point (x in the control, the view scrolled by horzPos); none over the
  // offset column and the left margin. The row is always one of the visible rows.
  bool HitTest(int x, int y, int horzPos, HexHit& hit) const;

 private:
  int bytesPerLine_ = 16;
  int hexGroup_ = 1;
  int hexGap_ = 4;
  int hexPos_ = -1;
  int textPos_ = -1;

  HexMetrics metrics_;
  int gap_ = 4;
  int visibleRows_ = 1;
  std::vector<int> edges_ = std::vector<int>(2 * 16 + 2, kLeftMargin);
};

// The pages of a print: from the row of the range's first byte to the row of its last,
// `rowsPerPage` rows a page, never fewer than one, so no margin or font makes an endless job.
struct PrintPages {
  PrintPages(std::int32_t first, std::int32_t last, int bytesPerLine, int pageHeight, int rowHeight);
  std::int64_t firstRow;     // offset of the first row printed
  std::int64_t lastRow;      // offset of the last row printed
  int rowsPerPage;
  std::int64_t BytesPerPage() const;
  int Count() const;

 private:
  int bytesPerLine_;
};

}  // namespace tormix
