/*
 * Supplies the script's built-in routines in two halves that must agree: declaration texts for the
 * Compiler and host functions registered with the Executor under upper-case names. A
 * registration's pattern gives the result's letter first, '-' for none, then the parameters in
 * order, with '@' before one passed by var; PatternLetter in Types.cpp uses the same letters. Host
 * functions read arguments by zero-based index, then return a value, write a var argument back
 * with SetStr or throw ScriptFault. Script string positions count from 1, hence the subtractions
 * below.
 */
#include "script/engine/StandardLibrary.h"

#include <algorithm>
#include <cmath>

#include "script/engine/Compiler.h"
#include "script/engine/Executor.h"
#include "script/engine/NumberText.h"

namespace tormix::script {
namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// A count of zero or less gives an empty string. The limit is tested before anything is allocated,
// so a huge count from a script ends in a ScriptFault.
std::string Repeat(char c, std::int64_t count) {
  if (count <= 0) return {};
  if (count > kMaxStringBytes) throw ScriptFault(RuntimeError::OutOfMemory);
  return std::string(static_cast<std::size_t>(count), c);
}

// Text that already fills the width comes back whole, never cut. The fill goes in front of any
// sign: "-5" padded left with '0' to width 4 is "00-5".
std::string Pad(const std::string& text, std::int64_t width, char fill, bool left) {
  if (static_cast<std::int64_t>(text.size()) >= width) return text;
  const std::string padding = Repeat(fill, width - static_cast<std::int64_t>(text.size()));
  return left ? padding + text : text + padding;
}

}  // namespace

// Length, SetLength, Abs, GetArrayLength and SetArrayLength are declared here but have no
// registration below; Symbols.h lists them among the intrinsics, whose calls the compiler shapes
// itself.
const std::vector<std::string>& StandardLibraryDeclarations() {
  static const std::vector<std::string> declarations{
      "function inttostr(i: Longint): string;",
      "function strtoint(s: string): Longint;",
      "function strtointdef(s: string; def: Longint): Longint;",
      "function copy(s: string; ifrom, icount: Longint): string;",
      "function pos(substr, s: string): Longint;",
      "procedure delete(var s: string; ifrom, icount: Longint): string;",
      "procedure insert(s: string; var s2: string; ipos: Longint): string;",
      "function getarraylength: integer;",
      "procedure setarraylength;",
      "Function StrGet(S : String; I : Integer) : Char;",
      "procedure StrSet(c : Char; I : Integer; var s : String);",
      "Function Uppercase(s : string) : string;",
      "Function Lowercase(s : string) : string;",
      "Function Trim(s : string) : string;",
      "Function Length(s : String) : Longint;",
      "procedure SetLength(var S: String; L: Longint);",
      "Function Sin(e : Extended) : Extended;",
      "Function Cos(e : Extended) : Extended;",
      "Function Sqrt(e : Extended) : Extended;",
      "Function Round(e : Extended) : Longint;",
      "Function Trunc(e : Extended) : Longint;",
      "Function Int(e : Extended) : Longint;",
      "Function Pi : Extended;",
      "Function Abs(e : Extended) : Extended;",
      "function StrToFloat(s: string): Extended;",
      "Function FloatToStr(e : Extended) : String;",
      "Function Padl(s : string;I : longInt) : string;",
      "Function Padr(s : string;I : longInt) : string;",
      "Function Padz(s : string;I : longInt) : string;",
      "Function Replicate(c : char;I : longInt) : string;",
      "Function StringOfChar(c : char;I : longInt) : string;",
  };
  return declarations;
}

bool DeclareStandardLibrary(Compiler& compiler) {
  bool all = true;
  // AddDeclaration stands left of && so that it still runs after an earlier failure; the other way
  // round, the first failure would skip the remaining declarations.
  for (const std::string& declaration : StandardLibraryDeclarations()) all = compiler.AddDeclaration(declaration) && all;
  return all;
}

