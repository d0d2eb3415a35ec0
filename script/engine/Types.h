#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "script/engine/Bytecode.h"

namespace tormix::script {

enum class TypeKind : std::uint8_t { Integer, Boolean, Char, Enum, Extended, String, Record, StaticArray, DynamicArray, Void };

struct Type;

struct Field {
  std::string name;  // upper case
  const Type* type;
  std::int32_t offset;  // in cells
};

// A type of the language. Ordinals (Integer with its IntKind, Boolean, Char, Enum and their
// subranges) carry their bounds; composite types are laid out flat in cells.
struct Type {
  TypeKind kind = TypeKind::Void;
  std::string name;  // as the script spells it, for messages
  IntKind intKind = IntKind::S64;  // storage width of an ordinal
  std::int64_t low = 0;
  std::int64_t high = 0;
  const Type* base = nullptr;     // a subrange's or an enumeration's own type, else itself
  const Type* element = nullptr;  // arrays
  const Type* index = nullptr;    // a static array's index type, with its bounds in low and high
  std::vector<Field> fields;      // records
  std::vector<std::string> enumNames;
  std::int32_t cells = 1;

  bool IsOrdinal() const {
    return kind == TypeKind::Integer || kind == TypeKind::Boolean || kind == TypeKind::Char || kind == TypeKind::Enum;
  }
  bool IsNumeric() const { return kind == TypeKind::Integer || kind == TypeKind::Extended; }
  bool IsManaged() const { return kind == TypeKind::String || kind == TypeKind::DynamicArray; }
  const Type* Ordinal() const { return base ? base : this; }
  const Field* FindField(const std::string& upperName) const;
};

// Owns every type of one compile; the predefined ones are made first.
class TypeTable {
 public:
  TypeTable();
  const Type* Make(Type type);
  // Names a type made without one; the table owns its types.
  void Name(const Type* type, std::string name);
  const Type* IntegerType(IntKind kind) const { return integers_[static_cast<int>(kind)]; }

  const Type* longint;
  const Type* int64;
  const Type* boolean;
  const Type* character;
  const Type* extended;
  const Type* string;
  const Type* voidType;

 private:
  std::deque<Type> types_;
  const Type* integers_[7] = {};
};

IntKind SmallestKind(std::int64_t low, std::int64_t high);
std::int64_t KindLow(IntKind kind);
std::int64_t KindHigh(IntKind kind);
int KindBits(IntKind kind);
bool KindSigned(IntKind kind);
// Two's-complement arithmetic on 64 bits, wrapping as the machine does.
inline std::int64_t WrapAdd(std::int64_t a, std::int64_t b) { return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b)); }
inline std::int64_t WrapSub(std::int64_t a, std::int64_t b) { return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b)); }
inline std::int64_t WrapMul(std::int64_t a, std::int64_t b) { return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b)); }

inline std::int64_t Wrap(std::int64_t value, IntKind kind) {
  switch (kind) {
    case IntKind::S8: return static_cast<std::int8_t>(value);
    case IntKind::U8: return static_cast<std::uint8_t>(value);
    case IntKind::S16: return static_cast<std::int16_t>(value);
    case IntKind::U16: return static_cast<std::uint16_t>(value);
    case IntKind::S32: return static_cast<std::int32_t>(value);
    case IntKind::U32: return static_cast<std::uint32_t>(value);
    default: return value;
  }
}

// Two types that a var argument or an assignment between composites accepts as the same.
bool SameType(const Type* a, const Type* b);

// One letter per parameter kind, '@' before a var parameter, the result's letter first
// ('-' for none): "procedure AddMsg(msg: string)" is "-s". A host function is registered
// with the pattern of its declaration, and loading checks that the two agree.
char PatternLetter(const Type* type);

}  // namespace tormix::script
