#include "script/engine/Executor.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "script/engine/Types.h"

namespace tormix::script {
namespace {

// The stack holds frames and temporaries of every active call: deep recursion ends in a
// run-time error when it is full, never in a crash. Addresses into it stay valid because it
// never moves.
constexpr std::size_t kStackCells = std::size_t{1} << 19;
// Pushes between two checks (a routine's arguments, an expression's temporaries) are
// bounded by the compiler's limits on parameters and nesting; they land in this reserve
// beyond the checked end.
constexpr std::size_t kStackReserve = std::size_t{1} << 16;
constexpr std::size_t kMaxFrames = std::size_t{1} << 17;
constexpr std::int32_t kStackMargin = 4096;  // room for one routine's temporaries

// The cells from a static array's start to the element at index `given`; false outside.
bool ElementOffset(const ArrayBounds& bounds, std::int64_t given, std::int64_t& offset) {
  const std::int64_t index = WrapSub(given, bounds.low);
  if (given < bounds.low || static_cast<std::uint64_t>(index) >= static_cast<std::uint64_t>(bounds.count)) return false;
  offset = index * bounds.elementCells;
  return true;
}

}  // namespace

Executor::Executor() : stack_(kStackCells, kStackReserve) {}

Executor::~Executor() { ReleaseStack(); }

void Executor::RegisterFunction(const std::string& upperName, const std::string& pattern, HostFunction function) {
  functions_[upperName] = {pattern, std::move(function)};
}

LoadResult Executor::Load(const std::string& data) {
  loaded_ = false;
  stop_.store(false, std::memory_order_relaxed);
  bindings_.clear();
  try {
    if (!script_.Deserialize(data)) {
      loadFailure_ = "the compiled code is damaged";
      return LoadResult::BadData;
    }
    for (const ImportCode& import : script_.imports) {
      const auto found = functions_.find(import.name);
      if (found == functions_.end()) {
        loadFailure_ = "no function " + import.name + " is registered";
        return LoadResult::UnknownFunction;
      }
      if (found->second.first != import.pattern) {
        loadFailure_ = "function " + import.name + " is registered as \"" + found->second.first + "\", called as \"" + import.pattern + "\"";
        return LoadResult::PatternMismatch;
      }
      std::int32_t arguments = 0;
      for (std::size_t i = 1; i < import.pattern.size(); ++i) arguments += import.pattern[i] != '@';
      bindings_.push_back({&found->second.second, import.pattern, arguments, import.pattern[0] != '-'});
    }
    strings_.clear();
    for (const std::string& text : script_.strings) {
      Cell cell;
      SetText(cell, text);
      strings_.push_back(std::move(cell));
    }
  } catch (const std::bad_alloc&) {
    loadFailure_ = "out of memory";
    return LoadResult::OutOfMemory;
  }
  loaded_ = true;
  return LoadResult::Loaded;
}

bool Executor::Run() {
  exceptionCode_ = RuntimeError::None;
  exceptionText_.clear();
  steps_ = 0;
  if (!loaded_) return false;
  try {
    globals_.assign(static_cast<std::size_t>(script_.globalCells), Cell());
    frames_.clear();
    frames_.reserve(64);
    sp_ = stack_.Base();
    bp_ = sp_;
    Enter(0, -1);
    Execute();
  } catch (const ScriptFault& fault) {
    exceptionCode_ = fault.Code();
    exceptionText_ = fault.what();
  } catch (const std::bad_alloc&) {
    exceptionCode_ = RuntimeError::OutOfMemory;
    exceptionText_ = RuntimeErrorText(exceptionCode_);
  } catch (const std::exception& error) {
    exceptionCode_ = RuntimeError::HostException;
    exceptionText_ = error.what();
  }
  if (exceptionCode_ != RuntimeError::None) {
    exceptionProcedure_ = frames_.empty() ? 0 : frames_.back().routine;
    exceptionPosition_ = pc_ >= 0 && static_cast<std::size_t>(pc_) < script_.positions.size() ? script_.positions[static_cast<std::size_t>(pc_)] : 0;
  }
  ReleaseStack();
  return exceptionCode_ == RuntimeError::None;
}

void Executor::ReleaseStack() {
  if (!sp_) return;
  for (Cell* cell = stack_.Base(); cell < sp_; ++cell) cell->Clear();
  sp_ = nullptr;
  frames_.clear();
}

void Executor::Enter(std::int32_t routine, std::int32_t returnPc) {
  const RoutineCode& code = script_.routines[static_cast<std::size_t>(routine)];
  if (frames_.size() >= kMaxFrames || !Room(sp_ + code.localCells + kStackMargin)) throw ScriptFault(RuntimeError::StackOverflow);
  frames_.push_back({returnPc, bp_, routine});
  bp_ = sp_ - code.paramCells - code.resultCells;
  for (std::int32_t k = 0; k < code.localCells; ++k) std::memset(&sp_[k].i, 0, Cell::kValueBytes);
  sp_ += code.localCells;
  pc_ = code.entry;
}

void Executor::CallHost(const Binding& binding) {
  Cell* args = sp_ - binding.argumentCells;
  HostCall call(args, binding.hasResult ? args - 1 : nullptr, binding.pattern);
  (*binding.function)(call);
  while (sp_ > args) (--sp_)->Clear();
}

// The stack pointer, the frame and the instruction pointer live in locals while the loop
// runs, so that they stay in registers; they go back to the members (Save) before anything
// that reads them there or may throw: a call, an allocation, a fault.
void Executor::Execute() {
  Cell* sp = sp_;
  Cell* bp = bp_;
  const Instruction* ip = At(pc_);
  Cell* const globals = globals_.data();
  for (;;) {
    const Instruction& in = *ip;
    switch (in.op) {
      case Op::PushInt: sp++->i = in.b; break;
      case Op::PushFloat: sp++->f = script_.floats[static_cast<std::size_t>(in.a)]; break;
      case Op::PushString: *sp++ = strings_[static_cast<std::size_t>(in.a)]; break;
      case Op::PushZero:
        if (!Room(sp + in.a + kStackMargin)) Fault(RuntimeError::StackOverflow, sp, bp, ip);
        for (std::int32_t k = 0; k < in.a; ++k) std::memset(&sp[k].i, 0, Cell::kValueBytes);
        sp += in.a;
        break;
      case Op::Pop:
        for (std::int32_t k = 0; k < in.a; ++k) (--sp)->Clear();
        break;
      case Op::Dup:
        *sp = sp[-1];
        ++sp;
        break;
      case Op::Swap: std::swap(sp[-1], sp[-2]); break;
      case Op::LoadLocal: *sp++ = bp[in.a]; break;
      case Op::StoreLocal: bp[in.a] = std::move(*--sp); break;
      case Op::LoadGlobal: *sp++ = globals[in.a]; break;
      case Op::StoreGlobal: globals[in.a] = std::move(*--sp); break;
      case Op::AddrLocal: sp++->p = bp + in.a; break;
      case Op::AddrGlobal: sp++->p = globals + in.a; break;
      case Op::LoadLocalOrdinal: sp++->i = bp[in.a].i; break;
      case Op::LoadGlobalOrdinal: sp++->i = globals[in.a].i; break;
      case Op::StoreLocalOrdinal: bp[in.a].i = (--sp)->i; break;
      case Op::StoreGlobalOrdinal: globals[in.a].i = (--sp)->i; break;
      case Op::StoreLocalNarrow: bp[in.a].i = Wrap((--sp)->i, static_cast<IntKind>(in.b)); break;
      case Op::StoreGlobalNarrow: globals[in.a].i = Wrap((--sp)->i, static_cast<IntKind>(in.b)); break;
      case Op::LoadRefOrdinal: {
        const std::int64_t value = sp[-1].p->i;  // taken before the reference lets go of its array
        sp[-1].Clear();
        sp[-1].i = value;
        break;
      }
      case Op::LoadRef: {
        Cell value = *sp[-1].p;
        sp[-1] = std::move(value);
        break;
      }
      case Op::StoreRef:
        *sp[-2].p = std::move(sp[-1]);
        sp -= 2;
        sp->Clear();
        break;
      case Op::LoadBlock: {
        if (!Room(sp + in.a + kStackMargin)) Fault(RuntimeError::StackOverflow, sp, bp, ip);
        const Cell reference = std::move(sp[-1]);  // keeps the array it points into alive
        --sp;
        for (std::int32_t k = 0; k < in.a; ++k) *sp++ = reference.p[k];
        break;
      }
      case Op::StoreBlock: {
        Cell* values = sp - in.a;
        Cell* target = values[-1].p;
        for (std::int32_t k = 0; k < in.a; ++k) target[k] = std::move(values[k]);
        sp = values - 1;
        sp->Clear();
        break;
      }
      case Op::StoreBlockLocal:
      case Op::StoreBlockGlobal: {
        const auto cells = static_cast<std::int32_t>(in.b);
        Cell* values = sp - cells;
        Cell* target = (in.op == Op::StoreBlockLocal ? bp : globals) + in.a;
        for (std::int32_t k = 0; k < cells; ++k) target[k] = std::move(values[k]);
        sp = values;
        break;
      }
      case Op::Field: sp[-1].p += in.a; break;
      case Op::IndexStatic: {
        const ArrayBounds& bounds = script_.bounds[static_cast<std::size_t>(in.a)];
        std::int64_t offset = 0;
        if (!ElementOffset(bounds, (--sp)->i, offset)) Fault(RuntimeError::OutOfRange, sp, bp, ip);
        sp[-1].p += offset;
        break;
      }
      case Op::IndexStaticLocal:
      case Op::IndexStaticGlobal: {
        const ArrayBounds& bounds = script_.bounds[static_cast<std::size_t>(in.a)];
        std::int64_t offset = 0;
        if (!ElementOffset(bounds, sp[-1].i, offset)) Fault(RuntimeError::OutOfRange, sp, bp, ip);
        sp[-1].p = (in.op == Op::IndexStaticLocal ? bp : globals) + in.b + offset;
        break;
      }
      case Op::LoadElementLocal:
      case Op::LoadElementGlobal: {
        const ArrayBounds& bounds = script_.bounds[static_cast<std::size_t>(in.a)];
        std::int64_t offset = 0;
        if (!ElementOffset(bounds, sp[-1].i, offset)) Fault(RuntimeError::OutOfRange, sp, bp, ip);
        sp[-1].i = ((in.op == Op::LoadElementLocal ? bp : globals) + in.b + offset)->i;
        break;
      }
      case Op::IndexDynamic: {
        const std::int64_t index = (--sp)->i;
        ArrayObject* array = ArrayOf(sp[-1]);
        if (!array || index < 0 || index >= array->Length()) Fault(RuntimeError::OutOfRange, sp, bp, ip);
        sp[-1].p = array->cells.data() + index * in.a;  // the cell keeps holding the array
        break;
      }
      case Op::Narrow: sp[-1].i = Wrap(sp[-1].i, static_cast<IntKind>(in.a)); break;
      case Op::AddI: --sp, sp[-1].i = WrapAdd(sp[-1].i, sp->i); break;
      case Op::SubI: --sp, sp[-1].i = WrapSub(sp[-1].i, sp->i); break;
      case Op::MulI: --sp, sp[-1].i = WrapMul(sp[-1].i, sp->i); break;
      case Op::DivI:
      case Op::ModI: {
        const std::int64_t divisor = (--sp)->i;
        std::int64_t& value = sp[-1].i;
        if (divisor == 0) Fault(RuntimeError::DivisionByZero, sp, bp, ip);
        if (divisor == -1) {
          value = in.op == Op::DivI ? WrapSub(0, value) : 0;  // Low(Int64) div -1 wraps
        } else {
          value = in.op == Op::DivI ? value / divisor : value % divisor;
        }
        break;
      }
      case Op::AddImm: sp[-1].i = WrapAdd(sp[-1].i, in.b); break;
      case Op::MulImm: sp[-1].i = WrapMul(sp[-1].i, in.b); break;
      case Op::AndImm: sp[-1].i &= in.b; break;
      case Op::OrImm: sp[-1].i |= in.b; break;
      case Op::XorImm: sp[-1].i ^= in.b; break;
      case Op::AddToLocal: bp[in.a].i = Wrap(WrapAdd(bp[in.a].i, (--sp)->i), static_cast<IntKind>(in.b)); break;
      case Op::AddToGlobal: globals[in.a].i = Wrap(WrapAdd(globals[in.a].i, (--sp)->i), static_cast<IntKind>(in.b)); break;
      case Op::SubFromLocal: bp[in.a].i = Wrap(WrapSub(bp[in.a].i, (--sp)->i), static_cast<IntKind>(in.b)); break;
      case Op::SubFromGlobal: globals[in.a].i = Wrap(WrapSub(globals[in.a].i, (--sp)->i), static_cast<IntKind>(in.b)); break;
      case Op::AppendToLocal:
      case Op::AppendToGlobal: {
        Save(sp, bp, ip);  // the allocation may fail
        Cell& target = (in.op == Op::AppendToLocal ? bp : globals)[in.a];
        const std::string& tail = TextOf(sp[-1]);
        if (!tail.empty()) {
          if (static_cast<std::int64_t>(TextOf(target).size() + tail.size()) > kMaxStringBytes) {
            Fault(RuntimeError::OutOfMemory, sp, bp, ip);
          }
          if (!target.h) {
            target = sp[-1];
          } else {
            MutableText(target) += tail;  // in place when the variable alone holds its text
          }
        }
        (--sp)->Clear();
        break;
      }
      case Op::NegI: sp[-1].i = WrapSub(0, sp[-1].i); break;
      case Op::AndI: --sp, sp[-1].i &= sp->i; break;
      case Op::OrI: --sp, sp[-1].i |= sp->i; break;
      case Op::XorI: --sp, sp[-1].i ^= sp->i; break;
      case Op::NotI: sp[-1].i = ~sp[-1].i; break;
      case Op::NotB: sp[-1].i ^= 1; break;
      case Op::Shl:
      case Op::Shr: {
        const auto count = static_cast<unsigned>((--sp)->i & (in.a - 1));
        auto value = static_cast<std::uint64_t>(sp[-1].i);
        if (in.a == 32) value &= 0xFFFFFFFFu;
        sp[-1].i = static_cast<std::int64_t>(in.op == Op::Shl ? value << count : value >> count);
        break;
      }
      case Op::AbsI: sp[-1].i = sp[-1].i < 0 ? WrapSub(0, sp[-1].i) : sp[-1].i; break;
      case Op::OddI: sp[-1].i &= 1; break;
      case Op::EqI: --sp, sp[-1].i = sp[-1].i == sp->i; break;
      case Op::NeI: --sp, sp[-1].i = sp[-1].i != sp->i; break;
      case Op::LtI: --sp, sp[-1].i = sp[-1].i < sp->i; break;
      case Op::LeI: --sp, sp[-1].i = sp[-1].i <= sp->i; break;
      case Op::GtI: --sp, sp[-1].i = sp[-1].i > sp->i; break;
      case Op::GeI: --sp, sp[-1].i = sp[-1].i >= sp->i; break;
      case Op::AddF:
      case Op::SubF:
      case Op::MulF:
      case Op::DivF: {
        // A fault shows in the result (x/0, overflow), with the FPU's traps left masked.
        const long double right = (--sp)->f;
        long double& value = sp[-1].f;
        value = in.op == Op::AddF ? value + right : in.op == Op::SubF ? value - right : in.op == Op::MulF ? value * right : value / right;
        if (!std::isfinite(value)) Fault(RuntimeError::FloatingPointException, sp, bp, ip);
        break;
      }
      case Op::NegF: sp[-1].f = -sp[-1].f; break;
      case Op::AbsF: sp[-1].f = std::fabs(sp[-1].f); break;
      case Op::IntToFloat: sp[-1].f = static_cast<long double>(sp[-1].i); break;
      case Op::IntToFloatUnder: sp[-2].f = static_cast<long double>(sp[-2].i); break;
      case Op::EqF: --sp, sp[-1].i = sp[-1].f == sp->f; break;
      case Op::NeF: --sp, sp[-1].i = sp[-1].f != sp->f; break;
      case Op::LtF: --sp, sp[-1].i = sp[-1].f < sp->f; break;
      case Op::LeF: --sp, sp[-1].i = sp[-1].f <= sp->f; break;
      case Op::GtF: --sp, sp[-1].i = sp[-1].f > sp->f; break;
      case Op::GeF: --sp, sp[-1].i = sp[-1].f >= sp->f; break;
      case Op::Concat: {
        Save(sp, bp, ip);  // the allocation may fail
        const std::string& tail = TextOf(sp[-1]);
        if (!tail.empty()) {
          if (static_cast<std::int64_t>(TextOf(sp[-2]).size() + tail.size()) > kMaxStringBytes) {
            Fault(RuntimeError::OutOfMemory, sp, bp, ip);
          }
          if (!sp[-2].h) {
            sp[-2] = sp[-1];
          } else {
            MutableText(sp[-2]) += tail;
          }
        }
        (--sp)->Clear();
        break;
      }
      case Op::CharToString:
      case Op::CharToStringUnder: {
        Save(sp, bp, ip);
        Cell& cell = sp[in.op == Op::CharToString ? -1 : -2];
        SetText(cell, std::string(1, static_cast<char>(cell.i)));
        break;
      }
      case Op::StringChar: {
        const std::int64_t index = (--sp)->i;
        const std::string& text = TextOf(*sp[-1].p);
        if (index < 1 || index > static_cast<std::int64_t>(text.size())) Fault(RuntimeError::OutOfStringRange, sp, bp, ip);
        const auto value = static_cast<unsigned char>(text[static_cast<std::size_t>(index - 1)]);
        sp[-1].Clear();
        sp[-1].i = value;
        break;
      }
      case Op::SetStringChar: {
        Save(sp, bp, ip);  // the allocation may fail
        const char value = static_cast<char>(sp[-1].i);
        const std::int64_t index = sp[-2].i;
        Cell& target = *sp[-3].p;
        if (index < 1 || index > static_cast<std::int64_t>(TextOf(target).size())) Fault(RuntimeError::OutOfStringRange, sp, bp, ip);
        MutableText(target)[static_cast<std::size_t>(index - 1)] = value;
        sp -= 3;
        sp->Clear();
        break;
      }
      case Op::EqS:
      case Op::NeS:
      case Op::LtS:
      case Op::LeS:
      case Op::GtS:
      case Op::GeS: {
        const int order = TextOf(sp[-2]).compare(TextOf(sp[-1]));
        bool result = false;
        switch (in.op) {
          case Op::EqS: result = order == 0; break;
          case Op::NeS: result = order != 0; break;
          case Op::LtS: result = order < 0; break;
          case Op::LeS: result = order <= 0; break;
          case Op::GtS: result = order > 0; break;
          default: result = order >= 0; break;
        }
        (--sp)->Clear();
        sp[-1].Clear();
        sp[-1].i = result;
        break;
      }
      case Op::JumpIfFalse:
      case Op::JumpIfTrue:
        if (((--sp)->i != 0) != (in.op == Op::JumpIfTrue)) break;
        goto jump;
      case Op::JumpUnlessEqI: sp -= 2; if (sp[0].i == sp[1].i) break; goto jump;
      case Op::JumpUnlessNeI: sp -= 2; if (sp[0].i != sp[1].i) break; goto jump;
      case Op::JumpUnlessLtI: sp -= 2; if (sp[0].i < sp[1].i) break; goto jump;
      case Op::JumpUnlessLeI: sp -= 2; if (sp[0].i <= sp[1].i) break; goto jump;
      case Op::JumpUnlessGtI: sp -= 2; if (sp[0].i > sp[1].i) break; goto jump;
      case Op::JumpUnlessGeI: sp -= 2; if (sp[0].i >= sp[1].i) break; goto jump;
      case Op::Jump:
      jump:
        if (in.a <= PcOf(ip) && Stopping()) return Save(sp, bp, ip);
        ip = At(in.a);
        continue;
      case Op::JumpFalseElsePop:
      case Op::JumpTrueElsePop:
        if ((sp[-1].i != 0) == (in.op == Op::JumpTrueElsePop)) {
          ip = At(in.a);
          continue;
        }
        --sp;
        break;
      case Op::NextUpLocal:
      case Op::NextUpGlobal:
      case Op::NextDownLocal:
      case Op::NextDownGlobal: {
        // The counter stops on the limit, never stepping past it, so the last value of its
        // type ends the loop without overflow; a counter that the body moved beyond the
        // limit ends it too.
        std::int64_t& counter = (in.op == Op::NextUpLocal || in.op == Op::NextDownLocal ? bp : globals)[in.a].i;
        const std::int64_t limit = bp[ForLimit(in.b)].i;
        const bool up = in.op == Op::NextUpLocal || in.op == Op::NextUpGlobal;
        if (up ? counter >= limit : counter <= limit) break;
        counter += up ? 1 : -1;
        if (Stopping()) return Save(sp, bp, ip);
        ip = At(ForBody(in.b));
        continue;
      }
      case Op::Call:
        if (Stopping()) return Save(sp, bp, ip);
        Save(sp, bp, ip);
        Enter(in.a, PcOf(ip) + 1);
        sp = sp_;
        bp = bp_;
        ip = At(pc_);
        continue;
      case Op::CallHost:
        // A stopped script drives nothing more: a host call may touch the hardware.
        if (stop_.load(std::memory_order_relaxed)) return Save(sp, bp, ip);
        Save(sp, bp, ip);
        CallHost(bindings_[static_cast<std::size_t>(in.a)]);
        sp = sp_;
        break;
      case Op::Return: {
        const Frame frame = frames_.back();
        const std::int32_t resultCells = script_.routines[static_cast<std::size_t>(frame.routine)].resultCells;
        Cell* keep = bp + resultCells;
        while (sp > keep) (--sp)->Clear();
        frames_.pop_back();
        if (frames_.empty()) return Save(sp, bp, ip);
        bp = frame.bp;
        ip = At(frame.returnPc);
        continue;
      }
      case Op::ArrayLength: {
        const ArrayObject* array = ArrayOf(sp[-1]);
        const std::int64_t length = array ? array->Length() : 0;
        sp[-1].Clear();
        sp[-1].i = length;
        break;
      }
      case Op::SetArrayLength: {
        Save(sp, bp, ip);  // the allocation may fail
        const std::int64_t length = std::max<std::int64_t>(sp[-1].i, 0);
        if (length > kMaxArrayElements) Fault(RuntimeError::OutOfMemory, sp, bp, ip);
        Cell& target = *sp[-2].p;
        ArrayObject* old = ArrayOf(target);
        const auto cells = static_cast<std::size_t>(length) * static_cast<std::size_t>(in.a);
        if (length == 0) {
          target.Clear();
        } else if (old && old->refs == 1) {
          old->cells.resize(cells);
        } else {
          // Shared (or referenced by a var argument): the variable gets an array of its own.
          auto* fresh = new ArrayObject(static_cast<std::size_t>(length), in.a);
          if (old) {
            const std::size_t kept = std::min(old->cells.size(), cells);
            for (std::size_t k = 0; k < kept; ++k) fresh->cells[k] = old->cells[k];
          }
          target.SetHeap(fresh);
        }
        sp -= 2;
        sp->Clear();
        break;
      }
      case Op::StringLength: {
        const auto length = static_cast<std::int64_t>(TextOf(sp[-1]).size());
        sp[-1].Clear();
        sp[-1].i = length;
        break;
      }
      case Op::SetStringLength: {
        Save(sp, bp, ip);  // the allocation may fail
        const std::int64_t length = std::max<std::int64_t>(sp[-1].i, 0);
        if (length > kMaxStringBytes) Fault(RuntimeError::OutOfMemory, sp, bp, ip);
        Cell& target = *sp[-2].p;
        if (length == 0) {
          target.Clear();
        } else {
          MutableText(target).resize(static_cast<std::size_t>(length), '\0');
        }
        sp -= 2;
        sp->Clear();
        break;
      }
      case Op::Count: Fault(RuntimeError::HostException, sp, bp, ip);
    }
    ++ip;
  }
}

void Executor::Fault(RuntimeError code, Cell* sp, Cell* bp, const Instruction* ip) {
  Save(sp, bp, ip);
  throw ScriptFault(code, code == RuntimeError::HostException ? "invalid instruction" : "");
}

bool Executor::Room(const Cell* top) { return top <= stack_.Ready() || stack_.Reach(top); }

void Executor::Save(Cell* sp, Cell* bp, const Instruction* ip) {
  sp_ = sp;
  bp_ = bp;
  pc_ = PcOf(ip);
}

}  // namespace tormix::script
