/*
 * Packs a CompiledScript into one byte string and rebuilds it, refusing malformed data. Serialize
 * appends each table through Writer, with a count ahead of its entries; Deserialize takes the same
 * fields in the same order through Reader, whose position moves only past bytes that are there.
 * Once the tables are loaded, a second pass checks instruction operands against them. The two
 * functions share an unversioned field order, so a change to one needs the same change in the
 * other.
 */
#include "script/engine/Bytecode.h"

#include <cstring>

namespace tormix::script {
namespace {

// Stored through Text, so the data opens with the 64-bit length 5 and then these five characters.
constexpr char kMagic[] = "TMXS1";

class Writer {
 public:
  // Integers go out as 64 bits whatever the field's own width, in the machine's byte order; with
  // long double's platform-dependent size in Float, the bytes suit only a build with the same
  // layout.
  void Int(std::int64_t value) { Raw(&value, sizeof value); }
  void Float(long double value) { Raw(&value, sizeof value); }
  void Text(const std::string& text) {
    Int(static_cast<std::int64_t>(text.size()));
    out_ += text;
  }
  std::string Take() { return std::move(out_); }

 private:
  void Raw(const void* data, std::size_t size) { out_.append(static_cast<const char*>(data), size); }
  std::string out_;
};

class Reader {
 public:
  explicit Reader(const std::string& data) : data_(data) {}
  bool Int(std::int64_t& value) { return Raw(&value, sizeof value); }
  // A value outside 32 bits is refused, not wrapped: 2147483648 gives false and leaves the target
  // untouched.
  bool Int32(std::int32_t& value) {
    std::int64_t wide = 0;
    if (!Int(wide) || wide < INT32_MIN || wide > INT32_MAX) return false;
    value = static_cast<std::int32_t>(wide);
    return true;
  }
  // Each counted entry takes at least one byte, so a count above the bytes left cannot be genuine.
  // With 100 bytes left, 101 fails here, before a caller resizes a vector to it.
  bool Count(std::size_t& value) {
    std::int64_t wide = 0;
    if (!Int(wide) || wide < 0 || static_cast<std::uint64_t>(wide) > data_.size() - pos_) return false;
    value = static_cast<std::size_t>(wide);
    return true;
  }
  bool Float(long double& value) {
    value = 0;
    return Raw(&value, sizeof value);
  }
  bool Text(std::string& text) {
    std::size_t size = 0;
    if (!Count(size)) return false;
    // Count has already proved that `size` bytes remain, so substr cannot return a shorter text.
    text = data_.substr(pos_, size);
    pos_ += size;
    return true;
  }
  bool AtEnd() const { return pos_ == data_.size(); }
  bool Skip(std::string_view expected) {
    if (data_.compare(pos_, expected.size(), expected) != 0) return false;
    pos_ += expected.size();
    return true;
  }

