/*
 * Counts the bytes in which two images differ, keeps a text line for the first of them, and holds
 * the choice of the two documents to compare. A side is emptied by FieldClicked and filled by
 * FocusGained, and Activated ends the wait. CompareSides keeps plain pointers to documents it does
 * not own, so DocumentClosing must be called before a document is destroyed, or Compare would read
 * through a dead pointer.
 */
#include "editor/compare.h"

#include <algorithm>
#include <cstring>

#include "session/Format.h"

namespace tormix {

namespace {

// Blocks of equal bytes are passed over by memcmp, which is as fast as the memory; only a
// block that differs is walked byte by byte.
constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

std::string CompareLine(std::uint32_t offset, std::uint8_t first, std::uint8_t second) {
  return FormatHex(offset, 6) + ":    " + FormatHex(first, 2) + "     " + FormatHex(second, 2);
}

std::string DifferencesText(std::uint32_t count) { return "Differences : " + std::to_string(count); }

CompareResult CompareImages(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second) {
  CompareResult result;
  const std::size_t n = std::min(first.size(), second.size());
  const std::uint8_t* a = first.data();
  const std::uint8_t* b = second.data();
  // Sizes of 100000 and 70000 give n = 70000 and two blocks, 0 to 65535 and 65536 to 69999.
  for (std::size_t block = 0; block < n; block += kBlock) {
    const std::size_t end = std::min(n, block + kBlock);
    if (std::memcmp(a + block, b + block, end - block) == 0) continue;
    // A list that fills up inside a block leaves the rest of that block to the slow loop, whose
    // inner test keeps the limit exact.
    if (result.lines.size() < kMaxCompareLines) {
      for (std::size_t j = block; j < end; ++j) {
        if (a[j] == b[j]) continue;
        ++result.count;
        if (result.lines.size() < kMaxCompareLines) {
          result.lines.push_back(CompareLine(static_cast<std::uint32_t>(j), a[j], b[j]));
        }
      }
    } else {
      // The list is full: only the count goes on, in a loop the compiler vectorises.
      std::uint32_t differing = 0;
      for (std::size_t j = block; j < end; ++j) differing += a[j] != b[j] ? 1u : 0u;
      result.count += differing;
    }
  }
  return result;
}

void CompareSides::FieldClicked(int side) {
  const std::size_t i = Index(side);
  sides_[i] = nullptr;
  waiting_[i] = true;
  fields_[i] = kClickAFileText;
}

// The waiting flags stay set here, so a further document that gains the focus replaces the one
// just taken, until Activated clears them. One document can fill both sides.
bool CompareSides::FocusGained(const HexDocument& document) {
  bool changed = false;
  for (std::size_t i = 0; i < kSides; ++i) {
    if (!waiting_[i]) continue;
    sides_[i] = &document;
    fields_[i] = document.FileName;
    changed = true;
  }
  return changed;
}

void CompareSides::Activated() { waiting_ = {}; }

bool CompareSides::DocumentClosing(const HexDocument& document) {
  bool cleared = false;
  for (std::size_t i = 0; i < kSides; ++i) {
    if (sides_[i] != &document) continue;
    sides_[i] = nullptr;
    fields_[i].clear();
    cleared = true;
  }
  return cleared;
}

CompareResult CompareSides::Compare() const {
  if (!CanCompare()) return {};
  const auto bytes = [](const HexDocument& document) {
    return std::span<const std::uint8_t>(document.Data(), static_cast<std::size_t>(document.DataSize()));
  };
  return CompareImages(bytes(*sides_[0]), bytes(*sides_[1]));
}

}  // namespace tormix
