/*
 * Turns the rows that a selection touches into text, one line per row, by reading the document and
 * appending to a single string.
 */
#include "editor/HexTextDump.h"

namespace tormix {

std::string TextDump(const HexDocument& document, const TextDumpStyle& style) {
  if (!document.HasSelection() || style.offsets == nullptr) return {};
  const int bytes = style.bytesPerLine;
  const std::int32_t size = document.DataSize();
  const auto& cells = CellTexts(style.hexMode);
  const THexMode mode = ValidHexMode(style.hexMode);
  // As wide as a cell with the space behind it (3 for two hex digits), so the characters still
  // line up in a row that runs past the data.
  const std::string pastEnd(mode == hmBin ? 9 : mode == hmHex ? 3 : 4, ' ');
  // Rounds down to a row's start: 37 at 16 bytes per line gives 32. bytesPerLine must not be zero.
  const std::int64_t first = document.SelectionStart() - document.SelectionStart() % bytes;
  std::string text;
  for (std::int64_t row = first; row <= document.SelectionEnd(); row += bytes) {
    const auto value = static_cast<std::int32_t>(row + document.OffsetBaseAddress);
    text += style.offsets->Format(value, style.offsetMode, style.separator);
    if (ValidOffsetMode(style.offsetMode) != omOctal) text += ' ';
    for (int i = 0; i < bytes; ++i) {
      const std::int64_t at = row + i;
      text += at < size ? cells[document.GetByte(static_cast<std::int32_t>(at))] + ' ' : pastEnd;
    }
    text += ' ';
    for (int i = 0; i < bytes; ++i) {
      const std::int64_t at = row + i;
      text += at < size ? static_cast<char>(TextChar(document.GetByte(static_cast<std::int32_t>(at)), style.maskChar, false)) : ' ';
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace tormix
