#pragma once

#include <cstdint>
#include <string>

#include "editor/HexDocument.h"
#include "editor/HexFormat.h"

namespace tormix {

// How the control shows its rows, for writing them as text.
struct TextDumpStyle {
  const HexOffsetFormat* offsets = nullptr;
  TOffsetMode offsetMode = omHex;
  THexMode hexMode = hmHex;
  std::string separator = ":";
  int bytesPerLine = 16;
  char maskChar = '.';
};

// "Copy As Text": every row that holds a selected byte as a line of its offset, its cells
// and its characters (bytes below 32 always masked), lines ending in CR LF. Empty without
// a selection.
std::string TextDump(const HexDocument& document, const TextDumpStyle& style);

}  // namespace tormix
