#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tormix {

// The two forms bytes take on the clipboard: the "CF_HexText" block that two running
// programs exchange exactly (a 4-byte little-endian count, then the bytes), and the plain
// text a person reads (one Latin-1 character per byte).
std::vector<std::uint8_t> EncodeHexTextBlock(const std::vector<std::uint8_t>& bytes);
// The bytes of a block whose count fits the data it came with (0 < n <= size - 4); none
// otherwise, and the text is used instead.
std::optional<std::vector<std::uint8_t>> DecodeHexTextBlock(const std::vector<std::uint8_t>& block);

// What Copy writes as text: from the cell area each byte as two upper-case digits and a
// blank, from the text area each byte as its character with those below 32 as ".".
std::string CopyText(const std::vector<std::uint8_t>& bytes, bool fromText);

// The bytes of hexadecimal text as Paste Hex reads it: separators (line feed, carriage
// return, blank, "," and ";") between groups of two digits, or of one digit before a
// separator or the end. None when a group is no hexadecimal number.
std::optional<std::vector<std::uint8_t>> ParseHexText(const std::string& text);

}  // namespace tormix
