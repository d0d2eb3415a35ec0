// A ".usc" file's bytes as the editor's text and back: each kind of file comes back byte
// for byte, and a character its encoding cannot hold changes the encoding, never the text.
#include "script/ScriptFileText.h"

#include <gtest/gtest.h>

namespace tormix::script {
namespace {

TEST(ScriptFileText, EachKindOfFileComesBackAsItWas) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;  // as the editor shows it, in UTF-8 with LF
    ScriptFileFormat format;
  };
  const Case cases[] = {
      {"UTF-8 with LF", "a\xC3\xA9\nb\n", "a\xC3\xA9\nb\n", {false, false}},
      {"CRLF", "a\r\nb\r\n", "a\nb\n", {false, true}},
      {"Latin-1", "\xE9\xFF\n", "\xC3\xA9\xC3\xBF\n", {true, false}},
      {"an overlong form is no UTF-8", "\xC0\xAF", "\xC3\x80\xC2\xAF", {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScriptFileText decoded = DecodeScriptFile(c.bytes);
    EXPECT_EQ(decoded.text, c.text);
    EXPECT_EQ(decoded.format.latin1, c.format.latin1);
    EXPECT_EQ(decoded.format.crlf, c.format.crlf);
    ScriptFileFormat format = decoded.format;
    EXPECT_EQ(EncodeScriptFile(decoded.text, format), c.bytes);
  }
}

TEST(ScriptFileText, AFileWithBothLineEndsTakesThatOfItsFirstLine) {
  for (const auto& [bytes, saved] : {std::pair<std::string, std::string>{"a\r\nb\n", "a\r\nb\r\n"}, {"a\nb\r\n", "a\nb\n"}}) {
    const ScriptFileText decoded = DecodeScriptFile(bytes);
    EXPECT_EQ(decoded.text, "a\nb\n") << bytes;
    ScriptFileFormat format = decoded.format;
    EXPECT_EQ(EncodeScriptFile(decoded.text, format), saved);
  }
}

TEST(ScriptFileText, ACharacterLatin1CannotHoldMakesTheFileUtf8) {
  ScriptFileFormat format{true, true};
  EXPECT_EQ(EncodeScriptFile("\xC3\xA9\xE2\x82\xAC\n", format), "\xC3\xA9\xE2\x82\xAC\r\n");
  EXPECT_FALSE(format.latin1);
  EXPECT_TRUE(format.crlf);
}

TEST(ScriptFileText, PositionsCountTheEditorsCharacters) {
  const ScriptFileFormat utf8{false, true};
  // "é" is two bytes, "😀" four bytes and two UTF-16 units, a CR no character.
  const std::string bytes = "\xC3\xA9\r\n\xF0\x9F\x98\x80x";
  EXPECT_EQ(EditorPosition(bytes, utf8, 2), 1);
  EXPECT_EQ(EditorPosition(bytes, utf8, 4), 2);
  EXPECT_EQ(EditorPosition(bytes, utf8, 8), 4);
  EXPECT_EQ(EditorPosition(bytes, ScriptFileFormat{true, false}, 2), 2);
}

}  // namespace
}  // namespace tormix::script
