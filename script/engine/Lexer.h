#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tormix::script {

enum class Tok : std::uint8_t {
  End, Identifier, Integer, Real, String, Error,
  Plus, Minus, Star, Slash, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual,
  Assign, Colon, Semicolon, Comma, Dot, DotDot, LParen, RParen, LBracket, RBracket,
  // keywords
  And, Array, Begin, Case, Const, Div, Do, Downto, Else, EndKw, For, Forward, Function, If, Mod, Not,
  Of, Or, Procedure, Program, Record, Repeat, Shl, Shr, Then, To, TypeKw, Until, Uses, Var, While, Xor,
};

struct Token {
  Tok kind = Tok::End;
  std::int32_t position = 0;  // character offset of the token's first character
  std::string text;           // identifier upper-cased, string literal's value, the error's text
  std::string spelling;       // the identifier as written
  std::int64_t integer = 0;
  long double real = 0;
};

// Splits script text into tokens; names and keywords are case-insensitive, comments are
// { }, (* *) and //.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}
  Token Next();

 private:
  bool SkipBlanksAndComments(Token& error);
  Token Number(std::int32_t start);
  Token StringLiteral(std::int32_t start);
  Token Word(std::int32_t start);
  char Peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }

  std::string_view text_;
  std::size_t pos_ = 0;
};

const char* TokName(Tok kind);

// Names compare in upper case.
std::string Upper(std::string_view text);

}  // namespace tormix::script
