/*
 * Turns script text into tokens on demand: Next skips blanks and comments, then picks a reader by
 * the first character, which is Word, Number, StringLiteral or the operator switch. The readers
 * share pos_, which only moves forward, and take the token's start offset so that they can cut out
 * its text and place errors there. Problems come back as Tok::Error tokens carrying a message, not
 * as exceptions. The keyword table serves both directions, from text to kind in Word and from kind
 * to text in TokName.
 */
#include "script/engine/Lexer.h"

#include <cctype>
#include <cmath>
#include <utility>

#include "script/engine/NumberText.h"

namespace tormix::script {
namespace {

struct Keyword {
  const char* text;
  Tok kind;
};
// Texts must be in upper case, because Word compares them with the upper-cased spelling. END maps
// to EndKw since Tok::End already marks the end of the text.
constexpr Keyword kKeywords[] = {
    {"AND", Tok::And}, {"ARRAY", Tok::Array}, {"BEGIN", Tok::Begin}, {"CASE", Tok::Case},
    {"CONST", Tok::Const}, {"DIV", Tok::Div}, {"DO", Tok::Do}, {"DOWNTO", Tok::Downto},
    {"ELSE", Tok::Else}, {"END", Tok::EndKw}, {"FOR", Tok::For}, {"FORWARD", Tok::Forward},
    {"FUNCTION", Tok::Function}, {"IF", Tok::If}, {"MOD", Tok::Mod}, {"NOT", Tok::Not},
    {"OF", Tok::Of}, {"OR", Tok::Or}, {"PROCEDURE", Tok::Procedure}, {"PROGRAM", Tok::Program},
    {"RECORD", Tok::Record}, {"REPEAT", Tok::Repeat}, {"SHL", Tok::Shl}, {"SHR", Tok::Shr},
    {"THEN", Tok::Then}, {"TO", Tok::To}, {"TYPE", Tok::TypeKw}, {"UNTIL", Tok::Until},
    {"USES", Tok::Uses}, {"VAR", Tok::Var}, {"WHILE", Tok::While}, {"XOR", Tok::Xor},
};

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

Token Make(Tok kind, std::int32_t start) {
  Token token;
  token.kind = kind;
  token.position = start;
  return token;
}

Token Failure(std::int32_t start, std::string text) {
  Token token = Make(Tok::Error, start);
  token.text = std::move(text);
  return token;
}

}  // namespace

// Loops because blanks and comments can alternate. On true, pos_ is at a token's first character
// or at the end of the text; on false, error is filled and pos_ still stands on the comment's
// opener. Comments do not nest: in "{ a { b }" the first '}' closes the whole.
bool Lexer::SkipBlanksAndComments(Token& error) {
  for (;;) {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    const auto start = static_cast<std::int32_t>(pos_);
    if (Peek() == '{') {
      const auto close = text_.find('}', pos_ + 1);
      if (close == std::string_view::npos) {
        error = Failure(start, "Unterminated comment");
        return false;
      }
      pos_ = close + 1;
    } else if (Peek() == '(' && Peek(1) == '*') {
      // The search starts behind both opening characters, so the star in "(*)" is not used twice
      // and that comment stays open.
      const auto close = text_.find("*)", pos_ + 2);
      if (close == std::string_view::npos) {
        error = Failure(start, "Unterminated comment");
        return false;
      }
      pos_ = close + 2;
    } else if (Peek() == '/' && Peek(1) == '/') {
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    } else {
      return true;
    }
  }
}

Token Lexer::Next() {
  Token error;
  if (!SkipBlanksAndComments(error)) {
    // Makes the following call return Tok::End. With pos_ left on the opener, the same error would
    // come back on every call.
    pos_ = text_.size();
    return error;
  }
  const auto start = static_cast<std::int32_t>(pos_);
  if (pos_ >= text_.size()) return Make(Tok::End, start);
  const char c = text_[pos_];
  if (IsIdentStart(c)) return Word(start);
  if (std::isdigit(static_cast<unsigned char>(c)) || c == '$') return Number(start);
  if (c == '\'' || c == '#') return StringLiteral(start);
  // Consumed before the switch, so that Peek below sees the character after c, and so that an
  // unexpected character is passed over instead of being met again by the next call.
  ++pos_;
  auto two = [&](char next, Tok pair, Tok single) {
    if (Peek() == next) {
      ++pos_;
      return Make(pair, start);
    }
    return Make(single, start);
  };
  switch (c) {
    case '+': return Make(Tok::Plus, start);
    case '-': return Make(Tok::Minus, start);
    case '*': return Make(Tok::Star, start);
    case '/': return Make(Tok::Slash, start);
    case '=': return Make(Tok::Equal, start);
    case '<':
      if (Peek() == '>') {
        ++pos_;
        return Make(Tok::NotEqual, start);
      }
      return two('=', Tok::LessEqual, Tok::Less);
    case '>': return two('=', Tok::GreaterEqual, Tok::Greater);
    case ':': return two('=', Tok::Assign, Tok::Colon);
    case ';': return Make(Tok::Semicolon, start);
    case ',': return Make(Tok::Comma, start);
    case '.': return two('.', Tok::DotDot, Tok::Dot);
    case '(': return Make(Tok::LParen, start);
    case ')': return Make(Tok::RParen, start);
    case '[': return Make(Tok::LBracket, start);
    case ']': return Make(Tok::RBracket, start);
    default: return Failure(start, std::string("Unexpected character '") + c + "'");
  }
}

// Next has already tested the first character, so the word is never empty. "Begin" and "BEGIN"
// both become Tok::Begin; a keyword token keeps its text and spelling too.
Token Lexer::Word(std::int32_t start) {
  while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
  Token token = Make(Tok::Identifier, start);
  token.spelling = std::string(text_.substr(static_cast<std::size_t>(start), pos_ - static_cast<std::size_t>(start)));
  token.text = Upper(token.spelling);
  for (const Keyword& keyword : kKeywords) {
    if (token.text == keyword.text) token.kind = keyword.kind;
  }
  return token;
}

// Collects digits into value and turns to a real only when a fraction or exponent follows. A real
// is not built from value: the whole literal goes to ParseExtended, so an integer part too long
// for 64 bits is no error there.
Token Lexer::Number(std::int32_t start) {
  Token token = Make(Tok::Integer, start);
  const bool hex = Peek() == '$';
  if (hex) ++pos_;
  const int radix = hex ? 16 : 10;
  std::uint64_t value = 0;
  bool overflow = false;
  std::size_t digits = 0;
  while (pos_ < text_.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text_[pos_]))
                                     : std::isdigit(static_cast<unsigned char>(text_[pos_])))) {
    const char d = static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_])));
    const unsigned digit = static_cast<unsigned>(d <= '9' ? d - '0' : d - 'A' + 10);
    // Tested before multiplying, since the product would wrap unnoticed. In decimal,
    // 1844674407370955161 can still take a 5, which gives UINT64_MAX, but a 6 sets overflow. The
    // loop runs on so that the rest of the digits are consumed.
    if (value > (UINT64_MAX - digit) / static_cast<unsigned>(radix)) overflow = true;
    value = value * static_cast<unsigned>(radix) + digit;
    ++pos_;
    ++digits;
  }
  if (hex && digits == 0) return Failure(start, "Invalid number");
  // A digit must follow the dot, so "1..5" reads as 1, '..' and 5 rather than as a real beginning
  // "1.".
  const bool fraction = !hex && Peek() == '.' && std::isdigit(static_cast<unsigned char>(Peek(1)));
  // "2e5" and "2e-5" are reals, but in "2else" no digit follows the 'e', so it reads as the
  // integer 2 and then the word "else".
  const bool exponent = !hex && (Peek() == 'e' || Peek() == 'E') &&
                        (std::isdigit(static_cast<unsigned char>(Peek(1))) ||
                         ((Peek(1) == '+' || Peek(1) == '-') && std::isdigit(static_cast<unsigned char>(Peek(2)))));
  if (fraction || exponent) {
    if (fraction) {
      ++pos_;
      while (std::isdigit(static_cast<unsigned char>(Peek()))) ++pos_;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++pos_;
      if (Peek() == '+' || Peek() == '-') ++pos_;
      // Fails only after a fraction, where an 'e' is taken as an exponent without looking further:
      // "1.5e" is an error, while "1e" is 1 and then the word "e".
      if (!std::isdigit(static_cast<unsigned char>(Peek()))) return Failure(start, "Invalid number");
      while (std::isdigit(static_cast<unsigned char>(Peek()))) ++pos_;
    }
    token.kind = Tok::Real;
    const std::string_view literal = text_.substr(static_cast<std::size_t>(start), pos_ - static_cast<std::size_t>(start));
    // ParseExtended answers infinity for a literal that is too large, so "1e99999" is caught by
    // the next test, whereas "1e-99999" quietly becomes 0.
    token.real = ParseExtended(literal).value_or(0.0L);
    if (!std::isfinite(token.real)) return Failure(start, "Floating point constant out of range");
    return token;
  }
  // Hexadecimal literals are 64-bit patterns ($FFFFFFFFFFFFFFFF is -1); decimal ones must
  // fit Int64.
  if (overflow || (!hex && value > static_cast<std::uint64_t>(INT64_MAX))) return Failure(start, "Integer constant out of range");
  token.integer = static_cast<std::int64_t>(value);
  return token;
}

