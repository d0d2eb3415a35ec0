#pragma once

#include <string>

namespace tormix {

// Which window a file opened from the main window goes to.
enum class DocumentKind { Image, Recording, Script };

// By the last three characters of the name, in lower case: "ltf" is an analyser recording,
// "usc" a script, anything else an image for the hex editor, which reads binary, Intel HEX
// and S-record files by their own rules.
inline DocumentKind DocumentKindOf(const std::string& fileName) {
  std::string tail = fileName.size() >= 3 ? fileName.substr(fileName.size() - 3) : fileName;
  for (char& c : tail) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (tail == "ltf") return DocumentKind::Recording;
  if (tail == "usc") return DocumentKind::Script;
  return DocumentKind::Image;
}

}  // namespace tormix
