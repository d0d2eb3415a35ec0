#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tormix::script {

// How a ".usc" file's bytes become the editor's text and back. The bytes are the script
// and are compiled as they are; the editor shows them as UTF-8 when they are valid UTF-8,
// else as Latin-1 (the program's one rule for bytes as text), and writes them back the same
// way with the line ends it read: CRLF stays CRLF, a new file has LF (a file with both is
// written with the line end of its first line: the editor keeps one for the whole text).
struct ScriptFileFormat {
  bool latin1 = false;
  bool crlf = false;
};

// The file's bytes as the editor's text (UTF-8, lines ended by LF) and their format.
struct ScriptFileText {
  std::string text;
  ScriptFileFormat format;
};

ScriptFileText DecodeScriptFile(std::string_view bytes);
// The editor's text (UTF-8, LF) as the file's bytes in `format`. A character Latin-1 has
// no byte for makes the whole text UTF-8 (`format.latin1` is cleared then), so that nothing
// the user typed is lost.
std::string EncodeScriptFile(std::string_view text, ScriptFileFormat& format);

// A compile message's position (a byte offset in the bytes EncodeScriptFile gave) as the
// offset of that character in the editor's text, counted in UTF-16 units as the text
// widget counts them.
std::int32_t EditorPosition(std::string_view bytes, const ScriptFileFormat& format, std::int32_t bytePosition);

}  // namespace tormix::script
