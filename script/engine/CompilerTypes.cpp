/*
 * Registers the built-in names and turns type syntax into Type objects made by types_.
 * TypeDefinition picks the form from the first token and calls itself through arrays, records and
 * index types, so an inner type is complete before the outer one takes its size from it. Sizes and
 * field offsets are counted in cells and checked against one limit as they grow. Types refer to
 * one another by pointer, and the base types of non-integer ordinals are compared by pointer as
 * well.
 */
#include "script/engine/Compiler.h"

namespace tormix::script {
namespace {

// 8,388,608 cells. Within this limit a type's size and the offsets inside it fit the 32-bit fields
// that hold them.
constexpr std::int64_t kMaxTypeCells = std::int64_t{1} << 23;

}  // namespace

void Compiler::DeclareBuiltins() {
  // Names are entered in upper case for lookup, while the spelling is kept as written here.
  auto type = [&](const char* name, const Type* t) {
    Symbol symbol;
    symbol.kind = SymbolKind::TypeName;
    symbol.spelling = name;
    symbol.type = t;
    scopes_.Add(Upper(name), std::move(symbol));
  };
  // Integer and Longint share one Type object, so they are the same type and not merely compatible
  // ones.
  type("Integer", types_.longint);
  type("Longint", types_.longint);
  type("ShortInt", types_.IntegerType(IntKind::S8));
  type("Byte", types_.IntegerType(IntKind::U8));
  type("SmallInt", types_.IntegerType(IntKind::S16));
  type("Word", types_.IntegerType(IntKind::U16));
  type("Cardinal", types_.IntegerType(IntKind::U32));
  type("LongWord", types_.IntegerType(IntKind::U32));
  type("Int64", types_.int64);
  type("Boolean", types_.boolean);
  type("Char", types_.character);
  type("String", types_.string);
  type("Extended", types_.extended);
  for (const bool value : {false, true}) {
    Symbol symbol;
    symbol.kind = SymbolKind::Constant;
    symbol.spelling = value ? "True" : "False";
    symbol.type = types_.boolean;
    symbol.value.type = types_.boolean;
    symbol.value.i = value ? 1 : 0;
    // The key is made before the call, because the order in which arguments are evaluated is not
    // fixed and the move could empty the spelling first.
    const std::string upper = Upper(symbol.spelling);
    scopes_.Add(upper, std::move(symbol));
  }
  // These are symbols and not keywords, so a Break or Exit statement arrives as an identifier and
  // is sent on by its symbol kind.
  static const struct {
    const char* name;
    Intrinsic which;
  } kIntrinsics[] = {
      {"Ord", Intrinsic::Ord},     {"Chr", Intrinsic::Chr},     {"Odd", Intrinsic::Odd},
      {"Inc", Intrinsic::Inc},     {"Dec", Intrinsic::Dec},     {"High", Intrinsic::High},
      {"Low", Intrinsic::Low},     {"Succ", Intrinsic::Succ},   {"Pred", Intrinsic::Pred},
      {"Break", Intrinsic::Break}, {"Continue", Intrinsic::Continue}, {"Exit", Intrinsic::Exit},
  };
  for (const auto& intrinsic : kIntrinsics) {
    Symbol symbol;
    symbol.kind = SymbolKind::Intrinsic;
    symbol.spelling = intrinsic.name;
    symbol.intrinsic = intrinsic.which;
    scopes_.Add(Upper(intrinsic.name), std::move(symbol));
  }
}

std::string Compiler::TypeText(const Type* type) const {
  if (!type->name.empty()) return type->name;
  switch (type->kind) {
    case TypeKind::DynamicArray: return "array of " + TypeText(type->element);
    case TypeKind::StaticArray:
      return "array[" + std::to_string(type->low) + ".." + std::to_string(type->high) + "] of " + TypeText(type->element);
    case TypeKind::Record: return "record";
    // Unnamed subranges and enumerations are shown by their ordinal bounds, so 'a'..'z' reads
    // 97..122.
    default: return std::to_string(type->low) + ".." + std::to_string(type->high);
  }
}

const Type* Compiler::TypeIdentifier() {
  const std::int32_t position = token_.position;
  const std::string spelling = token_.spelling;
  const std::string name = ExpectIdentifier();
  const Symbol* symbol = scopes_.Find(name);
  if (!symbol) Fail(position, "Unknown identifier '" + spelling + "'");
  if (symbol->kind != SymbolKind::TypeName) Fail(position, "Type identifier expected");
  return symbol->type;
}

const Type* Compiler::TypeDefinition() {
  const std::int32_t position = token_.position;
  const Nesting nesting(*this, position);
  switch (token_.kind) {
    case Tok::Array: return ArrayType();
    case Tok::Record: return RecordType();
    case Tok::LParen: {
      Advance();
      Type enumeration;
      enumeration.kind = TypeKind::Enum;
      const Type* made = nullptr;
      // The names are gathered first and declared after the type is made, since each constant has
      // to point to the finished type.
      std::vector<Symbol> names;
      do {
        Symbol symbol;
        symbol.kind = SymbolKind::Constant;
        symbol.position = token_.position;
        symbol.spelling = token_.spelling;
        ExpectIdentifier();
        names.push_back(std::move(symbol));
      } while (Accept(Tok::Comma));
      Expect(Tok::RParen);
      for (const Symbol& symbol : names) enumeration.enumNames.push_back(symbol.spelling);
      // Ordinals count from 0: (Red, Green, Blue) gives a high of 2, with Blue as 2.
      enumeration.high = static_cast<std::int64_t>(names.size()) - 1;
      enumeration.intKind = SmallestKind(0, enumeration.high);
      made = types_.Make(std::move(enumeration));
      for (std::size_t i = 0; i < names.size(); ++i) {
        names[i].type = made;
        names[i].value.type = made;
        names[i].value.i = static_cast<std::int64_t>(i);
        Declare(std::move(names[i]));
      }
      return made;
    }
    case Tok::Identifier: {
      const Symbol* symbol = scopes_.Find(token_.text);
      if (symbol && symbol->kind == SymbolKind::TypeName) {
        Advance();
        return symbol->type;
      }
      // An identifier that is not a type name may be a constant that starts a subrange, so it is
      // left unread for ConstantExpression.
      break;
    }
    default: break;
  }
  return Subrange(ConstantExpression(), position);
}

// low..high of one ordinal type: the subrange keeps its base type's nature (an integer,
// Char, an enumeration) and the smallest storage that holds its bounds.
const Type* Compiler::Subrange(const Operand& low, std::int32_t position) {
  Expect(Tok::DotDot);
  const Operand high = ConstantExpression();
  if (!low.type->IsOrdinal() || !high.type->IsOrdinal()) Fail(position, "Ordinal type expected");
  const bool sameBase = low.type->kind == high.type->kind &&
                        (low.type->kind == TypeKind::Integer || low.type->Ordinal() == high.type->Ordinal());
  if (!sameBase) Fail(position, "Incompatible types: '" + TypeText(low.type) + "' and '" + TypeText(high.type) + "'");
  if (low.value.i > high.value.i) Fail(position, "High range limit < low range limit");
  // The range starts as a copy of the base type. The name is cleared so that TypeText shows the
  // bounds instead of the base type's name.
  Type range = *low.type->Ordinal();
  range.name.clear();
  range.low = low.value.i;
  range.high = high.value.i;
  if (range.kind == TypeKind::Integer) {
    range.intKind = SmallestKind(range.low, range.high);
  } else {
    // A non-integer range keeps a pointer to its base, which the compatibility checks compare.
    // Integer ranges do without it, as those checks look just at their kind.
    range.base = low.type->Ordinal();
  }
  return types_.Make(std::move(range));
}

const Type* Compiler::OrdinalIndexType() {
  const std::int32_t position = token_.position;
  const Type* index = TypeDefinition();
  if (!index->IsOrdinal()) Fail(position, "Ordinal type expected");
  return index;
}

const Type* Compiler::MakeStaticArray(const Type* index, const Type* element) {
  // Unsigned, since an Int64 index spans more than an Int64 can count.
  const std::uint64_t span = static_cast<std::uint64_t>(index->high) - static_cast<std::uint64_t>(index->low);
  // The first test stops a huge span before 1 is added and the product formed. Past it both
  // factors are at most 2^23, so the product fits 64 bits. 1000 elements of 10 cells take 10,000
  // cells.
  if (span >= static_cast<std::uint64_t>(kMaxTypeCells) || static_cast<std::int64_t>(span + 1) * element->cells > kMaxTypeCells) {
    Fail(previous_.position, "Data type too large");
  }
  Type array;
  array.kind = TypeKind::StaticArray;
  array.index = index;
  array.low = index->low;
  array.high = index->high;
  array.element = element;
  array.cells = static_cast<std::int32_t>(static_cast<std::int64_t>(span + 1) * element->cells);
  return types_.Make(std::move(array));
}

const Type* Compiler::ArrayType() {
  Expect(Tok::Array);
  if (Accept(Tok::Of)) {
    Type array;
    array.kind = TypeKind::DynamicArray;
    array.element = TypeDefinition();
    return types_.Make(std::move(array));
  }
  Expect(Tok::LBracket);
  std::vector<const Type*> indexes;
  do indexes.push_back(OrdinalIndexType());
  while (Accept(Tok::Comma));
  Expect(Tok::RBracket);
  Expect(Tok::Of);
  const Type* element = TypeDefinition();
  // The indexes are applied from last to first, so the first one ends up outermost. array[1..2,
  // 1..3] of a one-cell type is built as 3 cells, then as 2 of those, 6 in all, and a[i, j]
  // resolves i before j.
  for (auto index = indexes.rbegin(); index != indexes.rend(); ++index) element = MakeStaticArray(*index, element);
  return element;
}

const Type* Compiler::RecordType() {
  Expect(Tok::Record);
  Type record;
  record.kind = TypeKind::Record;
  // The size is summed from the fields, so it has to start from zero.
  record.cells = 0;
  while (token_.kind == Tok::Identifier) {
    std::vector<std::pair<std::string, std::int32_t>> names;
    do {
      names.emplace_back(token_.spelling, token_.position);
      ExpectIdentifier();
    } while (Accept(Tok::Comma));
    Expect(Tok::Colon);
    const Type* type = TypeDefinition();
    for (const auto& [spelling, position] : names) {
      // Fields are compared in upper case, so X and x in one record are duplicates.
      if (record.FindField(Upper(spelling))) Fail(position, "Duplicate identifier '" + spelling + "'");
      if (std::int64_t{record.cells} + type->cells > kMaxTypeCells) Fail(position, "Data type too large");
      // A field's offset is the size reached so far. Two one-cell fields and then one of 3 cells
      // get offsets 0, 1 and 2, and the record takes 5 cells.
      record.fields.push_back({Upper(spelling), type, record.cells});
      record.cells += type->cells;
    }
    // The ';' after the last field group may be left out. Without one no further group can follow,
    // and END is expected.
    if (!Accept(Tok::Semicolon)) break;
  }
  Expect(Tok::EndKw);
  return types_.Make(std::move(record));
}

}  // namespace tormix::script
