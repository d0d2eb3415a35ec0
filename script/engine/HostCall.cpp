#include "script/engine/HostCall.h"

#include "script/engine/Types.h"

namespace tormix::script {
namespace {

std::int64_t NarrowTo(char letter, std::int64_t value) {
  switch (letter) {
    case 'h': return Wrap(value, IntKind::S8);
    case 'b':
    case 'c':
    case 'n': return Wrap(value, IntKind::U8);
    case 'H': return Wrap(value, IntKind::S16);
    case 'w': return Wrap(value, IntKind::U16);
    case 'i': return Wrap(value, IntKind::S32);
    case 'u': return Wrap(value, IntKind::U32);
    case 'o': return value != 0 ? 1 : 0;
    default: return value;
  }
}

}  // namespace

const char* RuntimeErrorText(RuntimeError code) {
  switch (code) {
    case RuntimeError::None: return "No Error";
    case RuntimeError::DivisionByZero: return "Division by Zero";
    case RuntimeError::OutOfRange: return "Out of Range";
    case RuntimeError::OutOfStringRange: return "Out Of String Range";
    case RuntimeError::StackOverflow: return "Stack Overflow";
    case RuntimeError::OutOfMemory: return "Out of Memory";
    case RuntimeError::FloatingPointException: return "Floating Point Exception";
    case RuntimeError::InvalidArgument: return "Invalid Argument";
    case RuntimeError::HostException: return "Exception in Host Function";
  }
  return "Unknown Error";
}

// The pattern is the result's letter and one letter per argument, '@' before a var one.
char HostCall::Letter(int index) const {
  int seen = -1;
  for (std::size_t i = 1; i < pattern_.size(); ++i) {
    if (pattern_[i] == '@') continue;
    if (++seen == index) return pattern_[i];
  }
  return '-';
}

Cell& HostCall::Locate(int index, bool& isVar) const {
  int seen = -1;
  for (std::size_t i = 1; i < pattern_.size(); ++i) {
    isVar = pattern_[i] == '@';
    if (isVar) ++i;
    if (++seen == index) return isVar ? *args_[index].p : args_[index];
  }
  throw ScriptFault(RuntimeError::HostException, "Host function read a missing argument");
}

const Cell& HostCall::Arg(int index) const {
  bool isVar = false;
  return Locate(index, isVar);
}

Cell& HostCall::VarArg(int index) const {
  bool isVar = false;
  Cell& cell = Locate(index, isVar);
  if (!isVar) throw ScriptFault(RuntimeError::HostException, "Host function wrote a value argument");
  return cell;
}

void HostCall::SetInt(int index, std::int64_t value) { VarArg(index).i = NarrowTo(Letter(index), value); }

void HostCall::SetStr(int index, std::string value) { SetText(VarArg(index), std::move(value)); }

void HostCall::ReturnInt(std::int64_t value) { result_->i = NarrowTo(pattern_.empty() ? '-' : pattern_[0], value); }

}  // namespace tormix::script
