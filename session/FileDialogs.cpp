/*
 * Turns a save dialog's answer into a file name: the filter is split at its bars, the chosen
 * entry's pattern yields an extension, and that is appended when the typed name has none.
 */
#include "session/FileDialogs.h"

#include <vector>

namespace tormix {

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// The extension the chosen filter gives a name typed without one.
std::string DefaultExtension(const std::string& filter, int filterIndex) {
  const std::vector<std::string> parts = Split(filter, '|');
  // Patterns sit at the odd positions: filter 1 uses part 1, filter 2 uses part 3.
  const auto patterns = static_cast<std::size_t>(2 * filterIndex - 1);
  if (filterIndex < 1 || patterns >= parts.size()) return {};
  const std::string& pattern = parts[patterns];
  if (pattern.rfind("*.", 0) != 0 || pattern.find_first_of("*?;", 2) != std::string::npos) return {};
  return pattern.substr(2);
}

}  // namespace

std::string ChosenSaveName(const FileDialogAnswer& answer, const std::string& filter) {
  if (answer.fileName.empty()) return {};
  const std::string extension = DefaultExtension(filter, answer.filterIndex);
  const std::size_t slash = answer.fileName.find_last_of("\\/");
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  // Only dots after the last slash count, so "v1.2\dump" still gains an extension, while "dump."
  // counts as having one and stays as typed.
  const bool hasExtension = answer.fileName.find('.', base) != std::string::npos;
  if (extension.empty() || hasExtension) return answer.fileName;
  return answer.fileName + "." + extension;
}

}  // namespace tormix