 private:
  bool Raw(void* out, std::size_t size) {
    // Written as a subtraction because pos_ never passes the end, whereas pos_ + size could
    // overflow.
    if (data_.size() - pos_ < size) return false;
    std::memcpy(out, data_.data() + pos_, size);
    pos_ += size;
    return true;
  }
  // Held by reference: the string must outlive the Reader.
  const std::string& data_;
  std::size_t pos_ = 0;
};

}  // namespace

// The range test relies on the JumpUnless... opcodes standing together in TORMIX_SCRIPT_OPCODES,
// from EqI to GeI. The Next... steps are left out because their target is in `b`, not `a`.
bool IsJump(Op op) {
  return op == Op::Jump || op == Op::JumpIfFalse || op == Op::JumpIfTrue || op == Op::JumpFalseElsePop ||
         op == Op::JumpTrueElsePop || (op >= Op::JumpUnlessEqI && op <= Op::JumpUnlessGeI);
}

const char* OpName(Op op) {
  // Expanded from the list that makes the enum, so an opcode's number is also its index here.
  static const char* const kNames[] = {
#define TORMIX_SCRIPT_OPCODE_NAME(name) #name,
      TORMIX_SCRIPT_OPCODES(TORMIX_SCRIPT_OPCODE_NAME)
#undef TORMIX_SCRIPT_OPCODE_NAME
  };
  return op < Op::Count ? kNames[static_cast<int>(op)] : "?";
}

std::string CompiledScript::Serialize() const {
  Writer out;
  out.Text(kMagic);
  out.Int(globalCells);
  out.Int(static_cast<std::int64_t>(code.size()));
  for (std::size_t i = 0; i < code.size(); ++i) {
    out.Int(static_cast<std::int64_t>(code[i].op));
    out.Int(code[i].a);
    out.Int(code[i].b);
    // Needs positions to run parallel to code, with an entry for every instruction.
    out.Int(positions[i]);
  }
  out.Int(static_cast<std::int64_t>(floats.size()));
  for (const long double value : floats) out.Float(value);
  out.Int(static_cast<std::int64_t>(strings.size()));
  for (const std::string& text : strings) out.Text(text);
  out.Int(static_cast<std::int64_t>(bounds.size()));
  for (const ArrayBounds& bound : bounds) {
    out.Int(bound.low);
    out.Int(bound.count);
    out.Int(bound.elementCells);
  }
  out.Int(static_cast<std::int64_t>(routines.size()));
  for (const RoutineCode& routine : routines) {
    out.Text(routine.name);
    out.Int(routine.entry);
    out.Int(routine.resultCells);
    out.Int(routine.paramCells);
    out.Int(routine.localCells);
  }
  out.Int(static_cast<std::int64_t>(imports.size()));
  for (const ImportCode& import : imports) {
    out.Text(import.name);
    out.Text(import.pattern);
  }
  return out.Take();
}

// Reads and checks: every operand that indexes something must point inside it, so that
// the interpreter can trust the code it runs.
bool CompiledScript::Deserialize(const std::string& data) {
  *this = CompiledScript();
  // A false return from here on can leave the object partly filled, so its contents count only
  // after true.
  Reader in(data);
  std::string magic;
  std::size_t count = 0;
  if (!in.Text(magic) || magic != kMagic || !in.Int32(globalCells) || globalCells < 0 || !in.Count(count)) return false;
  code.resize(count);
  positions.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::int64_t op = 0;
    // Checked while still an integer, so that only a real opcode is cast to Op.
    if (!in.Int(op) || op < 0 || op >= static_cast<std::int64_t>(Op::Count)) return false;
    code[i].op = static_cast<Op>(op);
    if (!in.Int32(code[i].a) || !in.Int(code[i].b) || !in.Int32(positions[i])) return false;
  }
  if (!in.Count(count)) return false;
  floats.resize(count);
  for (long double& value : floats) {
    if (!in.Float(value)) return false;
  }
  if (!in.Count(count)) return false;
  strings.resize(count);
  for (std::string& text : strings) {
    if (!in.Text(text)) return false;
  }
  if (!in.Count(count)) return false;
  bounds.resize(count);
  for (ArrayBounds& bound : bounds) {
    if (!in.Int(bound.low) || !in.Int(bound.count) || !in.Int32(bound.elementCells) || bound.count < 0 || bound.elementCells < 0) return false;
  }
  // Routine 0 is the main program, so a script without routines has nothing to start.
  if (!in.Count(count) || count == 0) return false;
  routines.resize(count);
  for (RoutineCode& routine : routines) {
    if (!in.Text(routine.name) || !in.Int32(routine.entry) || !in.Int32(routine.resultCells) || !in.Int32(routine.paramCells) ||
        !in.Int32(routine.localCells)) {
      return false;
    }
    // Possible already at this point because the code precedes the routines in the data.
    if (routine.entry < 0 || static_cast<std::size_t>(routine.entry) >= code.size() || routine.resultCells < 0 ||
        routine.paramCells < 0 || routine.localCells < 0) {
      return false;
    }
  }
  if (!in.Count(count)) return false;
  imports.resize(count);
  for (ImportCode& import : imports) {
    // Even a call without arguments or result has a pattern, "-", so an empty one describes no
    // call.
    if (!in.Text(import.name) || !in.Text(import.pattern) || import.pattern.empty()) return false;
  }
  // Leftover bytes mean the data is not what Serialize wrote. The closing Return keeps execution
  // from running past the last instruction.
  if (!in.AtEnd() || code.empty() || code.back().op != Op::Return) return false;
  // A separate pass, since instructions refer to pools that are stored after them.
  for (const Instruction& instruction : code) {
    const auto a = instruction.a;
    const auto within = [a](std::size_t size) { return a >= 0 && static_cast<std::size_t>(a) < size; };
    const Op op = instruction.op;
    if (IsJump(op) && !within(code.size())) return false;
    const bool forStep = op == Op::NextUpLocal || op == Op::NextUpGlobal || op == Op::NextDownLocal || op == Op::NextDownGlobal;
    // The body's start is the low half of `b`: limit slot 3 and body 40 are packed as 12884901928,
    // from which ForBody gets 40 back.
    if (forStep && (ForBody(instruction.b) < 0 || static_cast<std::size_t>(ForBody(instruction.b)) >= code.size())) return false;
    const bool global = op == Op::AddToGlobal || op == Op::AppendToGlobal || op == Op::SubFromGlobal || op == Op::LoadGlobal || op == Op::StoreGlobal || op == Op::AddrGlobal || op == Op::LoadGlobalOrdinal ||
                        op == Op::StoreGlobalOrdinal || op == Op::StoreGlobalNarrow || op == Op::NextUpGlobal || op == Op::NextDownGlobal;
    if (global && !within(static_cast<std::size_t>(globalCells))) return false;
    const bool element = op == Op::IndexStaticLocal || op == Op::IndexStaticGlobal || op == Op::LoadElementLocal || op == Op::LoadElementGlobal;
    // Must come before the next check, which uses `a` to index bounds.
    if (element && !within(bounds.size())) return false;
    if (op == Op::IndexStaticGlobal || op == Op::LoadElementGlobal) {
      const ArrayBounds& array = bounds[static_cast<std::size_t>(instruction.a)];
      // The whole array has to fit in the globals from cell `b` on. With 10 global cells, 3
      // elements of 2 cells fit at 4 (4 + 6 = 10) but not at 5. Comparing both factors with the
      // 32-bit globalCells first keeps their product within 64 bits.
      const bool outside = instruction.b < 0 || array.count > globalCells || array.elementCells > globalCells ||
                           instruction.b + array.count * array.elementCells > globalCells;
      if (outside) return false;
    }
    if (op == Op::PushFloat && !within(floats.size())) return false;
    if (op == Op::PushString && !within(strings.size())) return false;
    if (op == Op::IndexStatic && !within(bounds.size())) return false;
    if (op == Op::Call && !within(routines.size())) return false;
    if (op == Op::CallHost && !within(imports.size())) return false;
  }
  return true;
}

}  // namespace tormix::script
