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
constexpr std::int64_t kMaxArrayElements = std::int64_t{64} << 20;
constexpr std::int64_t kMaxStringBytes = std::int64_t{256} << 20;

std::int64_t WrapAdd(std::int64_t a, std::int64_t b) { return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b)); }
std::int64_t WrapSub(std::int64_t a, std::int64_t b) { return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b)); }
std::int64_t WrapMul(std::int64_t a, std::int64_t b) { return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b)); }

long double Checked(long double value) {
  if (!std::isfinite(value)) throw ScriptFault(RuntimeError::FloatingPointException);
  return value;
}

}  // namespace

Executor::Executor() = default;

Executor::~Executor() { ReleaseStack(); }

void Executor::RegisterFunction(const std::string& upperName, const std::string& pattern, HostFunction function) {
  functions_[upperName] = {pattern, std::move(function)};
}

LoadResult Executor::Load(const std::string& data) {
  loaded_ = false;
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
  stop_.store(false, std::memory_order_relaxed);
  steps_ = 0;
  if (!loaded_) return false;
  try {
    if (stack_.empty()) stack_.resize(kStackCells + kStackReserve);
    globals_.assign(static_cast<std::size_t>(script_.globalCells), Cell());
    frames_.clear();
    frames_.reserve(64);
    sp_ = stack_.data();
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
  for (Cell* cell = stack_.data(); cell < sp_; ++cell) cell->Clear();
  sp_ = nullptr;
  frames_.clear();
}

void Executor::Enter(std::int32_t routine, std::int32_t returnPc) {
  const RoutineCode& code = script_.routines[static_cast<std::size_t>(routine)];
  Cell* const end = stack_.data() + kStackCells;
  if (frames_.size() >= kMaxFrames || end - sp_ < code.localCells + kStackMargin) throw ScriptFault(RuntimeError::StackOverflow);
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

void Executor::Execute() {
  const Instruction* const code = script_.code.data();
  Cell* const stackEnd = stack_.data() + kStackCells;
  for (;;) {
    const Instruction& in = code[pc_];
    switch (in.op) {
      case Op::PushInt: sp_++->i = in.b; break;
      case Op::PushFloat: sp_++->f = script_.floats[static_cast<std::size_t>(in.a)]; break;
      case Op::PushString: *sp_++ = strings_[static_cast<std::size_t>(in.a)]; break;
      case Op::PushZero:
        if (stackEnd - sp_ < in.a + kStackMargin) throw ScriptFault(RuntimeError::StackOverflow);
        for (std::int32_t k = 0; k < in.a; ++k) std::memset(&sp_[k].i, 0, Cell::kValueBytes);
        sp_ += in.a;
        break;
      case Op::Pop:
        for (std::int32_t k = 0; k < in.a; ++k) (--sp_)->Clear();
        break;
      case Op::Dup:
        *sp_ = sp_[-1];
        ++sp_;
        break;
      case Op::Swap: std::swap(sp_[-1], sp_[-2]); break;
      case Op::LoadLocal: *sp_++ = bp_[in.a]; break;
      case Op::StoreLocal: bp_[in.a] = std::move(*--sp_); break;
      case Op::LoadGlobal: *sp_++ = globals_[static_cast<std::size_t>(in.a)]; break;
      case Op::StoreGlobal: globals_[static_cast<std::size_t>(in.a)] = std::move(*--sp_); break;
      case Op::AddrLocal: sp_++->p = bp_ + in.a; break;
      case Op::AddrGlobal: sp_++->p = globals_.data() + in.a; break;
      case Op::LoadRef: {
        Cell value = *sp_[-1].p;
        sp_[-1] = std::move(value);
        break;
      }
      case Op::StoreRef:
        *sp_[-2].p = std::move(sp_[-1]);
        sp_ -= 2;
        sp_->Clear();
        break;
      case Op::LoadBlock: {
        if (stackEnd - sp_ < in.a + kStackMargin) throw ScriptFault(RuntimeError::StackOverflow);
        const Cell reference = std::move(sp_[-1]);  // keeps the array it points into alive
        --sp_;
        for (std::int32_t k = 0; k < in.a; ++k) *sp_++ = reference.p[k];
        break;
      }
      case Op::StoreBlock: {
        Cell* values = sp_ - in.a;
        Cell* target = values[-1].p;
        for (std::int32_t k = 0; k < in.a; ++k) target[k] = std::move(values[k]);
        sp_ = values - 1;
        sp_->Clear();
        break;
      }
      case Op::StoreBlockLocal:
      case Op::StoreBlockGlobal: {
        const auto cells = static_cast<std::int32_t>(in.b);
        Cell* values = sp_ - cells;
        Cell* target = (in.op == Op::StoreBlockLocal ? bp_ : globals_.data()) + in.a;
        for (std::int32_t k = 0; k < cells; ++k) target[k] = std::move(values[k]);
        sp_ = values;
        break;
      }
      case Op::Field: sp_[-1].p += in.a; break;
      case Op::IndexStatic: {
        const ArrayBounds& bounds = script_.bounds[static_cast<std::size_t>(in.a)];
        const std::int64_t given = (--sp_)->i;
        const std::int64_t index = WrapSub(given, bounds.low);
        if (given < bounds.low || static_cast<std::uint64_t>(index) >= static_cast<std::uint64_t>(bounds.count)) {
          throw ScriptFault(RuntimeError::OutOfRange);
        }
        sp_[-1].p += index * bounds.elementCells;
        break;
      }
      case Op::IndexDynamic: {
        const std::int64_t index = (--sp_)->i;
        ArrayObject* array = ArrayOf(sp_[-1]);
        if (!array || index < 0 || index >= array->Length()) throw ScriptFault(RuntimeError::OutOfRange);
        sp_[-1].p = array->cells.data() + index * in.a;  // the cell keeps holding the array
        break;
      }
      case Op::Narrow: sp_[-1].i = Wrap(sp_[-1].i, static_cast<IntKind>(in.a)); break;
      case Op::AddI: --sp_, sp_[-1].i = WrapAdd(sp_[-1].i, sp_->i); break;
      case Op::SubI: --sp_, sp_[-1].i = WrapSub(sp_[-1].i, sp_->i); break;
      case Op::MulI: --sp_, sp_[-1].i = WrapMul(sp_[-1].i, sp_->i); break;
      case Op::DivI:
      case Op::ModI: {
        const std::int64_t divisor = (--sp_)->i;
        std::int64_t& value = sp_[-1].i;
        if (divisor == 0) throw ScriptFault(RuntimeError::DivisionByZero);
        if (divisor == -1) {
          value = in.op == Op::DivI ? WrapSub(0, value) : 0;  // Low(Int64) div -1 wraps
        } else {
          value = in.op == Op::DivI ? value / divisor : value % divisor;
        }
        break;
      }
      case Op::NegI: sp_[-1].i = WrapSub(0, sp_[-1].i); break;
      case Op::AndI: --sp_, sp_[-1].i &= sp_->i; break;
      case Op::OrI: --sp_, sp_[-1].i |= sp_->i; break;
      case Op::XorI: --sp_, sp_[-1].i ^= sp_->i; break;
      case Op::NotI: sp_[-1].i = ~sp_[-1].i; break;
      case Op::NotB: sp_[-1].i ^= 1; break;
      case Op::Shl:
      case Op::Shr: {
        const auto count = static_cast<unsigned>((--sp_)->i & (in.a - 1));
        auto value = static_cast<std::uint64_t>(sp_[-1].i);
        if (in.a == 32) value &= 0xFFFFFFFFu;
        sp_[-1].i = static_cast<std::int64_t>(in.op == Op::Shl ? value << count : value >> count);
        break;
      }
      case Op::AbsI: sp_[-1].i = sp_[-1].i < 0 ? WrapSub(0, sp_[-1].i) : sp_[-1].i; break;
      case Op::OddI: sp_[-1].i &= 1; break;
      case Op::EqI: --sp_, sp_[-1].i = sp_[-1].i == sp_->i; break;
      case Op::NeI: --sp_, sp_[-1].i = sp_[-1].i != sp_->i; break;
      case Op::LtI: --sp_, sp_[-1].i = sp_[-1].i < sp_->i; break;
      case Op::LeI: --sp_, sp_[-1].i = sp_[-1].i <= sp_->i; break;
      case Op::GtI: --sp_, sp_[-1].i = sp_[-1].i > sp_->i; break;
      case Op::GeI: --sp_, sp_[-1].i = sp_[-1].i >= sp_->i; break;
      case Op::AddF: --sp_, sp_[-1].f = Checked(sp_[-1].f + sp_->f); break;
      case Op::SubF: --sp_, sp_[-1].f = Checked(sp_[-1].f - sp_->f); break;
      case Op::MulF: --sp_, sp_[-1].f = Checked(sp_[-1].f * sp_->f); break;
      case Op::DivF: --sp_, sp_[-1].f = Checked(sp_[-1].f / sp_->f); break;
      case Op::NegF: sp_[-1].f = -sp_[-1].f; break;
      case Op::AbsF: sp_[-1].f = std::fabs(sp_[-1].f); break;
      case Op::IntToFloat: sp_[-1].f = static_cast<long double>(sp_[-1].i); break;
      case Op::IntToFloatUnder: sp_[-2].f = static_cast<long double>(sp_[-2].i); break;
      case Op::EqF: --sp_, sp_[-1].i = sp_[-1].f == sp_->f; break;
      case Op::NeF: --sp_, sp_[-1].i = sp_[-1].f != sp_->f; break;
      case Op::LtF: --sp_, sp_[-1].i = sp_[-1].f < sp_->f; break;
      case Op::LeF: --sp_, sp_[-1].i = sp_[-1].f <= sp_->f; break;
      case Op::GtF: --sp_, sp_[-1].i = sp_[-1].f > sp_->f; break;
      case Op::GeF: --sp_, sp_[-1].i = sp_[-1].f >= sp_->f; break;
      case Op::Concat: {
        const std::string& tail = TextOf(sp_[-1]);
        if (!tail.empty()) {
          if (static_cast<std::int64_t>(TextOf(sp_[-2]).size() + tail.size()) > kMaxStringBytes) {
            throw ScriptFault(RuntimeError::OutOfMemory);
          }
          if (!sp_[-2].h) {
            sp_[-2] = sp_[-1];
          } else {
            MutableText(sp_[-2]) += tail;
          }
        }
        (--sp_)->Clear();
        break;
      }
      case Op::CharToString: SetText(sp_[-1], std::string(1, static_cast<char>(sp_[-1].i))); break;
      case Op::CharToStringUnder: SetText(sp_[-2], std::string(1, static_cast<char>(sp_[-2].i))); break;
      case Op::StringChar: {
        const std::int64_t index = (--sp_)->i;
        const std::string& text = TextOf(*sp_[-1].p);
        if (index < 1 || index > static_cast<std::int64_t>(text.size())) throw ScriptFault(RuntimeError::OutOfStringRange);
        const auto value = static_cast<unsigned char>(text[static_cast<std::size_t>(index - 1)]);
        sp_[-1].Clear();
        sp_[-1].i = value;
        break;
      }
      case Op::SetStringChar: {
        const char value = static_cast<char>(sp_[-1].i);
        const std::int64_t index = sp_[-2].i;
        Cell& target = *sp_[-3].p;
        if (index < 1 || index > static_cast<std::int64_t>(TextOf(target).size())) throw ScriptFault(RuntimeError::OutOfStringRange);
        MutableText(target)[static_cast<std::size_t>(index - 1)] = value;
        sp_ -= 3;
        sp_->Clear();
        break;
      }
      case Op::EqS:
      case Op::NeS:
      case Op::LtS:
      case Op::LeS:
      case Op::GtS:
      case Op::GeS: {
        const int order = TextOf(sp_[-2]).compare(TextOf(sp_[-1]));
        bool result = false;
        switch (in.op) {
          case Op::EqS: result = order == 0; break;
          case Op::NeS: result = order != 0; break;
          case Op::LtS: result = order < 0; break;
          case Op::LeS: result = order <= 0; break;
          case Op::GtS: result = order > 0; break;
          default: result = order >= 0; break;
        }
        (--sp_)->Clear();
        sp_[-1].Clear();
        sp_[-1].i = result;
        break;
      }
      case Op::Jump:
        if (in.a <= pc_ && Stopping()) return;
        pc_ = in.a;
        continue;
      case Op::JumpIfFalse:
      case Op::JumpIfTrue:
        if (((--sp_)->i != 0) == (in.op == Op::JumpIfTrue)) {
          if (in.a <= pc_ && Stopping()) return;
          pc_ = in.a;
          continue;
        }
        break;
      case Op::JumpFalseElsePop:
      case Op::JumpTrueElsePop:
        if ((sp_[-1].i != 0) == (in.op == Op::JumpTrueElsePop)) {
          pc_ = in.a;
          continue;
        }
        --sp_;
        break;
      case Op::Call:
        if (Stopping()) return;
        Enter(in.a, pc_ + 1);
        continue;
      case Op::CallHost: CallHost(bindings_[static_cast<std::size_t>(in.a)]); break;
      case Op::Return: {
        const Frame frame = frames_.back();
        const std::int32_t resultCells = script_.routines[static_cast<std::size_t>(frame.routine)].resultCells;
        Cell* keep = bp_ + resultCells;
        while (sp_ > keep) (--sp_)->Clear();
        frames_.pop_back();
        if (frames_.empty()) return;
        bp_ = frame.bp;
        pc_ = frame.returnPc;
        continue;
      }
      case Op::ArrayLength: {
        const ArrayObject* array = ArrayOf(sp_[-1]);
        const std::int64_t length = array ? array->Length() : 0;
        sp_[-1].Clear();
        sp_[-1].i = length;
        break;
      }
      case Op::SetArrayLength: {
        const std::int64_t length = std::max<std::int64_t>(sp_[-1].i, 0);
        if (length > kMaxArrayElements) throw ScriptFault(RuntimeError::OutOfMemory);
        Cell& target = *sp_[-2].p;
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
        sp_ -= 2;
        sp_->Clear();
        break;
      }
      case Op::StringLength: {
        const auto length = static_cast<std::int64_t>(TextOf(sp_[-1]).size());
        sp_[-1].Clear();
        sp_[-1].i = length;
        break;
      }
      case Op::SetStringLength: {
        const std::int64_t length = std::max<std::int64_t>(sp_[-1].i, 0);
        if (length > kMaxStringBytes) throw ScriptFault(RuntimeError::OutOfMemory);
        Cell& target = *sp_[-2].p;
        if (length == 0) {
          target.Clear();
        } else {
          MutableText(target).resize(static_cast<std::size_t>(length), '\0');
        }
        sp_ -= 2;
        sp_->Clear();
        break;
      }
      case Op::Count: throw ScriptFault(RuntimeError::HostException, "invalid instruction");
    }
    ++pc_;
  }
}

}  // namespace tormix::script
