/*
 * Compiles calls to script routines, to host routines and to the intrinsics that the compiler
 * expands in place. Code is emitted while the arguments are parsed, so the order of parsing is
 * also the order of values on the run-time stack. An ordinary call reserves its result, pushes the
 * arguments and emits one call instruction; an intrinsic emits a few instructions of its own or
 * folds to a constant. The resulting Operand is either a constant with nothing emitted or a value
 * on the stack, and the statement flag tells whether that value is wanted.
 */
#include "script/engine/Compiler.h"

namespace tormix::script {

Compiler::Operand Compiler::Call(Symbol& symbol, std::int32_t position, bool statement) {
  // Tested first because a routine added by AddDeclaration can also carry an intrinsic mark; it is
  // then expanded here and not imported by this call.
  if (symbol.intrinsic != Intrinsic::None) return CallIntrinsic(symbol, position, statement);
  // The reference is into a vector, so no routine may be added while it is in use.
  Routine& routine = routines_[static_cast<std::size_t>(symbol.routine)];
  Operand result = CallRoutine(routine, position);
  // A function called as a statement leaves its result on the stack, and without the Pop each such
  // call would leave cells behind.
  if (statement && result.type->cells > 0) Emit(Op::Pop, result.type->cells);
  if (!statement && result.type->kind == TypeKind::Void) Fail(position, "Procedure '" + routine.name + "' used as a value");
  return result;
}

Compiler::Operand Compiler::CallRoutine(Routine& routine, std::int32_t position) {
  // The result's room goes under the arguments. Once the call is done only these cells remain,
  // which is what Call counts on when it pops an unused result.
  if (routine.result->cells > 0) Emit(Op::PushZero, routine.result->cells);
  Arguments(routine, position);
  // The index is -1 until the first call. Later calls find the import's index here and add no
  // second entry.
  if (routine.external && routine.index < 0) routine.index = Import(routine);
  // Calls nested in the arguments have moved the position, so it is set back to tag this call with
  // its own place.
  sourcePosition_ = position;
  Emit(routine.external ? Op::CallHost : Op::Call, routine.index);
  Operand result;
  result.type = routine.result;
  return result;
}

void Compiler::Arguments(const Routine& routine, std::int32_t position) {
  std::size_t given = 0;
  const std::string wrongCount = "Wrong number of parameters for '" + routine.name + "'";
  // A bare name and a name with empty parentheses both skip the loop and count as no arguments.
  if (Accept(Tok::LParen) && !Accept(Tok::RParen)) {
    do {
      // Checked before the parameter is looked up, so a surplus argument is reported at its own
      // position. Too few are found only after the list and reported at the call.
      if (given >= routine.params.size()) Fail(token_.position, wrongCount);
      const Param& param = routine.params[given++];
      const std::int32_t argumentPosition = token_.position;
      if (param.mode == ParamMode::Var) {
        VarArgument(param.type);
      } else {
        Operand value = Expression();
        Convert(value, param.type, argumentPosition);
        NarrowFor(value.type, param.type);
      }
    } while (Accept(Tok::Comma));
    Expect(Tok::RParen);
  }
  if (given != routine.params.size()) Fail(position, wrongCount);
}

// A var argument: a variable of exactly the parameter's type (any type when `wanted` is
// null), whose address is pushed.
Compiler::Place Compiler::VarArgument(const Type* wanted) {
  const std::int32_t position = token_.position;
  Symbol* symbol = token_.kind == Tok::Identifier ? scopes_.Find(token_.text) : nullptr;
  if (token_.kind == Tok::Identifier && !symbol) Fail(position, "Unknown identifier '" + token_.spelling + "'");
  if (!symbol || symbol->kind != SymbolKind::Variable) Fail(position, "Variable required");
  // The callee can write through the address, so passing the result variable counts as setting the
  // result.
  if (routine_ && symbol == routine_->resultSymbol) routine_->resultSet = true;
  Advance();
  Place place = DesignatorFrom(*symbol, position);
  // Inc, Dec and the SetLength forms pass null and check the type themselves afterwards.
  if (wanted && !SameType(place.type, wanted)) {
    Fail(position, "Type of var argument must match exactly: got '" + TypeText(place.type) + "' expected '" + TypeText(wanted) + "'");
  }
  AddressOf(place, position);
  return place;
}

void Compiler::Exit(std::int32_t position) {
  if (Accept(Tok::LParen)) {
    // There is no result symbol in a procedure, nor in the main block.
    if (!routine_->resultSymbol) Fail(position, "Exit with a value in a procedure");
    const std::int32_t valuePosition = token_.position;
    Operand value = Expression();
    Expect(Tok::RParen);
    const Place result = VariablePlace(*routine_->resultSymbol, position);
    Convert(value, result.type, valuePosition);
    NarrowFor(value.type, result.type);
    Store(result);
    routine_->resultSet = true;
  }
  sourcePosition_ = position;
  // The target is not known here, so the jump is emitted without one and its index is kept in
  // exits.
  routine_->exits.push_back(Emit(Op::Jump));
}

// The argument of High, Low, Length and the like: a type name or an expression, whose type
// is what counts. A variable is not loaded; `place` says where it is when it is one.
const Type* Compiler::TypeOfArgument(Place* place, bool& isType) {
  isType = false;
  if (token_.kind == Tok::Identifier) {
    Symbol* symbol = scopes_.Find(token_.text);
    if (symbol && symbol->kind == SymbolKind::TypeName) {
      // A type name emits nothing, so the caller has nothing to drop from the stack.
      Advance();
      isType = true;
      return symbol->type;
    }
    if (symbol && symbol->kind == SymbolKind::Variable && place) {
      const std::int32_t position = token_.position;
      // Finding the variable may leave an address, or an address and an index, on the stack. The
      // caller must use or pop them according to the place's kind.
      Advance();
      *place = DesignatorFrom(*symbol, position);
      return place->type;
    }
  }
  Operand value = Expression();
  if (!value.constant) {
    // Only the type is wanted: the value goes.
    if (value.type->cells > 0) Emit(Op::Pop, value.type->cells);
  }
  return value.type;
}

// Each case parses its own arguments. Statement intrinsics return an Operand whose type is null,
// which is why Call hands the result on without looking at its type.
Compiler::Operand Compiler::CallIntrinsic(Symbol& symbol, std::int32_t position, bool statement) {
  const Intrinsic which = symbol.intrinsic;
  const std::string name = symbol.spelling;
  sourcePosition_ = position;
  Operand result;
  auto needStatement = [&]() {
    if (!statement) Fail(position, "'" + name + "' used as a value");
  };
  auto needValue = [&]() {
    if (statement) Fail(position, "Illegal statement: the value of '" + name + "' is not used");
  };
  // Returns either a constant or a value already on top of the stack, so each case below folds the
  // one or emits an operation for the other.
  auto ordinalArgument = [&]() {
    Expect(Tok::LParen);
    const std::int32_t argumentPosition = token_.position;
    Operand value = Expression();
    Expect(Tok::RParen);
    if (!value.type->IsOrdinal()) Fail(argumentPosition, "Ordinal expression expected");
    return value;
  };
  switch (which) {
    case Intrinsic::Break:
    case Intrinsic::Continue:
      needStatement();
      if (loops_.empty()) Fail(position, "'" + name + "' not allowed outside a loop");
      (which == Intrinsic::Break ? loops_.back().breaks : loops_.back().continues).push_back(Emit(Op::Jump));
      return result;
    case Intrinsic::Exit:
      needStatement();
      Exit(position);
      return result;
    case Intrinsic::Ord:
    case Intrinsic::Odd:
    case Intrinsic::Succ:
    case Intrinsic::Pred: {
      needValue();
      Operand value = ordinalArgument();
      if (which == Intrinsic::Ord) {
        // An ordinal is already held as an integer, so only the type changes and no code is
        // needed.
        value.type = value.type->kind == TypeKind::Integer ? value.type : types_.longint;
      } else if (which == Intrinsic::Odd) {
        if (value.type->kind != TypeKind::Integer) Fail(position, "Integer expression expected");
        if (value.constant) {
          // The lowest bit is also right for negative numbers: -3 gives 1.
          value.value.i = value.value.i & 1;
        } else {
          Emit(Op::OddI);
        }
        value.type = types_.boolean;
      } else {
        const std::int64_t step = which == Intrinsic::Succ ? 1 : -1;
        // Integers widen to 64 bits, so Succ of a constant 255 is 256 whatever small type it had.
        // Other ordinals keep their type.
        const Type* type = value.type->kind == TypeKind::Integer ? types_.int64 : value.type;
        if (value.constant) {
          value.value.i += step;
        } else {
          Emit(Op::PushInt, 0, step);
          Emit(Op::AddI);
        }
        value.type = type;
      }
      // PushConstant picks its instruction by the constant's own type, so this must follow the
      // operand's type.
      value.value.type = value.type;
      return value;
    }
    case Intrinsic::Chr: {
      needValue();
      Operand value = ordinalArgument();
      if (value.type->kind != TypeKind::Integer) Fail(position, "Integer expression expected");
      if (value.constant) {
        value.value.i = Wrap(value.value.i, IntKind::U8);
      } else {
        Emit(Op::Narrow, static_cast<std::int32_t>(IntKind::U8));
      }
      value.type = types_.character;
      value.value.type = value.type;
      return value;
    }
    case Intrinsic::Inc:
    case Intrinsic::Dec: {
      needStatement();
      Expect(Tok::LParen);
      const std::int32_t argumentPosition = token_.position;
      Place place = VarArgument(nullptr);
      if (!place.type->IsOrdinal()) Fail(argumentPosition, "Ordinal variable expected");
      // StoreRef needs the address again after LoadRef has used it. For Inc(x, 3) with x = 5 the
      // stack goes: address; address, address; address, 5; address, 5, 3; address, 8; empty. The
      // old value is loaded before the step is evaluated.
      Emit(Op::Dup);
      Emit(Op::LoadRef);
      if (Accept(Tok::Comma)) {
        const std::int32_t stepPosition = token_.position;
        Operand step = Expression();
        if (step.type->kind != TypeKind::Integer) Fail(stepPosition, "Integer expression expected");
        Materialize(step);
      } else {
        Emit(Op::PushInt, 0, 1);
      }
      Expect(Tok::RParen);
      sourcePosition_ = position;
      Emit(which == Intrinsic::Inc ? Op::AddI : Op::SubI);
      // Sums are made in 64 bits, so a smaller type is cut back to its own kind before the store.
      if (place.type->intKind != IntKind::S64) Emit(Op::Narrow, static_cast<std::int32_t>(place.type->intKind));
      Emit(Op::StoreRef);
      return result;
    }
    case Intrinsic::High:
    case Intrinsic::Low: {
      needValue();
      Expect(Tok::LParen);
      const std::int32_t argumentPosition = token_.position;
      Place place;
      place.kind = Place::Kind::Local;
      // Stays null unless TypeOfArgument finds a variable, which is how the two cases are told
      // apart below.
      place.type = nullptr;
      bool isType = false;
      const Type* type = TypeOfArgument(&place, isType);
      Expect(Tok::RParen);
      const bool variable = place.type != nullptr;
      if (type->kind == TypeKind::DynamicArray) {
        if (!variable) Fail(argumentPosition, "Variable required");
        result.type = types_.int64;
        if (which == Intrinsic::Low) {
          // Low does not read the array, so an address left on the stack has to go.
          if (place.kind == Place::Kind::Ref) Emit(Op::Pop, 1);
          result.constant = true;
          result.value.type = result.type;
          return result;
        }
        // The highest index is the length less one: 3 for four elements, -1 for an empty array.
        Load(place);
        Emit(Op::ArrayLength);
        Emit(Op::PushInt, 0, 1);
        Emit(Op::SubI);
        return result;
      }
      if (variable && place.kind == Place::Kind::Ref) Emit(Op::Pop, 1);
      // A character of a string is two stack values, the string's address and the index. The
      // bounds come from the type alone, so neither is needed.
      if (variable && place.kind == Place::Kind::StringChar) Emit(Op::Pop, 2);
      // The bounds of a static array are those of its index type: for array[3..7], Low is 3 and
      // High is 7.
      if (type->kind == TypeKind::StaticArray) type = type->index;
      if (!type->IsOrdinal()) Fail(argumentPosition, "Ordinal type or array expected");
      result.constant = true;
      // An unnamed integer subrange is replaced by the plain integer type of its kind, so the
      // result does not carry the subrange's bounds.
      result.type = type->kind == TypeKind::Integer && type->name.empty() ? types_.IntegerType(type->intKind) : type;
      result.value.type = result.type;
      result.value.i = which == Intrinsic::High ? type->high : type->low;
      return result;
    }
    case Intrinsic::Length:
    case Intrinsic::GetArrayLength: {
      needValue();
      Expect(Tok::LParen);
      const std::int32_t argumentPosition = token_.position;
      Operand value = Expression();
      Expect(Tok::RParen);
      result.type = types_.longint;
      if (value.type->kind == TypeKind::DynamicArray) {
        Emit(Op::ArrayLength);
      } else if (which == Intrinsic::Length && value.type->kind == TypeKind::Char) {
        // A character has length 1 whatever its value, so the value is dropped and the answer is a
        // constant.
        if (!value.constant) Emit(Op::Pop, 1);
        result.constant = true;
        result.value.type = result.type;
        result.value.i = 1;
      } else if (which == Intrinsic::Length && value.type->kind == TypeKind::String) {
        if (value.constant) {
          result.constant = true;
          result.value.type = result.type;
          result.value.i = static_cast<std::int64_t>(value.value.s.size());
        } else {
          Emit(Op::StringLength);
        }
      } else {
        Fail(argumentPosition, "Incompatible types: got '" + TypeText(value.type) + "' expected a string or a dynamic array");
      }
      return result;
    }
    case Intrinsic::SetLength:
    case Intrinsic::SetArrayLength: {
      needStatement();
      Expect(Tok::LParen);
      const std::int32_t argumentPosition = token_.position;
      Place place = VarArgument(nullptr);
      const bool array = place.type->kind == TypeKind::DynamicArray;
      // SetLength takes strings and dynamic arrays, SetArrayLength dynamic arrays only.
      if (!array && !(which == Intrinsic::SetLength && place.type->kind == TypeKind::String)) {
        Fail(argumentPosition, "Incompatible types: got '" + TypeText(place.type) + "' expected a string or a dynamic array");
      }
      Expect(Tok::Comma);
      const std::int32_t lengthPosition = token_.position;
      Operand length = Expression();
      if (length.type->kind != TypeKind::Integer) Fail(lengthPosition, "Integer expression expected");
      Materialize(length);
      Expect(Tok::RParen);
      sourcePosition_ = position;
      if (array) {
        // An array stores its elements as a flat run of cells, so the instruction needs the cells
        // per element: 4 elements of 3 cells take 12.
        Emit(Op::SetArrayLength, place.type->element->cells);
      } else {
        Emit(Op::SetStringLength);
      }
      return result;
    }
    case Intrinsic::Abs: {
      needValue();
      Expect(Tok::LParen);
      const std::int32_t argumentPosition = token_.position;
      Operand value = Expression();
      Expect(Tok::RParen);
      if (value.type->kind == TypeKind::Integer) {
        // Abs keeps an integer an integer, whatever the declaration says.
        if (value.constant) {
          // Negated as unsigned because negating the smallest 64-bit integer overflows, which is
          // undefined for signed values. That one value comes out unchanged, while -5 gives 5.
          value.value.i = value.value.i < 0 ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(value.value.i)) : value.value.i;
        } else {
          Emit(Op::AbsI);
        }
        value.type = types_.int64;
      } else if (value.type->kind == TypeKind::Extended) {
        if (value.constant) {
          value.value.f = value.value.f < 0 ? -value.value.f : value.value.f;
        } else {
          Emit(Op::AbsF);
        }
      } else {
        Fail(argumentPosition, "Incompatible types: got '" + TypeText(value.type) + "' expected 'Extended'");
      }
      value.value.type = value.type;
      return value;
    }
    case Intrinsic::None: break;
  }
  // Call does not send None here. Fail does not return, so the function needs no result after it.
  Fail(position, "Illegal expression");
}

}  // namespace tormix::script
