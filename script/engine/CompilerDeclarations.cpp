/*
 * Compiles the declaration part of a script: constants, types, variables and routines, each
 * entered in the current scope. Declarations passes each section to its own method, and
 * RoutineBody calls it again for the locals of a routine before compiling the statements. Frame
 * space comes from one running counter, script_.globalCells for globals and routine_->cells inside
 * a routine, so slots follow the order of declaration. RoutineBody sets routine_ while it works,
 * and VarSection reads it to tell locals from globals. A mistake travels as a Failure to the
 * nearest handler, which records it and lets Synchronize find the place to resume.
 */
#include <algorithm>

#include "script/engine/Compiler.h"

namespace tormix::script {
namespace {

// The largest frame or global area a script may declare, in cells; anything larger is
// refused when compiled rather than failing to allocate when run.
constexpr std::int64_t kMaxCells = std::int64_t{1} << 23;
// Counts parameters, not the cells they take: 64 are accepted and the 65th is refused.
constexpr std::size_t kMaxParams = 64;

// The name must already be in upper case and is matched whole; any other name gives None. Heading
// asks only while inDeclaration_ is set, so an ordinary script routine called Length is not marked
// this way.
Intrinsic DeclaredIntrinsic(const std::string& upperName) {
  if (upperName == "LENGTH") return Intrinsic::Length;
  if (upperName == "SETLENGTH") return Intrinsic::SetLength;
  if (upperName == "ABS") return Intrinsic::Abs;
  if (upperName == "GETARRAYLENGTH") return Intrinsic::GetArrayLength;
  if (upperName == "SETARRAYLENGTH") return Intrinsic::SetArrayLength;
  return Intrinsic::None;
}

// Types are compared as pointers, and the passing mode counts as much as the type. Parameter names
// are not compared.
bool SameSignature(const Routine& a, const Routine& b) {
  if (a.result != b.result || a.params.size() != b.params.size()) return false;
  for (std::size_t i = 0; i < a.params.size(); ++i) {
    if (a.params[i].type != b.params[i].type || a.params[i].mode != b.params[i].mode) return false;
  }
  return true;
}

}  // namespace

// A duplicate is reported where it stands and the first declaration kept; the declaration
// list goes on undisturbed.
void Compiler::Declare(Symbol symbol) {
  // The key is made first because the symbol is moved away below. FindHere asks about the current
  // scope alone, so a local may hide a global of the same name.
  const std::string upperName = Upper(symbol.spelling);
  if (scopes_.FindHere(upperName)) {
    AddError(symbol.position, "Duplicate identifier '" + symbol.spelling + "'");
    return;
  }
  scopes_.Add(upperName, std::move(symbol));
}

// Takes the next free cells from the global area or from the frame of the current routine, which
// must exist when global is false. With 10 cells used, a type of 3 cells gets slot 10 and leaves
// the counter at 13.
std::int32_t Compiler::AllocateVariable(const Type* type, bool global) {
  std::int32_t& used = global ? script_.globalCells : routine_->cells;
  // The sum is taken in 64 bits, so a huge type cannot overflow the 32-bit counter before it is
  // compared with the limit.
  if (used + std::int64_t{type->cells} > kMaxCells) Fail(previous_.position, "Too much data declared");
  const std::int32_t slot = used;
  used += type->cells;
  return slot;
}

// Temporaries share the counter with the locals, which is why RoutineBody works out localCells
// only after the statements are compiled.
std::int32_t Compiler::AllocateTemp(std::int32_t cells) {
  const std::int32_t slot = routine_->cells;
  routine_->cells += cells;
  return slot;
}

// Runs until a token that opens no section, and leaves that token for the caller. RoutineBody
// passes false, which keeps routines from being declared inside one another.
void Compiler::Declarations(bool routinesAllowed) {
  for (;;) {
    switch (token_.kind) {
      case Tok::Const: ConstSection(); break;
      case Tok::TypeKw: TypeSection(); break;
      case Tok::Var: VarSection(); break;
      case Tok::Procedure:
      case Tok::Function:
        if (!routinesAllowed) {
          AddError(token_.position, "Nested procedures and functions are not supported");
          // Stepping over the keyword first makes sure the loop moves on, whatever Synchronize
          // stops at.
          Advance();
          Synchronize();
          break;
        }
        RoutineDeclaration();
        break;
      default: return;
    }
  }
}

// Each section runs while its names keep coming; a mistake skips to the next declaration.
void Compiler::ConstSection() {
  Advance();
  do {
    try {
      Symbol symbol;
      symbol.kind = SymbolKind::Constant;
      // Position and spelling are read before ExpectIdentifier moves past the name.
      symbol.position = token_.position;
      symbol.spelling = token_.spelling;
      const std::string name = ExpectIdentifier();
      if (token_.kind == Tok::Colon) Fail(token_.position, "Typed constants are not supported");
      Expect(Tok::Equal);
      Operand value = ConstantExpression();
      symbol.type = value.type;
      symbol.value = value.value;
      Expect(Tok::Semicolon);
      // Declared only after its value has been read, so a constant cannot refer to itself.
      Declare(std::move(symbol));
    } catch (const Failure& failure) {
      AddError(failure.position, failure.text);
      Synchronize();
    }
  } while (token_.kind == Tok::Identifier);
}

void Compiler::TypeSection() {
  Advance();
  do {
    try {
      Symbol symbol;
      symbol.kind = SymbolKind::TypeName;
      symbol.position = token_.position;
      symbol.spelling = token_.spelling;
      const std::string name = ExpectIdentifier();
      Expect(Tok::Equal);
      const Type* type = TypeDefinition();
      // A type made here takes the name it is declared with; an alias keeps its own.
      if (type->name.empty()) types_.Name(type, symbol.spelling);
      symbol.type = type;
      Expect(Tok::Semicolon);
      Declare(std::move(symbol));
    } catch (const Failure& failure) {
      AddError(failure.position, failure.text);
      Synchronize();
    }
  } while (token_.kind == Tok::Identifier);
}

void Compiler::VarSection() {
  Advance();
  const bool global = routine_ == nullptr;
  do {
    std::vector<Symbol> names;
    try {
      do {
        Symbol symbol;
        symbol.kind = SymbolKind::Variable;
        symbol.position = token_.position;
        symbol.spelling = token_.spelling;
        ExpectIdentifier();
        names.push_back(std::move(symbol));
      } while (Accept(Tok::Comma));
      Expect(Tok::Colon);
      // Longint stands in when the type cannot be read. If the failure comes after TypeDefinition
      // has returned, as with an initialized variable, the names keep the type that was read.
      const Type* type = types_.longint;
      bool recovered = false;
      try {
        type = TypeDefinition();
        if (token_.kind == Tok::Equal) Fail(token_.position, "Initialized variables are not supported");
        Expect(Tok::Semicolon);
      } catch (const Failure& failure) {
        // The names are declared anyway, so that a misspelt type gives no message at each use.
        AddError(failure.position, failure.text);
        Synchronize();
        recovered = true;
      }
      for (Symbol& symbol : names) {
        symbol.type = type;
        symbol.global = global;
        symbol.local = !global;
        // After an error the names count as used, so that no hint about an unused variable is
        // added to the message already given.
        symbol.used = recovered;
        // Each name gets cells of its own, in the order written, before Declare looks for a
        // duplicate.
        symbol.slot = AllocateVariable(type, global);
        Declare(std::move(symbol));
      }
    } catch (const Failure& failure) {
      AddError(failure.position, failure.text);
      Synchronize();
    }
  } while (token_.kind == Tok::Identifier);
}

// A heading without brackets and one with empty brackets both give an empty list. The names of one
// group share its mode and type, so `var a, b: T` makes two Var parameters.
std::vector<Param> Compiler::ParameterList() {
  std::vector<Param> params;
  if (!Accept(Tok::LParen)) return params;
  if (Accept(Tok::RParen)) return params;
  do {
    ParamMode mode = ParamMode::Value;
    if (Accept(Tok::Var)) {
      mode = ParamMode::Var;
    } else if (Accept(Tok::Const)) {
      mode = ParamMode::Const;
    }
    std::vector<std::string> names;
    do names.push_back(token_.spelling), ExpectIdentifier();
    while (Accept(Tok::Comma));
    Expect(Tok::Colon);
    // Only a named type or an array form is taken here; other type definitions are not accepted in
    // a parameter list.
    const Type* type = token_.kind == Tok::Array ? ArrayType() : TypeIdentifier();
    for (std::string& name : names) params.push_back({std::move(name), type, mode});
    // The interpreter checks the stack when a routine is entered; what the arguments push
    // before that must stay within its margin.
    if (params.size() > kMaxParams) Fail(previous_.position, "Too many parameters");
  } while (Accept(Tok::Semicolon));
  Expect(Tok::RParen);
  return params;
}

// Reads from the name up to the result type and leaves the semicolon to the caller. The upper-case
// key goes back through upperName, while routine.name keeps the spelling for messages.
Routine Compiler::Heading(bool isFunction, std::int32_t position, std::string& upperName) {
  Routine routine;
  routine.position = position;
  routine.name = token_.spelling;
  upperName = ExpectIdentifier();
  routine.params = ParameterList();
  routine.result = types_.voidType;
  if (isFunction) {
    Expect(Tok::Colon);
    routine.result = TypeIdentifier();
  } else if (inDeclaration_ && Accept(Tok::Colon)) {
    TypeIdentifier();  // a procedure declared with a result type stays a procedure
  }
  if (inDeclaration_) routine.intrinsic = DeclaredIntrinsic(upperName);
  return routine;
}

// Reads a heading, then either completes an earlier forward declaration or adds a new routine. A
// body follows at once unless the heading is marked forward.
void Compiler::RoutineDeclaration() {
  const bool isFunction = token_.kind == Tok::Function;
  const std::int32_t position = token_.position;
  Advance();
  std::string upperName;
  Routine heading;
  bool forward = false;
  try {
    heading = Heading(isFunction, position, upperName);
    Expect(Tok::Semicolon);
    if (Accept(Tok::Forward)) {
      forward = true;
      Expect(Tok::Semicolon);
    }
  } catch (const Failure& failure) {
    AddError(failure.position, failure.text);
    Synchronize();
    // Without a token that can start a body there is nothing to compile, so the broken heading is
    // dropped.
    if (token_.kind != Tok::Begin && token_.kind != Tok::Var && token_.kind != Tok::Const && token_.kind != Tok::TypeKw) return;
    // The body is still compiled, for the messages it holds, as a routine of no name.
    heading = Routine{};
    heading.name = "";
    heading.result = isFunction ? types_.longint : types_.voidType;
    heading.position = position;
    // A space cannot be part of an identifier, so no name in the script finds this entry.
    upperName = " ";
    forward = false;
  }
  Symbol* existing = scopes_.FindHere(upperName);
  if (existing && existing->kind == SymbolKind::Routine && !routines_[static_cast<std::size_t>(existing->routine)].defined) {
    Routine& declared = routines_[static_cast<std::size_t>(existing->routine)];
    // A procedure may be completed by its bare name: after `procedure P(x: Longint); forward;` the
    // heading `procedure P;` is accepted without comparison. Once parameters or a result are
    // given, they must match.
    const bool repeated = !heading.params.empty() || heading.result != types_.voidType;
    if (forward || (repeated && !SameSignature(declared, heading))) {
      AddError(position, "Declaration of '" + heading.name + "' differs from its forward declaration");
    }
    // The body is compiled with the parameters of the forward heading, since RoutineBody reads
    // them from routines_.
    RoutineBody(*existing, position);
    return;
  }
  if (existing) {
    AddError(position, "Duplicate identifier '" + heading.name + "'");
    // The body is still compiled for its messages, and the first declaration keeps the name.
    upperName = " ";
  }
  // Two indexes are kept: heading.index points into script_.routines, the compiled code, and
  // symbol.routine into routines_, the compiler's own record. The entry made here gives a forward
  // routine its index before its body exists; RoutineBody fills in the zeros.
  heading.index = static_cast<std::int32_t>(script_.routines.size());
  script_.routines.push_back({heading.name, 0, 0, 0, 0});
  Symbol symbol;
  symbol.kind = SymbolKind::Routine;
  symbol.spelling = heading.name;
  symbol.position = position;
  symbol.routine = static_cast<std::int32_t>(routines_.size());
  routines_.push_back(std::move(heading));
  Symbol& added = scopes_.Add(upperName, std::move(symbol));
  if (!forward) RoutineBody(added, position);
}

// Lays out the frame as result, parameters, then locals and temporaries. With a result of 1 cell,
// a value parameter of 3 and a var parameter, the slots are 0, 1 and 4, and paramCells is 4.
void Compiler::RoutineBody(Symbol& symbol, std::int32_t position) {
  const std::int32_t routineIndex = symbol.routine;
  auto routine = [&]() -> Routine& { return routines_[static_cast<std::size_t>(routineIndex)]; };
  // Set before the body is read, so that a second body for the same name is reported as a
  // duplicate.
  routine().defined = true;
  RoutineContext context;
  // This points into routines_, so that list must not grow while the body is compiled.
  context.routine = &routine();
  context.code = routine().index;
  scopes_.Push();
  routine_ = &context;
  const std::int32_t resultCells = routine().result->cells;
  if (routine().result != types_.voidType) {
    Symbol result;
    result.kind = SymbolKind::Variable;
    result.spelling = "Result";
    result.type = routine().result;
    result.slot = 0;
    context.resultSymbol = &scopes_.Add("RESULT", std::move(result));
  }
  context.cells = resultCells;
  for (const Param& param : routine().params) {
    Symbol symbolOfParam;
    symbolOfParam.kind = SymbolKind::Variable;
    symbolOfParam.spelling = param.name;
    symbolOfParam.position = position;
    symbolOfParam.type = param.type;
    // A var parameter takes one cell whatever the size of its type; the others, const ones
    // included, take all the cells of their type.
    symbolOfParam.reference = param.mode == ParamMode::Var;
    symbolOfParam.slot = context.cells;
    context.cells += symbolOfParam.reference ? 1 : param.type->cells;
    Declare(std::move(symbolOfParam));
  }
  const std::int32_t paramCells = context.cells - resultCells;
  Declarations(false);
  RoutineCode& code = script_.routines[static_cast<std::size_t>(context.code)];
  code.entry = Label();
  code.resultCells = resultCells;
  code.paramCells = paramCells;
  // Stands in for the position of `end` if the body fails before reaching it.
  std::int32_t endPosition = token_.position;
  try {
    sourcePosition_ = token_.position;
    Expect(Tok::Begin);
    StatementList({Tok::EndKw});
    endPosition = token_.position;
    Expect(Tok::EndKw);
    Expect(Tok::Semicolon);
  } catch (const Failure& failure) {
    AddError(failure.position, failure.text);
    Synchronize();
  }
  // Every early exit lands on the single Return emitted below, so the jumps are patched before it
  // is emitted.
  for (const std::int32_t exit : context.exits) PatchTo(exit, Here());
  sourcePosition_ = endPosition;
  Emit(Op::Return);
  // Read only now, because statements may have added temporaries. If cells has grown from 5 to 8
  // in the example above, localCells is 3.
  script_.routines[static_cast<std::size_t>(context.code)].localCells = context.cells - resultCells - paramCells;
  // Must run before the scope is popped and routine_ cleared, since it reads both.
  FinishRoutineHints(position);
  scopes_.Pop();
  routine_ = nullptr;
}

void Compiler::FinishRoutineHints(std::int32_t position) {
  std::vector<const Symbol*> unused;
  for (const auto& [name, symbol] : scopes_.Innermost()) {
    if (symbol.kind == SymbolKind::Variable && symbol.local && !symbol.used) unused.push_back(&symbol);
  }
  // Sorted so that the hints come in source order, whatever order the scope lists its names in.
  std::sort(unused.begin(), unused.end(), [](const Symbol* a, const Symbol* b) { return a->position < b->position; });
  for (const Symbol* symbol : unused) {
    AddMessage(MessageKind::Hint, symbol->position, "Variable '" + symbol->spelling + "' never used");
  }
  if (routine_->resultSymbol && !routine_->resultSet) {
    AddMessage(MessageKind::Warning, position, "Function result does not seem to be set");
  }
}

}  // namespace tormix::script
