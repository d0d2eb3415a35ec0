#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "editor/HexDocument.h"

namespace tormix {

// The differences of two images over the length of the shorter one: how many bytes differ
// and, for the first kMaxCompareLines of them, the line "offset:    byte1     byte2".
struct CompareResult {
  std::uint32_t count = 0;
  std::vector<std::string> lines;
};

inline constexpr std::size_t kMaxCompareLines = 31999;

// One line of the list, "%6.6X:    %2.2X     %2.2X".
std::string CompareLine(std::uint32_t offset, std::uint8_t first, std::uint8_t second);
// The status after a compare, "Differences : %u".
std::string DifferencesText(std::uint32_t count);
inline constexpr const char* kComparingText = " Comparing...";
inline constexpr const char* kClickAFileText = " Click a File";

// Compares first[j] with second[j] for j below the smaller size; bytes beyond it are not
// compared.
CompareResult CompareImages(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second);

// The compare window's choice of the two documents. A click on a side's name field makes
// that side wait; the next document to gain the focus fills every waiting side. Comparing
// needs both sides.
class CompareSides {
 public:
  static constexpr int kSides = 2;

  // The click on side 0 or 1's name field: the side is cleared and waits.
  void FieldClicked(int side);
  // A document's control gained the focus: each waiting side takes it. True when a side
  // changed.
  bool FocusGained(const HexDocument& document);
  // The compare window became active: nothing waits any more.
  void Activated();
  // A document is going away: a side that shows it is cleared. True when one was.
  bool DocumentClosing(const HexDocument& document);

  const HexDocument* Side(int side) const { return sides_[Index(side)]; }
  bool Waiting(int side) const { return waiting_[Index(side)]; }
  // What the side's name field shows: the document's name as it was taken, " Click a File"
  // while waiting, empty otherwise.
  const std::string& FieldText(int side) const { return fields_[Index(side)]; }
  bool CanCompare() const { return sides_[0] && sides_[1]; }
  // Both sides' images; an empty result when a side is not set.
  CompareResult Compare() const;

 private:
  static std::size_t Index(int side) { return side == 0 ? 0 : 1; }

  std::array<const HexDocument*, kSides> sides_{};
  std::array<bool, kSides> waiting_{};
  std::array<std::string, kSides> fields_;
};

}  // namespace tormix
