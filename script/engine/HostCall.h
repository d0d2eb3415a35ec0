#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "script/engine/Cell.h"

namespace tormix::script {

// Run-time error codes; 0 is none.
enum class RuntimeError : int {
  None = 0,
  DivisionByZero,
  OutOfRange,
  OutOfStringRange,
  StackOverflow,
  OutOfMemory,
  FloatingPointException,
  InvalidArgument,  // a library call refused its argument (strtoint of "12x")
  HostException,    // a host function failed; the text says how
};

const char* RuntimeErrorText(RuntimeError code);

// Thrown by the interpreter and by host functions to end the run with an error.
class ScriptFault : public std::runtime_error {
 public:
  explicit ScriptFault(RuntimeError code, const std::string& detail = "")
      : std::runtime_error(detail.empty() ? RuntimeErrorText(code) : detail), code_(code) {}
  RuntimeError Code() const { return code_; }

 private:
  RuntimeError code_;
};

// The arguments and the result of one call of a host function, read and written by the
// types of its pattern (see PatternLetter). A var argument is read and written through.
class HostCall {
 public:
  HostCall(Cell* args, Cell* result, std::string_view pattern) : args_(args), result_(result), pattern_(pattern) {}

  std::int64_t Int(int index) const { return Arg(index).i; }
  bool Bool(int index) const { return Arg(index).i != 0; }
  char Char(int index) const { return static_cast<char>(Arg(index).i); }
  long double Float(int index) const { return Arg(index).f; }
  const std::string& Str(int index) const { return TextOf(Arg(index)); }

  void SetInt(int index, std::int64_t value);  // a var argument, narrowed to its type
  void SetStr(int index, std::string value);
  void ReturnInt(std::int64_t value);  // narrowed to the result's type
  void ReturnBool(bool value) { result_->i = value ? 1 : 0; }
  void ReturnChar(char value) { result_->i = static_cast<unsigned char>(value); }
  void ReturnFloat(long double value) { result_->f = value; }
  void ReturnStr(std::string value) { SetText(*result_, std::move(value)); }

 private:
  Cell& Locate(int index, bool& isVar) const;
  const Cell& Arg(int index) const;
  Cell& VarArg(int index) const;
  char Letter(int index) const;

  Cell* args_;
  Cell* result_;
  std::string_view pattern_;
};

using HostFunction = std::function<void(HostCall&)>;

}  // namespace tormix::script
