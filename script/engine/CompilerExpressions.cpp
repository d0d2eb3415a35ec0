/*
 * Parses expressions by precedence and emits stack code as it goes, folding constants on the way.
 * Expression handles comparisons, SimpleExpression the additive operators, Term the multiplicative
 * ones and Factor the operands, with Unary, Binary and Comparison doing the type checks. An
 * Operand is either a constant, for which nothing has been emitted yet, or a value whose code
 * already leaves it on the stack. That difference governs the whole file: conversions and
 * operators must know which operands are on the stack and in what order. Materialize turns the
 * first state into the second.
 */
#include <cmath>

#include "script/engine/Compiler.h"

namespace tormix::script {
namespace {

bool IsTextual(const Type* type) { return type->kind == TypeKind::String || type->kind == TypeKind::Char; }

// Integers of all widths form one family. Other ordinals must be of the same kind and share the
// type that Ordinal() gives, so two different enumerations do not mix.
bool SameOrdinalFamily(const Type* a, const Type* b) {
  if (!a->IsOrdinal() || !b->IsOrdinal() || a->kind != b->kind) return false;
  return a->kind == TypeKind::Integer || a->Ordinal() == b->Ordinal();
}

}  // namespace

// ---- operands -----------------------------------------------------------------------------

void Compiler::Materialize(Operand& operand) {
  if (!operand.constant) return;
  PushConstant(operand.value);
  operand.constant = false;
}

// Puts both operands of a binary operator on the stack, the left one below.
void Compiler::MaterializeUnder(Operand& left, Operand& right) {
  // The code of the right side has already run, so a constant left side can only be pushed above
  // it and then swapped. For `10 - x` the stack goes from x to x, 10 and then to 10, x.
  if (left.constant && !right.constant) {
    Materialize(left);
    Emit(Op::Swap);
    return;
  }
  Materialize(left);
  Materialize(right);
}

// Converts an operand to `target` (Extended or String) where it stands: a constant in place,
// a value on top of the stack, or (under) the left value below the right one.
void Compiler::Coerce(Operand& operand, const Type* target, bool under) {
  // The caller must have checked the types: apart from a target of Extended, the only conversion
  // made is from Char to String.
  if (operand.type->kind == target->kind) return;
  if (operand.constant) {
    if (target->kind == TypeKind::Extended) operand.value.f = static_cast<long double>(operand.value.i);
    if (target->kind == TypeKind::String) operand.value.s = std::string(1, static_cast<char>(operand.value.i));
    operand.value.type = target;
  } else if (target->kind == TypeKind::Extended) {
    Emit(under ? Op::IntToFloatUnder : Op::IntToFloat);
  } else {
    Emit(under ? Op::CharToStringUnder : Op::CharToString);
  }
  operand.type = target;
}

void Compiler::CoercePair(Operand& left, Operand& right, const Type* target) {
  // The left value lies under the right one only if the right one is on the stack. In `n + x` with
  // an integer n it is converted underneath, while in `n + 1.5` the constant has not been pushed,
  // so n is on top.
  Coerce(left, target, !right.constant);
  Coerce(right, target, false);
}

// Integers are assignable to each other whatever their width; fitting the value is left to Convert
// for constants and to NarrowFor. A Char may become a String and an integer an Extended, but
// neither works the other way.
bool Compiler::Assignable(const Type* source, const Type* target) const {
  switch (target->kind) {
    case TypeKind::Integer: return source->kind == TypeKind::Integer;
    case TypeKind::Extended: return source->IsNumeric();
    case TypeKind::String: return IsTextual(source);
    case TypeKind::Char:
    case TypeKind::Boolean:
    case TypeKind::Enum: return SameOrdinalFamily(source, target);
    default: return SameType(source, target);
  }
}

// The value of an assignment or an argument: checked, converted and on the stack.
void Compiler::Convert(Operand& operand, const Type* target, std::int32_t position) {
  if (operand.type->kind == TypeKind::Void) Fail(position, "Procedure call used as a value");
  if (!Assignable(operand.type, target)) {
    Fail(position, "Incompatible types: got '" + TypeText(operand.type) + "' expected '" + TypeText(target) + "'");
  }
  // Constants are fitted to the target here, at no cost when run: -1 for an unsigned 32-bit target
  // becomes 4294967295. A value already on the stack is not narrowed by this method.
  if (operand.constant && target->kind == TypeKind::Integer) {
    operand.value.i = Wrap(operand.value.i, target->intKind);
    operand.type = target;
  }
  if (target->kind == TypeKind::Extended || target->kind == TypeKind::String) Coerce(operand, target, false);
  Materialize(operand);
}

// Emits a Narrow only if the source can hold values outside the target. A source ranging over 0 to
// 100 needs none for a 32-bit target, while an Int64 does. A non-integer source for a narrow
// integer target always gets one.
void Compiler::NarrowFor(const Type* source, const Type* target) {
  if (target->kind != TypeKind::Integer || target->intKind == IntKind::S64) return;
  if (source->kind == TypeKind::Integer && source->low >= KindLow(target->intKind) && source->high <= KindHigh(target->intKind)) return;
  Emit(Op::Narrow, static_cast<std::int32_t>(target->intKind));
}

// Both operands on the stack and the operation; a constant right operand rides in the
// instruction instead.
void Compiler::IntegerOperation(Op op, Operand& left, Operand& right) {
  if (right.constant && !left.constant) {
    switch (op) {
      case Op::AddI: Emit(Op::AddImm, 0, right.value.i); return;
      // There is no immediate subtraction, so `x - 5` becomes the addition of -5. WrapSub leaves
      // the lowest Int64 as it is, and adding that gives the same 64 bits as subtracting it.
      case Op::SubI: Emit(Op::AddImm, 0, WrapSub(0, right.value.i)); return;
      case Op::MulI: Emit(Op::MulImm, 0, right.value.i); return;
      case Op::AndI: Emit(Op::AndImm, 0, right.value.i); return;
      case Op::OrI: Emit(Op::OrImm, 0, right.value.i); return;
      case Op::XorI: Emit(Op::XorImm, 0, right.value.i); return;
      default: break;
    }
  }
  // Also the way for a constant left side, which is pushed and swapped into place.
  MaterializeUnder(left, right);
  Emit(op);
}

// ---- grammar ------------------------------------------------------------------------------

Compiler::Operand Compiler::ConstantExpression() {
  // Kept so that the error points at the start of the expression, not at the token after it.
  const std::int32_t position = token_.position;
  Operand value = Expression();
  if (!value.constant) Fail(position, "Constant expression expected");
  return value;
}

Compiler::Operand Compiler::Expression() {
  // Brackets recurse through Expression and unary operators through Factor, so each holds a
  // Nesting for the length of its call.
  const Nesting nesting(*this, token_.position);
  // Relational operators chain from the left, as in Free Pascal, so that `i > 0 and i < 5`
  // compares a Boolean with a number and is refused as such.
  Operand left = SimpleExpression();
  for (;;) {
    switch (token_.kind) {
      case Tok::Equal:
      case Tok::NotEqual:
      case Tok::Less:
      case Tok::LessEqual:
      case Tok::Greater:
      case Tok::GreaterEqual: {
        const Tok op = token_.kind;
        const std::int32_t position = token_.position;
        Advance();
        Operand right = SimpleExpression();
        left = Comparison(op, std::move(left), std::move(right), position);
        break;
      }
      default: return left;
    }
  }
}

Compiler::Operand Compiler::SimpleExpression() {
  const std::int32_t leftStart = Here();
  Operand left = Term();
  // True when the left term took exactly one instruction. A constant emits nothing and so does not
  // count.
  const bool oneLoad = Here() == leftStart + 1;
  for (bool first = true;; first = false) {
    const Tok op = token_.kind;
    if (op != Tok::Plus && op != Tok::Minus && op != Tok::Or && op != Tok::Xor) return left;
    const std::int32_t position = token_.position;
    Advance();
    // Cleared at each operator and set again only for a first plus or minus whose left side was
    // one instruction. It then holds the index of that instruction and of the last one emitted. In
    // `a + b - c` the plus sets it and the minus clears it.
    sum_ = {};
    if (op == Tok::Or && left.type->kind == TypeKind::Boolean && !left.constant) {
      // Short-circuit: the right side runs only when the left one is false.
      const std::int32_t skip = Emit(Op::JumpTrueElsePop);
      Operand right = Term();
      if (right.type->kind != TypeKind::Boolean) {
        Fail(position, "Incompatible types: 'Boolean' and '" + TypeText(right.type) + "'");
      }
      Materialize(right);
      PatchTo(skip, Here());
      continue;
    }
    left = Binary(op, std::move(left), Term(), position);
    if (first && oneLoad && (op == Tok::Plus || op == Tok::Minus)) sum_ = {leftStart, Here() - 1};
  }
}

Compiler::Operand Compiler::Term() {
  Operand left = Factor();
  for (;;) {
    const Tok op = token_.kind;
    if (op != Tok::Star && op != Tok::Slash && op != Tok::Div && op != Tok::Mod && op != Tok::And && op != Tok::Shl &&
        op != Tok::Shr) {
      return left;
    }
    const std::int32_t position = token_.position;
    Advance();
    // The mirror image of `or` in SimpleExpression: a false left side is kept as the result and
    // the right side is skipped.
    if (op == Tok::And && left.type->kind == TypeKind::Boolean && !left.constant) {
      const std::int32_t skip = Emit(Op::JumpFalseElsePop);
      Operand right = Factor();
      if (right.type->kind != TypeKind::Boolean) {
        Fail(position, "Incompatible types: 'Boolean' and '" + TypeText(right.type) + "'");
      }
      Materialize(right);
      PatchTo(skip, Here());
      continue;
    }
    left = Binary(op, std::move(left), Factor(), position);
  }
}

// Literals fill in result and share the Advance at the end. The other cases return by themselves,
// having already moved past their tokens.
Compiler::Operand Compiler::Factor() {
  const std::int32_t position = token_.position;
  const Nesting nesting(*this, position);
  Operand result;
  result.constant = true;
  switch (token_.kind) {
    case Tok::Integer:
      // Typed by size: 2147483647 is a Longint and 2147483648 an Int64.
      result.type = token_.integer >= INT32_MIN && token_.integer <= INT32_MAX ? types_.longint : types_.int64;
      result.value.i = token_.integer;
      break;
    case Tok::Real:
      result.type = types_.extended;
      result.value.f = token_.real;
      break;
    case Tok::String:
      // A literal of one character is a Char, and Coerce makes it a String where one is needed.
      // The empty literal and longer ones are Strings from the start.
      if (token_.text.size() == 1) {
        result.type = types_.character;
        // Going through unsigned char keeps codes above 127 positive: the byte 0xE9 gives 233, not
        // -23.
        result.value.i = static_cast<unsigned char>(token_.text[0]);
      } else {
        result.type = types_.string;
        result.value.s = token_.text;
      }
      break;
    case Tok::LParen: {
      Advance();
      Operand inner = Expression();
      Expect(Tok::RParen);
      return inner;
    }
    case Tok::Not:
    case Tok::Minus:
    case Tok::Plus: {
      const Tok op = token_.kind;
      Advance();
      // The operand is a Factor, so unary operators bind tighter than all binary ones: `-a * b`
      // negates a first, and `not a = b` compares `not a` with b.
      return Unary(op, Factor(), position);
    }
    case Tok::Identifier: return IdentifierFactor();
    default: Unexpected("Expression");
  }
  result.value.type = result.type;
  Advance();
  return result;
}

// The lookup uses the token's text, while messages show the name as it was spelt. A constant comes
// back as a constant operand, so expressions built on it still fold.
Compiler::Operand Compiler::IdentifierFactor() {
  const std::int32_t position = token_.position;
  const std::string spelling = token_.spelling;
  Symbol* symbol = scopes_.Find(token_.text);
  if (!symbol) Fail(position, "Unknown identifier '" + spelling + "'");
  Advance();
  switch (symbol->kind) {
    case SymbolKind::Constant: {
      Operand constant;
      constant.type = symbol->type;
      constant.constant = true;
      constant.value = symbol->value;
      return constant;
    }
    case SymbolKind::Variable: {
      const Place place = DesignatorFrom(*symbol, position);
      // Set after the designator, since compiling an index expression may have moved the position
      // elsewhere.
      sourcePosition_ = position;
      Load(place);
      Operand value;
      value.type = place.type;
      return value;
    }
    case SymbolKind::Routine: return Call(*symbol, position, false);
    case SymbolKind::Intrinsic: return CallIntrinsic(*symbol, position, false);
    case SymbolKind::TypeName: {
      // A cast between ordinal types, or of an integer to Extended.
      const Type* target = symbol->type;
      Expect(Tok::LParen);
      Operand value = Expression();
      Expect(Tok::RParen);
      // Any ordinal type converts to any other, such as an enumeration to an integer, but an
      // Extended cannot be cast to an ordinal.
      const bool ordinal = target->IsOrdinal() && value.type->IsOrdinal();
      const bool toFloat = target->kind == TypeKind::Extended && value.type->IsNumeric();
      if (!ordinal && !toFloat) Fail(position, "Illegal type conversion: '" + TypeText(value.type) + "' to '" + TypeText(target) + "'");
      if (toFloat) {
        // Convert also pushes the value, so even a constant is on the stack after this cast.
        Convert(value, target, position);
        return value;
      }
      if (value.constant) {
        // The value is cut to the width of the target, when compiled for a constant and by Narrow
        // otherwise. A 64-bit target needs no instruction.
        value.value.i = Wrap(value.value.i, target->intKind);
        value.value.type = target;
      } else if (target->intKind != IntKind::S64) {
        Emit(Op::Narrow, static_cast<std::int32_t>(target->intKind));
      }
      value.type = target;
      return value;
    }
  }
  Fail(position, "Illegal expression");
}

// ---- operators ----------------------------------------------------------------------------

Compiler::Operand Compiler::Unary(Tok op, Operand operand, std::int32_t position) {
  sourcePosition_ = position;
  const TypeKind kind = operand.type->kind;
  if (op == Tok::Plus) {
    if (!operand.type->IsNumeric()) Fail(position, "Operator not applicable to '" + TypeText(operand.type) + "'");
    return operand;
  }
  if (op == Tok::Minus) {
    if (kind == TypeKind::Integer) {
      if (operand.constant) {
        // WrapSub avoids signed overflow in the compiler itself: the negative of the lowest Int64
        // is that same number.
        operand.value.i = WrapSub(0, operand.value.i);
      } else {
        Emit(Op::NegI);
      }
      // The result is always Int64, so negating -2147483648 gives 2147483648 without wrapping.
      operand.type = types_.int64;
    } else if (kind == TypeKind::Extended) {
      if (operand.constant) {
        operand.value.f = -operand.value.f;
      } else {
        Emit(Op::NegF);
      }
    } else {
      Fail(position, "Operator not applicable to '" + TypeText(operand.type) + "'");
    }
    operand.value.type = operand.type;
    return operand;
  }
  // not: logical on Boolean, bitwise on integers in the operand's own width.
  if (kind == TypeKind::Boolean) {
    if (operand.constant) {
      operand.value.i = operand.value.i ? 0 : 1;
    } else {
      Emit(Op::NotB);
    }
    operand.type = types_.boolean;
  } else if (kind == TypeKind::Integer) {
    const IntKind width = operand.type->intKind;
    if (operand.constant) {
      operand.value.i = Wrap(~operand.value.i, width);
    } else {
      Emit(Op::NotI);
      // NotI flips all 64 bits. A signed value stays within its width, as 5 becomes -6, but an
      // unsigned one gets its high bits set and must be cut back: 5 in 32 bits becomes 4294967290.
      if (!KindSigned(width)) Emit(Op::Narrow, static_cast<std::int32_t>(width));
    }
    operand.type = types_.IntegerType(width);
  } else {
    Fail(position, "Operator not applicable to '" + TypeText(operand.type) + "'");
  }
  operand.value.type = operand.type;
  return operand;
}

// Takes operands whose code, if any, has already been emitted, left before right. Two constants
// are folded and emit nothing; otherwise conversions come first, then any constant is pushed, then
// the operator follows.
Compiler::Operand Compiler::Binary(Tok op, Operand left, Operand right, std::int32_t position) {
  sourcePosition_ = position;
  // The original types are kept here because CoercePair overwrites those in the operands.
  const Type* lt = left.type;
  const Type* rt = right.type;
  auto mismatch = [&]() {
    Fail(position, "Incompatible types: '" + TypeText(lt) + "' and '" + TypeText(rt) + "'");
  };
  if (lt->kind == TypeKind::Void || rt->kind == TypeKind::Void) Fail(position, "Procedure call used as a value");
  const bool constant = left.constant && right.constant;
  Operand result;
  result.constant = constant;
  const bool integers = lt->kind == TypeKind::Integer && rt->kind == TypeKind::Integer;

  // String concatenation.
  if (op == Tok::Plus && IsTextual(lt) && IsTextual(rt)) {
    CoercePair(left, right, types_.string);
    result.type = types_.string;
    if (constant) {
      result.value.s = left.value.s + right.value.s;
    } else {
      MaterializeUnder(left, right);
      Emit(Op::Concat);
    }
    result.value.type = result.type;
    return result;
  }

  // Arithmetic on numbers: integers stay 64-bit integers, anything with an Extended (and
  // every '/') is done in Extended.
  if (op == Tok::Plus || op == Tok::Minus || op == Tok::Star || op == Tok::Slash) {
    if (!lt->IsNumeric() || !rt->IsNumeric()) mismatch();
    if (integers && op != Tok::Slash) {
      // Sums of narrow integers do not wrap at their own width: 2147483647 + 1 is 2147483648.
      result.type = types_.int64;
      if (constant) {
        result.value.i = op == Tok::Plus    ? WrapAdd(left.value.i, right.value.i)
                         : op == Tok::Minus ? WrapSub(left.value.i, right.value.i)
                                            : WrapMul(left.value.i, right.value.i);
      } else {
        IntegerOperation(op == Tok::Plus ? Op::AddI : op == Tok::Minus ? Op::SubI : Op::MulI, left, right);
      }
    } else {
      // Must precede the folding below, which reads the f member: for `7 / 2` it is filled with 7
      // and 2, giving 3.5.
      CoercePair(left, right, types_.extended);
      result.type = types_.extended;
      if (constant) {
        const long double a = left.value.f;
        const long double b = right.value.f;
        if (op == Tok::Slash && b == 0) Fail(position, "Division by zero");
        result.value.f = op == Tok::Plus ? a + b : op == Tok::Minus ? a - b : op == Tok::Star ? a * b : a / b;
        // Catches results too large for the type, so that no infinity is stored as a constant.
        if (!std::isfinite(result.value.f)) Fail(position, "Floating point overflow in constant expression");
      } else {
        MaterializeUnder(left, right);
        Emit(op == Tok::Plus ? Op::AddF : op == Tok::Minus ? Op::SubF : op == Tok::Star ? Op::MulF : Op::DivF);
      }
    }
    result.value.type = result.type;
    return result;
  }

  if (op == Tok::Div || op == Tok::Mod) {
    if (!integers) mismatch();
    result.type = types_.int64;
    if (constant) {
      if (right.value.i == 0) Fail(position, "Division by zero");
      const std::int64_t a = left.value.i;
      const std::int64_t b = right.value.i;
      // Dividing the lowest Int64 by -1 overflows in C++, so this divisor is handled apart: the
      // quotient is the wrapped negative and the remainder is 0. Other quotients round toward
      // zero, so -7 div 2 is -3 and -7 mod 2 is -1.
      if (b == -1) {
        result.value.i = op == Tok::Div ? WrapSub(0, a) : 0;
      } else {
        result.value.i = op == Tok::Div ? a / b : a % b;
      }
    } else {
      MaterializeUnder(left, right);
      Emit(op == Tok::Div ? Op::DivI : Op::ModI);
    }
    result.value.type = result.type;
    return result;
  }

  if (op == Tok::And || op == Tok::Or || op == Tok::Xor) {
    if (lt->kind == TypeKind::Boolean && rt->kind == TypeKind::Boolean) {
      // Reached for xor, and for and/or with a constant left side.
      result.type = types_.boolean;
      if (constant) {
        // Booleans held as 0 and 1 let the bitwise operators serve as the logical ones.
        result.value.i = op == Tok::And ? (left.value.i & right.value.i)
                         : op == Tok::Or ? (left.value.i | right.value.i)
                                         : (left.value.i ^ right.value.i);
      } else {
        MaterializeUnder(left, right);
        Emit(op == Tok::And ? Op::AndI : op == Tok::Or ? Op::OrI : Op::XorI);
      }
      result.value.type = result.type;
      return result;
    }
    if (!integers) mismatch();
    // Both unsigned: the wider of the two; a signed 32-bit mix: Longint; else Int64.
    const IntKind a = lt->intKind;
    const IntKind b = rt->intKind;
    // Two unsigned types of 16 and 32 bits give 32 bits unsigned. Longint with Cardinal gives
    // Int64, since no 32-bit type holds both ranges.
    IntKind width = IntKind::S64;
    if (a != IntKind::S64 && b != IntKind::S64) {
      if (!KindSigned(a) && !KindSigned(b)) {
        width = KindBits(a) >= KindBits(b) ? a : b;
      } else if (a != IntKind::U32 && b != IntKind::U32) {
        width = IntKind::S32;
      }
    }
    result.type = types_.IntegerType(width);
    if (constant) {
      result.value.i = op == Tok::And ? (left.value.i & right.value.i)
                       : op == Tok::Or ? (left.value.i | right.value.i)
                                       : (left.value.i ^ right.value.i);
      // With the value known, its size decides the type rather than the widths of the operands.
      result.type = result.value.i >= INT32_MIN && result.value.i <= INT32_MAX ? types_.longint : types_.int64;
    } else {
      // No Narrow is needed afterwards: these operators cannot take operands that fit the chosen
      // width outside it.
      IntegerOperation(op == Tok::And ? Op::AndI : op == Tok::Or ? Op::OrI : Op::XorI, left, right);
    }
    result.value.type = result.type;
    return result;
  }

  if (op == Tok::Shl || op == Tok::Shr) {
    if (!integers) mismatch();
    if (constant) {
      // Folded in 64 bits, as Free Pascal folds constants.
      const auto count = static_cast<unsigned>(right.value.i & 63);
      const auto value = static_cast<std::uint64_t>(left.value.i);
      result.value.i = static_cast<std::int64_t>(op == Tok::Shl ? value << count : value >> count);
      result.type = result.value.i >= INT32_MIN && result.value.i <= INT32_MAX ? types_.longint : types_.int64;
      result.value.type = result.type;
      return result;
    }
    // A 32-bit or narrower left side shifts in 32 bits, the count taken modulo 32, and the
    // result is Longint when the left side was signed, Cardinal when not. A constant left
    // side has its literal's type, and a literal beyond Longint that fits 32 bits is Cardinal.
    IntKind width = lt->intKind;
    if (left.constant && width == IntKind::S64 && left.value.i > INT32_MAX && left.value.i <= UINT32_MAX) width = IntKind::U32;
    const bool wide = width == IntKind::S64;
    MaterializeUnder(left, right);
    Emit(op == Tok::Shl ? Op::Shl : Op::Shr, wide ? 64 : 32);
    IntKind resultKind = IntKind::S64;
    if (!wide) {
      resultKind = KindSigned(width) ? IntKind::S32 : IntKind::U32;
      // Brings the shifted bits back into the range of the result type: a Longint of 1 shifted
      // left by 31 becomes -2147483648, while a Cardinal gives 2147483648.
      Emit(Op::Narrow, static_cast<std::int32_t>(resultKind));
    }
    result.type = types_.IntegerType(resultKind);
    result.value.type = result.type;
    return result;
  }
  Fail(position, "Operator not applicable");
}

Compiler::Operand Compiler::Comparison(Tok op, Operand left, Operand right, std::int32_t position) {
  sourcePosition_ = position;
  const Type* lt = left.type;
  const Type* rt = right.type;
  Operand result;
  result.type = types_.boolean;
  result.constant = left.constant && right.constant;
  // Numbers the operators in the order =, <>, <, <=, >, >=. The comparison opcodes of each group
  // must stand in the same order after EqI, EqF and EqS, because the number is added to the base
  // below: `<=` on Extended is EqF + 3. The cases in decide follow it too.
  const int which = op == Tok::Equal ? 0 : op == Tok::NotEqual ? 1 : op == Tok::Less ? 2 : op == Tok::LessEqual ? 3 : op == Tok::Greater ? 4 : 5;
  auto decide = [&](int order) {
    switch (which) {
      case 0: return order == 0;
      case 1: return order != 0;
      case 2: return order < 0;
      case 3: return order <= 0;
      case 4: return order > 0;
      default: return order >= 0;
    }
  };
  Op base;
  // Integers of different widths are compared as signed 64-bit values, so -1 is less than any
  // Cardinal. This test comes before the numeric one, which would turn two integers into Extended.
  if ((lt->IsOrdinal() && rt->IsOrdinal() && SameOrdinalFamily(lt, rt))) {
    if (result.constant) result.value.i = decide(left.value.i < right.value.i ? -1 : left.value.i > right.value.i ? 1 : 0);
    base = Op::EqI;
  } else if (lt->IsNumeric() && rt->IsNumeric()) {
    // Converted before the folding, which reads the f member of both operands.
    CoercePair(left, right, types_.extended);
    if (result.constant) result.value.i = decide(left.value.f < right.value.f ? -1 : left.value.f > right.value.f ? 1 : 0);
    base = Op::EqF;
  } else if (IsTextual(lt) && IsTextual(rt)) {
    CoercePair(left, right, types_.string);
    // Only the sign of the result of compare matters to decide. The order is by character code, so
    // 'B' comes before 'a'.
    if (result.constant) result.value.i = decide(left.value.s.compare(right.value.s));
    base = Op::EqS;
  } else {
    // Fail must not return, as base has no value on this path.
    Fail(position, "Incompatible types: '" + TypeText(lt) + "' and '" + TypeText(rt) + "'");
  }
  result.value.type = result.type;
  // A folded comparison emits nothing and stays a constant, so it can be used in a constant
  // declaration.
  if (!result.constant) {
    MaterializeUnder(left, right);
    Emit(static_cast<Op>(static_cast<int>(base) + which));
  }
  return result;
}

}  // namespace tormix::script
