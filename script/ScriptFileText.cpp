#include "script/ScriptFileText.h"

#include <algorithm>

namespace tormix::script {

namespace {

// The length of the UTF-8 sequence that starts at `at`, 0 when it is none (overlong forms,
// surrogates and values beyond U+10FFFF included).
std::size_t Utf8Length(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3Fu);
  }
  const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
  if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return 0;
  return length;
}

bool IsUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = Utf8Length(bytes, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// The file's first line ends in CRLF. The editor keeps one line end for the whole text, so
// a file with both is written back with the line end its first line has.
bool EndsLinesWithCrlf(std::string_view bytes) {
  const std::size_t lineEnd = bytes.find('\n');
  return lineEnd != std::string_view::npos && lineEnd > 0 && bytes[lineEnd - 1] == '\r';
}

void AppendUtf8(std::string& out, std::uint32_t value) {
  if (value < 0x80) {
    out += static_cast<char>(value);
  } else {
    out += static_cast<char>(0xC0 | (value >> 6));
    out += static_cast<char>(0x80 | (value & 0x3F));
  }
}

}  // namespace

ScriptFileText DecodeScriptFile(std::string_view bytes) {
  ScriptFileText decoded;
  decoded.format.crlf = EndsLinesWithCrlf(bytes);
  decoded.format.latin1 = !IsUtf8(bytes);
  std::string& text = decoded.text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    // Every line end is one LF in the editor's text.
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') continue;
    if (decoded.format.latin1) {
      AppendUtf8(text, static_cast<unsigned char>(bytes[at]));
    } else {
      text += bytes[at];
    }
  }
  return decoded;
}

std::string EncodeScriptFile(std::string_view text, ScriptFileFormat& format) {
  if (format.latin1) {
    // Only characters up to U+00FF have a Latin-1 byte.
    for (std::size_t at = 0; at < text.size(); ++at) {
      const auto lead = static_cast<unsigned char>(text[at]);
      if (lead >= 0xC4) {
        format.latin1 = false;
        break;
      }
    }
  }
  std::string bytes;
  bytes.reserve(text.size() + (format.crlf ? static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) : 0));
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (text[at] == '\n' && format.crlf) bytes += '\r';
    if (format.latin1 && lead >= 0xC2 && at + 1 < text.size()) {
      bytes += static_cast<char>(((lead & 0x03) << 6) | (static_cast<unsigned char>(text[at + 1]) & 0x3F));
      ++at;
    } else {
      bytes += text[at];
    }
  }
  return bytes;
}

std::int32_t EditorPosition(std::string_view bytes, const ScriptFileFormat& format, std::int32_t bytePosition) {
  const std::size_t end = std::min(bytes.size(), static_cast<std::size_t>(std::max(bytePosition, 0)));
  std::int32_t units = 0;
  for (std::size_t at = 0; at < end;) {
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
      ++at;  // the editor has no character for the CR
      continue;
    }
    const std::size_t length = format.latin1 ? 1 : std::max<std::size_t>(1, Utf8Length(bytes, at));
    units += length == 4 ? 2 : 1;  // beyond U+FFFF a character is two UTF-16 units
    at += length;
  }
  return units;
}

}  // namespace tormix::script
