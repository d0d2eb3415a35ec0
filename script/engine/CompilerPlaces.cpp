/*
 * Turns a variable with its selectors into a Place, a compile-time record of where a value lives,
 * and emits the code that reads, writes or addresses it. A place begins as a local or global slot,
 * or as a Ref whose address is already on the stack. Selectors folds record offsets and constant
 * indexes into the slot and goes over to Ref once an index must be computed at run time. Load and
 * Store then pick the instruction by kind, cell count and ordinal type, and rely on what the
 * selectors left on the stack.
 */
#include "script/engine/Compiler.h"

namespace tormix::script {

// A reference symbol's slot holds an address, which is pushed here at once. The call therefore
// belongs at the point in the code where that address has to lie on the stack, below an index or a
// value to be stored.
Compiler::Place Compiler::VariablePlace(Symbol& symbol, std::int32_t position) {
  symbol.used = true;
  Place place;
  place.type = symbol.type;
  place.slot = symbol.slot;
  if (symbol.reference) {
    sourcePosition_ = position;
    Emit(Op::LoadLocal, symbol.slot);
    place.kind = Place::Kind::Ref;
  } else {
    place.kind = symbol.global ? Place::Kind::Global : Place::Kind::Local;
  }
  return place;
}

Compiler::Place Compiler::DesignatorFrom(Symbol& symbol, std::int32_t position) {
  return Selectors(VariablePlace(symbol, position));
}

// A Ref gets no code, as its address is already on the stack. A StringChar must not come here: it
// has an index above the address and would be relabelled as a plain reference.
void Compiler::PlaceToRef(Place& place) {
  if (place.kind == Place::Kind::Local) Emit(Op::AddrLocal, place.slot);
  if (place.kind == Place::Kind::Global) Emit(Op::AddrGlobal, place.slot);
  place.kind = Place::Kind::Ref;
}

// For a record at slot 10 whose field f, at offset 2, is an array[1..5] of one-cell elements,
// r.f[3] becomes slot 10 + 2 + (3 - 1) = 14 with no instruction emitted.
Compiler::Place Compiler::Selectors(Place place) {
  for (;;) {
    const std::int32_t position = token_.position;
    if (place.kind == Place::Kind::StringChar && (token_.kind == Tok::Dot || token_.kind == Tok::LBracket)) {
      Fail(position, "Illegal qualifier");
    }
    if (Accept(Tok::Dot)) {
      if (place.type->kind != TypeKind::Record) Fail(position, "Illegal qualifier");
      const std::string spelling = token_.spelling;
      const std::int32_t namePosition = token_.position;
      const Field* field = place.type->FindField(ExpectIdentifier());
      if (!field) Fail(namePosition, "Unknown record field identifier '" + spelling + "'");
      if (place.kind == Place::Kind::Ref) {
        if (field->offset != 0) Emit(Op::Field, field->offset);
      } else {
        place.slot += field->offset;
      }
      place.type = field->type;
    } else if (Accept(Tok::LBracket)) {
      do Index(place, position);
      while (Accept(Tok::Comma));
      Expect(Tok::RBracket);
    } else {
      return place;
    }
  }
}

// One index of a[i, j] or a[i][j]: a static array's element is found by arithmetic on the
// address (at compile time for a constant index), a dynamic array's through the array
// object, a string's character by an index kept on the stack.
void Compiler::Index(Place& place, std::int32_t position) {
  const Type* type = place.type;
  sourcePosition_ = position;
  if (type->kind == TypeKind::StaticArray) {
    const std::int32_t indexPosition = token_.position;
    Operand index = Expression();
    const Type* indexType = type->index;
    // Integers match whatever their range, while other ordinals must share one base type, so an
    // index of one enumeration is refused for another.
    const bool fits = index.type->IsOrdinal() && index.type->kind == indexType->kind &&
                      (indexType->kind == TypeKind::Integer || index.type->Ordinal() == indexType->Ordinal());
    if (!fits) Fail(indexPosition, "Incompatible types: got '" + TypeText(index.type) + "' expected '" + TypeText(indexType) + "'");
    const std::int32_t elementCells = type->element->cells;
    if (index.constant) {
      // A constant index gets no run-time check, so it is checked here. With low 5, index 7 and
      // elements of 3 cells the offset is (7 - 5) * 3 = 6.
      if (index.value.i < type->low || index.value.i > type->high) Fail(indexPosition, "Index out of range");
      const auto offset = static_cast<std::int32_t>((index.value.i - type->low) * elementCells);
      if (place.kind == Place::Kind::Ref) {
        if (offset != 0) Emit(Op::Field, offset);
      } else {
        place.slot += offset;
      }
    } else {
      Materialize(index);
      // array[2..5] with elements of 3 cells gives {2, 4, 3}: low bound, element count, cells per
      // element.
      script_.bounds.push_back({type->low, type->high - type->low + 1, elementCells});
      const auto bounds = static_cast<std::int32_t>(script_.bounds.size() - 1);
      sourcePosition_ = position;
      // An array in a frame or global slot is found from its slot; one behind a reference
      // from the address below the index.
      switch (place.kind) {
        case Place::Kind::Local: Emit(Op::IndexStaticLocal, bounds, place.slot); break;
        case Place::Kind::Global: Emit(Op::IndexStaticGlobal, bounds, place.slot); break;
        default: Emit(Op::IndexStatic, bounds); break;
      }
      place.kind = Place::Kind::Ref;
    }
    place.type = type->element;
    return;
  }
  if (type->kind == TypeKind::DynamicArray) {
    // The array is pushed before the index is compiled, so that it lies below the index for
    // IndexDynamic.
    Load(place);
    const std::int32_t indexPosition = token_.position;
    Operand index = Expression();
    if (index.type->kind != TypeKind::Integer) Fail(indexPosition, "Integer expression expected");
    Materialize(index);
    sourcePosition_ = position;
    Emit(Op::IndexDynamic, type->element->cells);
    place.kind = Place::Kind::Ref;
    place.type = type->element;
    return;
  }
  if (type->kind == TypeKind::String) {
    // The string's address is pushed, not its value, so that the place can be stored to as well as
    // read.
    PlaceToRef(place);
    const std::int32_t indexPosition = token_.position;
    Operand index = Expression();
    if (index.type->kind != TypeKind::Integer) Fail(indexPosition, "Integer expression expected");
    Materialize(index);
    place.kind = Place::Kind::StringChar;
    place.type = types_.character;
    return;
  }
  Fail(position, "Illegal qualifier");
}

void Compiler::Load(const Place& place) {
  const std::int32_t cells = place.type->cells;
  const bool plain = place.type->IsOrdinal();
  switch (place.kind) {
    case Place::Kind::Local:
      if (cells == 1) {
        Emit(plain ? Op::LoadLocalOrdinal : Op::LoadLocal, place.slot);
      } else {
        Emit(Op::AddrLocal, place.slot);
        Emit(Op::LoadBlock, cells);
      }
      return;
    case Place::Kind::Global:
      if (cells == 1) {
        Emit(plain ? Op::LoadGlobalOrdinal : Op::LoadGlobal, place.slot);
      } else {
        Emit(Op::AddrGlobal, place.slot);
        Emit(Op::LoadBlock, cells);
      }
      return;
    case Place::Kind::Ref: {
      // When the address was just made by indexing an array in a slot, that instruction itself
      // becomes the element load and keeps its bounds and slot operands.
      Instruction* last = cells == 1 && plain ? Fusable() : nullptr;
      if (last && (last->op == Op::IndexStaticLocal || last->op == Op::IndexStaticGlobal)) {
        last->op = last->op == Op::IndexStaticLocal ? Op::LoadElementLocal : Op::LoadElementGlobal;
        return;
      }
      Emit(cells != 1 ? Op::LoadBlock : plain ? Op::LoadRefOrdinal : Op::LoadRef, cells);
      return;
    }
    case Place::Kind::StringChar: Emit(Op::StringChar); return;
  }
}

void Compiler::Store(const Place& place) {
  const std::int32_t cells = place.type->cells;
  const bool plain = place.type->IsOrdinal();
  if (cells == 1 && plain && (place.kind == Place::Kind::Local || place.kind == Place::Kind::Global)) {
    const bool local = place.kind == Place::Kind::Local;
    // A Narrow just before the store is merged into it, and its integer kind becomes the store's
    // last operand. Emit is not called then, so the recorded position is updated by hand.
    Instruction* last = Fusable();
    if (last && last->op == Op::Narrow) {
      *last = {local ? Op::StoreLocalNarrow : Op::StoreGlobalNarrow, place.slot, last->a};
      script_.positions.back() = sourcePosition_;
    } else {
      Emit(local ? Op::StoreLocalOrdinal : Op::StoreGlobalOrdinal, place.slot);
    }
    return;
  }
  switch (place.kind) {
    case Place::Kind::Local:
      if (cells == 1) {
        Emit(Op::StoreLocal, place.slot);
      } else {
        Emit(Op::StoreBlockLocal, place.slot, cells);
      }
      return;
    case Place::Kind::Global:
      if (cells == 1) {
        Emit(Op::StoreGlobal, place.slot);
      } else {
        Emit(Op::StoreBlockGlobal, place.slot, cells);
      }
      return;
    case Place::Kind::Ref: Emit(cells == 1 ? Op::StoreRef : Op::StoreBlock, cells); return;
    case Place::Kind::StringChar: Emit(Op::SetStringChar); return;
  }
}

void Compiler::AddressOf(Place& place, std::int32_t position) {
  if (place.kind == Place::Kind::StringChar) Fail(position, "Variable required");
  PlaceToRef(place);
}

}  // namespace tormix::script
