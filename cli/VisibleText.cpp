/*
 * Escapes control bytes one at a time and passes other text through.
 */
#include "cli/VisibleText.h"

#include <cstdio>

namespace tormix::cli {

std::string VisibleText(std::string_view text) {
  std::string visible;
  visible.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable.
    if (byte >= 0x20 && byte != 0x7F) {
      visible += c;
    } else if (c == '\n') {
      visible += "\\n";
    } else if (c == '\t') {
      visible += "\\t";
    } else if (c == '\r') {
      visible += "\\r";
    } else {
      // Room for four characters, such as \x1B, and the terminating null.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      visible += escaped;
    }
  }
  return visible;
}

}  // namespace tormix::cli