void RegisterStandardLibrary(Executor& executor) {
  auto add = [&](const char* name, const char* pattern, HostFunction function) { executor.RegisterFunction(name, pattern, std::move(function)); };
  add("INTTOSTR", "si", [](HostCall& call) { call.ReturnStr(std::to_string(call.Int(0))); });
  add("STRTOINT", "is", [](HostCall& call) {
    const auto value = ParseLongint(call.Str(0));
    if (!value) throw ScriptFault(RuntimeError::InvalidArgument, "\"" + call.Str(0) + "\" is an invalid integer");
    call.ReturnInt(*value);
  });
  // The default covers malformed text and values outside Longint alike, as ParseLongint does not
  // tell them apart.
  add("STRTOINTDEF", "isi", [](HostCall& call) { call.ReturnInt(ParseLongint(call.Str(0)).value_or(call.Int(1))); });
  add("COPY", "ssii", [](HostCall& call) {
    const std::string& text = call.Str(0);
    // A start below 1 is raised to 1 without shortening the count, so Copy('hello', -1, 3) gives
    // 'hel'. A count reaching past the end is clipped by substr.
    const std::int64_t from = std::max<std::int64_t>(call.Int(1), 1);
    const std::int64_t count = call.Int(2);
    if (from > static_cast<std::int64_t>(text.size()) || count <= 0) return call.ReturnStr("");
    call.ReturnStr(text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count)));
  });
  add("POS", "iss", [](HostCall& call) {
    // Without this test, find would report an empty substring at offset 0 and the result would be
    // 1.
    if (call.Str(0).empty()) return call.ReturnInt(0);
    const auto found = call.Str(1).find(call.Str(0));
    call.ReturnInt(found == std::string::npos ? 0 : static_cast<std::int64_t>(found) + 1);
  });
  add("DELETE", "-@sii", [](HostCall& call) {
    std::string text = call.Str(0);
    const std::int64_t from = call.Int(1);
    const std::int64_t count = call.Int(2);
    // Unlike COPY, a start below 1 is not raised: the call does nothing and the variable is not
    // written.
    if (from < 1 || from > static_cast<std::int64_t>(text.size()) || count <= 0) return;
    text.erase(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count));
    call.SetStr(0, std::move(text));
  });
  add("INSERT", "-s@si", [](HostCall& call) {
    std::string text = call.Str(1);
    // Positions outside the string are pulled to its ends: inserting 'X' into 'abc' at 10 uses 4
    // and gives 'abcX'. The upper bound is size + 1, so that appending is possible.
    const std::int64_t at = std::clamp<std::int64_t>(call.Int(2), 1, static_cast<std::int64_t>(text.size()) + 1);
    if (static_cast<std::int64_t>(text.size() + call.Str(0).size()) > kMaxStringBytes) throw ScriptFault(RuntimeError::OutOfMemory);
    text.insert(static_cast<std::size_t>(at - 1), call.Str(0));
    call.SetStr(1, std::move(text));
  });
  add("STRGET", "csi", [](HostCall& call) {
    const std::string& text = call.Str(0);
    const std::int64_t index = call.Int(1);
    // Position 0 faults too, as does every position in an empty string.
    if (index < 1 || index > static_cast<std::int64_t>(text.size())) throw ScriptFault(RuntimeError::OutOfStringRange);
    call.ReturnChar(text[static_cast<std::size_t>(index - 1)]);
  });
  add("STRSET", "-ci@s", [](HostCall& call) {
    // Edits a copy and stores it through SetStr; the string is argument 2, since '@' in the
    // pattern does not count as an argument.
    std::string text = call.Str(2);
    const std::int64_t index = call.Int(1);
    if (index < 1 || index > static_cast<std::int64_t>(text.size())) throw ScriptFault(RuntimeError::OutOfStringRange);
    text[static_cast<std::size_t>(index - 1)] = call.Char(0);
    call.SetStr(2, std::move(text));
  });
  add("UPPERCASE", "ss", [](HostCall& call) {
    std::string text = call.Str(0);
    // Changes only ASCII letters whatever the locale, unlike Upper in the lexer, which relies on
    // toupper.
    for (char& c : text) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    call.ReturnStr(std::move(text));
  });
  add("LOWERCASE", "ss", [](HostCall& call) {
    std::string text = call.Str(0);
    for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    call.ReturnStr(std::move(text));
  });
  add("TRIM", "ss", [](HostCall& call) {
    const std::string& text = call.Str(0);
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
    call.ReturnStr(text.substr(first, last - first));
  });
  add("SIN", "ee", [](HostCall& call) { call.ReturnFloat(std::sin(call.Float(0))); });
  add("COS", "ee", [](HostCall& call) { call.ReturnFloat(std::cos(call.Float(0))); });
  add("SQRT", "ee", [](HostCall& call) {
    // Negative input faults here instead of handing the script a NaN.
    if (call.Float(0) < 0) throw ScriptFault(RuntimeError::FloatingPointException);
    call.ReturnFloat(std::sqrt(call.Float(0)));
  });
  // Expects a value that is already whole. The range test must come before the cast, which is
  // undefined in C++ for NaN, infinities and values that do not fit.
  auto toLongint = [](long double value) {
    if (!std::isfinite(value) || value < -2147483648.0L || value > 2147483647.0L) throw ScriptFault(RuntimeError::FloatingPointException);
    return static_cast<std::int64_t>(value);
  };
  // Rounds before the range test, so 2147483647.9 faults here but passes in TRUNC as 2147483647.
  // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  add("ROUND", "ie", [toLongint](HostCall& call) { call.ReturnInt(toLongint(std::nearbyint(call.Float(0)))); });
  add("TRUNC", "ie", [toLongint](HostCall& call) { call.ReturnInt(toLongint(std::trunc(call.Float(0)))); });
  add("INT", "ie", [toLongint](HostCall& call) { call.ReturnInt(toLongint(std::trunc(call.Float(0)))); });
  add("PI", "e", [](HostCall& call) { call.ReturnFloat(kPi); });
  add("STRTOFLOAT", "es", [](HostCall& call) {
    const auto value = ParseExtended(call.Str(0));
    // Text that is no number and a number too large for Extended raise different errors;
    // ParseExtended reports the second as infinity.
    if (!value) throw ScriptFault(RuntimeError::InvalidArgument, "\"" + call.Str(0) + "\" is an invalid float");
    if (!std::isfinite(*value)) throw ScriptFault(RuntimeError::FloatingPointException);
    call.ReturnFloat(*value);
  });
  add("FLOATTOSTR", "se", [](HostCall& call) { call.ReturnStr(FormatExtended(call.Float(0))); });
  add("PADL", "ssi", [](HostCall& call) { call.ReturnStr(Pad(call.Str(0), call.Int(1), ' ', true)); });
  add("PADR", "ssi", [](HostCall& call) { call.ReturnStr(Pad(call.Str(0), call.Int(1), ' ', false)); });
  add("PADZ", "ssi", [](HostCall& call) { call.ReturnStr(Pad(call.Str(0), call.Int(1), '0', true)); });
  add("REPLICATE", "sci", [](HostCall& call) { call.ReturnStr(Repeat(call.Char(0), call.Int(1))); });
  add("STRINGOFCHAR", "sci", [](HostCall& call) { call.ReturnStr(Repeat(call.Char(0), call.Int(1))); });
}

}  // namespace tormix::script
