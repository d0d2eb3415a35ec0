#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tormix::script {

// Integer storage widths. Arithmetic runs on 64 bits; a store narrows to the target's width
// with wrap-around, as the 64-bit Free Pascal compiler does without range checks.
enum class IntKind : std::uint8_t { S8, U8, S16, U16, S32, U32, S64 };

// Typed instructions: each knows what its operands are, so nothing is tagged at run time.
// `a` is the main operand (slot, count, target, pool index), `b` a 64-bit immediate.
// The ...Ordinal forms move an ordinal's 64 bits alone, without the reference counting
// (and without reading a whole cell just after its integer was written); the ...Imm forms take their right operand from `b`; JumpUnless...
// compares the two integers on top and jumps when the comparison fails; LoadElement... is
// IndexStatic... and LoadRefOrdinal in one; AddTo.../SubFrom... change an integer variable by
// the value on top and narrow it to the IntKind in `b` (`n := n + x`), AppendTo... appends
// the string on top to a string variable in place (`s := s + x`); a for loop's
// Next... step holds the counter's slot in `a` and, in `b`, the limit's frame slot and the
// body's start (see ForOperands).
#define TORMIX_SCRIPT_OPCODES(X)                                                               \
  X(PushInt) X(PushFloat) X(PushString) X(PushZero) X(Pop) X(Dup) X(Swap)                       \
  X(LoadLocal) X(StoreLocal) X(LoadGlobal) X(StoreGlobal) X(AddrLocal) X(AddrGlobal)            \
  X(LoadLocalOrdinal) X(StoreLocalOrdinal) X(LoadGlobalOrdinal) X(StoreGlobalOrdinal)                    \
  X(StoreLocalNarrow) X(StoreGlobalNarrow)                                                       \
  X(LoadRef) X(LoadRefOrdinal) X(StoreRef) X(LoadBlock) X(StoreBlock) X(StoreBlockLocal)           \
  X(StoreBlockGlobal) X(Field) X(IndexStatic) X(IndexStaticLocal) X(IndexStaticGlobal)           \
  X(LoadElementLocal) X(LoadElementGlobal) X(IndexDynamic) X(Narrow)                             \
  X(AddI) X(SubI) X(MulI) X(DivI) X(ModI) X(NegI) X(AndI) X(OrI) X(XorI) X(NotI) X(NotB)        \
  X(AddImm) X(MulImm) X(AndImm) X(OrImm) X(XorImm)                                               \
  X(AddToLocal) X(AddToGlobal) X(SubFromLocal) X(SubFromGlobal) X(AppendToLocal) X(AppendToGlobal) \
  X(Shl) X(Shr) X(AbsI) X(OddI)                                                                 \
  X(EqI) X(NeI) X(LtI) X(LeI) X(GtI) X(GeI)                                                     \
  X(AddF) X(SubF) X(MulF) X(DivF) X(NegF) X(AbsF) X(IntToFloat) X(IntToFloatUnder)              \
  X(EqF) X(NeF) X(LtF) X(LeF) X(GtF) X(GeF)                                                     \
  X(Concat) X(CharToString) X(CharToStringUnder) X(StringChar) X(SetStringChar)                 \
  X(EqS) X(NeS) X(LtS) X(LeS) X(GtS) X(GeS)                                                     \
  X(Jump) X(JumpIfFalse) X(JumpIfTrue) X(JumpFalseElsePop) X(JumpTrueElsePop)                   \
  X(JumpUnlessEqI) X(JumpUnlessNeI) X(JumpUnlessLtI) X(JumpUnlessLeI) X(JumpUnlessGtI)          \
  X(JumpUnlessGeI) X(NextUpLocal) X(NextUpGlobal) X(NextDownLocal) X(NextDownGlobal)             \
  X(Call) X(CallHost) X(Return)                                                                 \
  X(ArrayLength) X(SetArrayLength) X(StringLength) X(SetStringLength)

enum class Op : std::uint8_t {
#define TORMIX_SCRIPT_OPCODE_ENUM(name) name,
  TORMIX_SCRIPT_OPCODES(TORMIX_SCRIPT_OPCODE_ENUM)
#undef TORMIX_SCRIPT_OPCODE_ENUM
      Count
};

const char* OpName(Op op);
bool IsJump(Op op);  // an instruction whose `a` is a place in the code

struct Instruction {
  Op op;
  std::int32_t a = 0;
  std::int64_t b = 0;
};

inline std::int64_t ForOperands(std::int32_t limitSlot, std::int32_t body) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(limitSlot)) << 32) | static_cast<std::uint32_t>(body));
}
inline std::int32_t ForLimit(std::int64_t b) { return static_cast<std::int32_t>(static_cast<std::uint64_t>(b) >> 32); }
inline std::int32_t ForBody(std::int64_t b) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(b))); }

// The bounds of a static array dimension, for IndexStatic.
struct ArrayBounds {
  std::int64_t low = 0;
  std::int64_t count = 0;
  std::int32_t elementCells = 1;
};

// A routine of the script. The frame is [result][parameters][locals]: a caller pushes the
// zeroed result cells and the arguments, the routine adds its locals.
struct RoutineCode {
  std::string name;
  std::int32_t entry = 0;
  std::int32_t resultCells = 0;
  std::int32_t paramCells = 0;
  std::int32_t localCells = 0;
};

// A routine the script calls outside itself (a host function or the library), found by its
// upper-case name at load time; the pattern is the call's shape (see CallPattern).
struct ImportCode {
  std::string name;
  std::string pattern;
};

struct CompiledScript {
  std::vector<Instruction> code;
  std::vector<std::int32_t> positions;  // the source character offset of each instruction
  std::vector<long double> floats;
  std::vector<std::string> strings;
  std::vector<ArrayBounds> bounds;
  std::vector<RoutineCode> routines;  // routine 0 is the main program
  std::vector<ImportCode> imports;
  std::int32_t globalCells = 0;

  std::string Serialize() const;
  // False when `data` is not well-formed compiled code: bad opcode, operand out of range.
  bool Deserialize(const std::string& data);
};

}  // namespace tormix::script
