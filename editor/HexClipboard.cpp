/*
 * Turns bytes into the clipboard's two forms and back. The block form puts a length in front of
 * the raw bytes, so the decoder can drop whatever follows them. The text form is written as
 * characters or digit pairs, and the parser also takes single digits and several kinds of
 * separator.
 */
#include "editor/HexClipboard.h"

#include <cstring>

#include "editor/HexText.h"

namespace tormix {

std::vector<std::uint8_t> EncodeHexTextBlock(const std::vector<std::uint8_t>& bytes) {
  const auto count = static_cast<std::uint32_t>(bytes.size());
  std::vector<std::uint8_t> block(4 + bytes.size());
  // Lowest byte first, whatever the machine's byte order: a count of 258 is stored as 2, 1, 0, 0.
  for (int i = 0; i < 4; ++i) block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
  std::copy(bytes.begin(), bytes.end(), block.begin() + 4);
  return block;
}

std::optional<std::vector<std::uint8_t>> DecodeHexTextBlock(const std::vector<std::uint8_t>& block) {
  if (block.size() < 5) return std::nullopt;
  std::uint32_t count = 0;
  for (int i = 3; i >= 0; --i) count = count << 8 | block[static_cast<std::size_t>(i)];
  // Surplus bytes are accepted and dropped: 10 bytes with a count of 3 yield bytes 4 to 6.
  if (count == 0 || count > block.size() - 4) return std::nullopt;
  return std::vector<std::uint8_t>(block.begin() + 4, block.begin() + 4 + count);
}

std::string CopyText(const std::vector<std::uint8_t>& bytes, bool fromText) {
  std::string text;
  text.reserve(bytes.size() * (fromText ? 1 : 3));
  for (const std::uint8_t value : bytes) {
    if (fromText) {
      text += value < 32 ? '.' : static_cast<char>(value);
    } else {
      char digits[2];
      hextext::EncodeByte(digits, value);
      text.append(digits, 2);
      text += ' ';
    }
  }
  return text;
}

namespace {

bool IsSeparator(char c) { return c == '\n' || c == '\r' || c == ' ' || c == ',' || c == ';'; }

}  // namespace

std::optional<std::vector<std::uint8_t>> ParseHexText(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsSeparator(text[i])) {
      ++i;
      continue;
    }
    const bool single = i + 1 >= text.size() || IsSeparator(text[i + 1]);
    const int high = hextext::kDigitValue[static_cast<unsigned char>(text[i])];
    const int low = single ? 0 : hextext::kDigitValue[static_cast<unsigned char>(text[i + 1])];
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(single ? high : high * 16 + low));
    // Also right for a single digit, as it steps over the separator after it: "A,1B" gives 0A and
    // 1B.
    i += 2;
  }
  return bytes;
}

}  // namespace tormix
