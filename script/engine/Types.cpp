/*
 * Builds and owns the type descriptors and answers questions about integer kinds. TypeTable
 * creates the predefined types once and hands out const pointers, and SameType compares mostly by
 * those pointers, so a second descriptor with equal contents is a different type. The Kind
 * functions give the ranges from which the constructor fills low and high and SmallestKind chooses
 * storage.
 */
#include "script/engine/Types.h"

namespace tormix::script {

// Compares exactly, so field names must be stored in upper case as well. The pointer refers into
// fields and does not survive a change to that list.
const Field* Type::FindField(const std::string& upperName) const {
  for (const Field& field : fields) {
    if (field.name == upperName) return &field;
  }
  return nullptr;
}

namespace {

Type Ordinal(TypeKind kind, std::string name, IntKind intKind, std::int64_t low, std::int64_t high) {
  Type type;
  type.kind = kind;
  type.name = std::move(name);
  type.intKind = intKind;
  type.low = low;
  type.high = high;
  return type;
}

Type Plain(TypeKind kind, std::string name) {
  Type type;
  type.kind = kind;
  type.name = std::move(name);
  return type;
}

}  // namespace

TypeTable::TypeTable() {
  static const char* const kNames[] = {"ShortInt", "Byte", "SmallInt", "Word", "Longint", "Cardinal", "Int64"};
  // The cast pairs name k with kind k, so kNames has to follow the numeric order of IntKind.
  for (int k = 0; k < 7; ++k) {
    const auto kind = static_cast<IntKind>(k);
    integers_[k] = Make(Ordinal(TypeKind::Integer, kNames[k], kind, KindLow(kind), KindHigh(kind)));
  }
  longint = integers_[static_cast<int>(IntKind::S32)];
  int64 = integers_[static_cast<int>(IntKind::S64)];
  boolean = Make(Ordinal(TypeKind::Boolean, "Boolean", IntKind::U8, 0, 1));
  character = Make(Ordinal(TypeKind::Char, "Char", IntKind::U8, 0, 255));
  extended = Make(Plain(TypeKind::Extended, "Extended"));
  string = Make(Plain(TypeKind::String, "String"));
  Type none = Plain(TypeKind::Void, "untyped");
  none.cells = 0;
  voidType = Make(std::move(none));
}

// Callers keep the returned address, as the constructor does in its members, so types_ must not
// move its elements when it grows.
const Type* TypeTable::Make(Type type) {
  types_.push_back(std::move(type));
  return &types_.back();
}

// Finds the descriptor by address because callers hold only const pointers; a type not owned by
// this table is left alone.
void TypeTable::Name(const Type* type, std::string name) {
  for (Type& owned : types_) {
    if (&owned == type) owned.name = std::move(name);
  }
}

IntKind SmallestKind(std::int64_t low, std::int64_t high) {
  // The order settles ties: 0..100 fits both 8-bit kinds and gets U8, -1..200 needs S16, and
  // 0..70000 gets S32 because that is tried before U32. A range such as -1..3000000000 fits none
  // and ends as S64.
  for (const IntKind kind : {IntKind::U8, IntKind::S8, IntKind::U16, IntKind::S16, IntKind::S32, IntKind::U32}) {
    if (low >= KindLow(kind) && high <= KindHigh(kind)) return kind;
  }
  return IntKind::S64;
}

std::int64_t KindLow(IntKind kind) {
  switch (kind) {
    case IntKind::S8: return -128;
    case IntKind::S16: return -32768;
    case IntKind::S32: return INT32_MIN;
    case IntKind::S64: return INT64_MIN;
    default: return 0;
  }
}

std::int64_t KindHigh(IntKind kind) {
  switch (kind) {
    case IntKind::S8: return 127;
    case IntKind::U8: return 255;
    case IntKind::S16: return 32767;
    case IntKind::U16: return 65535;
    case IntKind::S32: return INT32_MAX;
    case IntKind::U32: return UINT32_MAX;
    default: return INT64_MAX;
  }
}

int KindBits(IntKind kind) {
  switch (kind) {
    case IntKind::S8:
    case IntKind::U8: return 8;
    case IntKind::S16:
    case IntKind::U16: return 16;
    case IntKind::S32:
    case IntKind::U32: return 32;
    default: return 64;
  }
}

bool KindSigned(IntKind kind) {
  return kind == IntKind::S8 || kind == IntKind::S16 || kind == IntKind::S32 || kind == IntKind::S64;
}

// Both pointers must be non-null unless they are equal. The recursion makes two separately
// declared `array of array of Longint` the same, while arrays of two separately declared records
// stay different.
bool SameType(const Type* a, const Type* b) {
  if (a == b) return true;
  // Predefined aliases (Integer = Longint) share one descriptor; an ordinal subrange is its
  // own type, as are records and arrays declared apart, except that two `array of T` with
  // the same element are one type for Free Pascal's parameter matching as well.
  if (a->kind == TypeKind::DynamicArray && b->kind == TypeKind::DynamicArray) return SameType(a->element, b->element);
  return false;
}

char PatternLetter(const Type* type) {
  switch (type->kind) {
    // Indexed by the numeric value of IntKind, so the letters must keep that enum's order.
    case TypeKind::Integer: return "hbHwiuI"[static_cast<int>(type->intKind)];
    case TypeKind::Boolean: return 'o';
    case TypeKind::Char: return 'c';
    case TypeKind::Enum: return 'n';
    case TypeKind::Extended: return 'e';
    case TypeKind::String: return 's';
    case TypeKind::Void: return '-';
    default: return 'x';
  }
}

}  // namespace tormix::script