// Joins adjoining quoted pieces and character codes into one value: 'It''s'#13#10 gives It's and
// the bytes 13 and 10. A blank between pieces ends the literal, and a quoted piece cannot run past
// the end of its line.
Token Lexer::StringLiteral(std::int32_t start) {
  Token token = Make(Tok::String, start);
  for (;;) {
    if (Peek() == '\'') {
      ++pos_;
      for (;;) {
        if (pos_ >= text_.size() || text_[pos_] == '\n') return Failure(start, "Unterminated string");
        if (text_[pos_] == '\'') {
          // Looked at before the quote counts as the closing one, so four quotes in a row yield a
          // single quote character.
          if (Peek(1) == '\'') {
            token.text += '\'';
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        token.text += text_[pos_++];
      }
    } else if (Peek() == '#') {
      ++pos_;
      const bool hex = Peek() == '$';
      if (hex) ++pos_;
      int value = 0;
      std::size_t digits = 0;
      // Past the end Peek gives '\0', which is no digit, so the loop stops before text_ is read
      // out of range.
      while (hex ? std::isxdigit(static_cast<unsigned char>(Peek())) : std::isdigit(static_cast<unsigned char>(Peek()))) {
        const char d = static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_++])));
        value = value * (hex ? 16 : 10) + (d <= '9' ? d - '0' : d - 'A' + 10);
        // Testing after every digit also keeps value from overflowing: "#256" and "#$100" both
        // fail at their third digit.
        if (value > 255) return Failure(start, "Character code out of range");
        ++digits;
      }
      if (digits == 0) return Failure(start, "Invalid character code");
      token.text += static_cast<char>(value);
    } else {
      break;
    }
  }
  return token;
}

