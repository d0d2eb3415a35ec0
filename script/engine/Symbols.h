#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "script/engine/Types.h"

namespace tormix::script {

// A compile-time value: an integer-like ordinal in `i`, a float in `f`, a string in `s`.
struct ConstValue {
  const Type* type = nullptr;
  std::int64_t i = 0;
  long double f = 0;
  std::string s;
};

// Routines known to the compiler by name whose calls it shapes itself, because their
// declarations cannot say what they accept.
enum class Intrinsic : std::uint8_t {
  None, Length, SetLength, Abs, GetArrayLength, SetArrayLength,
  Ord, Chr, Odd, Inc, Dec, High, Low, Succ, Pred, Break, Continue, Exit,
};

enum class ParamMode : std::uint8_t { Value, Const, Var };

struct Param {
  std::string name;
  const Type* type;
  ParamMode mode;
};

struct Routine {
  std::string name;  // as declared
  std::vector<Param> params;
  const Type* result = nullptr;  // the void type for a procedure
  bool external = false;         // declared from text: an import
  std::int32_t index = 0;        // into the routines or the imports
  bool defined = false;
  std::int32_t position = 0;
  Intrinsic intrinsic = Intrinsic::None;
};

enum class SymbolKind : std::uint8_t { Constant, TypeName, Variable, Routine, Intrinsic };

struct Symbol {
  SymbolKind kind = SymbolKind::Variable;
  std::string spelling;
  std::int32_t position = 0;
  const Type* type = nullptr;
  ConstValue value;             // a constant
  bool global = false;          // a variable: in the global area, else in the frame
  std::int32_t slot = 0;
  bool reference = false;       // a var parameter: the slot holds the variable's address
  bool local = false;           // a routine's own variable, for the unused-variable hint
  bool used = false;
  std::int32_t routine = -1;    // a routine: index into the compiler's routine list
  Intrinsic intrinsic = Intrinsic::None;
};

// Nested name scopes: the library's, the program's, a routine's.
class Scopes {
 public:
  void Push() { levels_.emplace_back(); }
  void Pop() { levels_.pop_back(); }
  std::size_t Depth() const { return levels_.size(); }
  Symbol* Find(const std::string& upperName);
  Symbol* FindHere(const std::string& upperName);
  Symbol& Add(const std::string& upperName, Symbol symbol);
  std::map<std::string, Symbol>& Innermost() { return levels_.back(); }

 private:
  std::vector<std::map<std::string, Symbol>> levels_;
};

}  // namespace tormix::script
