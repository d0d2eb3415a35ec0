#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/engine/Bytecode.h"
#include "script/engine/Cell.h"
#include "script/engine/HostCall.h"
#include "script/engine/ValueStack.h"

namespace tormix::script {

enum class LoadResult : int { Loaded = 0, BadData, UnknownFunction, PatternMismatch, OutOfMemory };

// Runs compiled code. One executor holds one loaded script, its globals, its stack and its
// host functions; nothing is shared with any other.
class Executor {
 public:
  Executor();
  ~Executor();
  Executor(const Executor&) = delete;
  Executor& operator=(const Executor&) = delete;

  // A function the script may call, found by its upper-case name; the pattern is that of
  // its declaration (see PatternLetter).
  void RegisterFunction(const std::string& upperName, const std::string& pattern, HostFunction function);

  LoadResult Load(const std::string& data);
  const std::string& LoadFailure() const { return loadFailure_; }

  // Runs the loaded script to its end, to a run-time error, or until Stop or Pause; false
  // on a run-time error. May be called from another thread than Stop and Pause. A Stop
  // holds until the next Load, so one that comes before the run has begun still ends it.
  bool Run();
  void Stop() { stop_.store(true, std::memory_order_relaxed); }
  // Ends each later Run, as Stop does, at its `steps`-th backward jump or call (the points
  // where Stop is looked at); 0: no limit. For running code that nobody wrote to end.
  void SetStepLimit(std::uint64_t steps) { stepLimit_ = steps; }
  void Pause() { stop_.store(true, std::memory_order_relaxed); }

  RuntimeError ExceptionCode() const { return exceptionCode_; }
  std::int32_t ExceptionProcedure() const { return exceptionProcedure_; }
  std::int32_t ExceptionPosition() const { return exceptionPosition_; }
  const std::string& ExceptionText() const { return exceptionText_; }
  const CompiledScript& Script() const { return script_; }

 private:
  struct Frame {
    std::int32_t returnPc;
    Cell* bp;
    std::int32_t routine;
  };
  struct Binding {
    const HostFunction* function;
    std::string pattern;
    std::int32_t argumentCells;
    bool hasResult;
  };

  void Execute();
  void Save(Cell* sp, Cell* bp, const Instruction* ip);
  bool Room(const Cell* top);
  [[noreturn]] void Fault(RuntimeError code, Cell* sp, Cell* bp, const Instruction* ip);
  const Instruction* At(std::int32_t pc) const { return script_.code.data() + pc; }
  std::int32_t PcOf(const Instruction* ip) const { return static_cast<std::int32_t>(ip - script_.code.data()); }
  void Enter(std::int32_t routine, std::int32_t returnPc);
  void CallHost(const Binding& binding);
  void ReleaseStack();

  std::map<std::string, std::pair<std::string, HostFunction>> functions_;
  CompiledScript script_;
  std::vector<Binding> bindings_;
  std::vector<Cell> strings_;  // the string constants, shared by every push
  std::vector<Cell> globals_;
  ValueStack stack_;
  std::vector<Frame> frames_;
  Cell* sp_ = nullptr;
  Cell* bp_ = nullptr;
  std::int32_t pc_ = 0;
  bool loaded_ = false;
  std::string loadFailure_;

  // Whether the run is to end at this backward jump or call.
  bool Stopping() {
    return stop_.load(std::memory_order_relaxed) || (stepLimit_ != 0 && ++steps_ >= stepLimit_);
  }

  std::atomic<bool> stop_{false};
  std::uint64_t stepLimit_ = 0;
  std::uint64_t steps_ = 0;
  RuntimeError exceptionCode_ = RuntimeError::None;
  std::int32_t exceptionProcedure_ = 0;
  std::int32_t exceptionPosition_ = 0;
  std::string exceptionText_;
};

}  // namespace tormix::script