// Goes through unsigned char because toupper is undefined for negative char values other than EOF.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

const char* TokName(Tok kind) {
  switch (kind) {
    case Tok::End: return "end of file";
    case Tok::Identifier: return "identifier";
    case Tok::Integer:
    case Tok::Real: return "number";
    case Tok::String: return "string";
    case Tok::Error: return "invalid text";
    case Tok::Plus: return "'+'";
    case Tok::Minus: return "'-'";
    case Tok::Star: return "'*'";
    case Tok::Slash: return "'/'";
    case Tok::Equal: return "'='";
    case Tok::NotEqual: return "'<>'";
    case Tok::Less: return "'<'";
    case Tok::LessEqual: return "'<='";
    case Tok::Greater: return "'>'";
    case Tok::GreaterEqual: return "'>='";
    case Tok::Assign: return "':='";
    case Tok::Colon: return "':'";
    case Tok::Semicolon: return "';'";
    case Tok::Comma: return "','";
    case Tok::Dot: return "'.'";
    case Tok::DotDot: return "'..'";
    case Tok::LParen: return "'('";
    case Tok::RParen: return "')'";
    case Tok::LBracket: return "'['";
    case Tok::RBracket: return "']'";
    default: break;
  }
  // Keyword kinds have no case above; they are named from the table that Word reads, so an entry
  // added there is covered here as well.
  for (const Keyword& keyword : kKeywords) {
    if (keyword.kind == kind) return keyword.text;
  }
  return "?";
}

}  // namespace tormix::script
