/*
 * Takes one script from source text to bytecode and supplies what the rest of the parser builds
 * on: messages, one token of lookahead, routine headings read from text, and instruction output.
 * Compile has the unit handler declare SYSTEM, then Program parses the text while its statements
 * emit into script_. A syntax mistake is thrown as Failure, which Compile and AddDeclaration turn
 * into a message. An error message sets failed_, after which GetOutput returns no bytes.
 */
#include "script/engine/Compiler.h"

#include <algorithm>

namespace tormix::script {

// The outer scope must exist before the built-in names are declared. Compile pushes a second one
// later, which keeps the program's names apart from these.
Compiler::Compiler() {
  scopes_.Push();  // the language's own names and, from AddDeclaration, the library's
  DeclareBuiltins();
}

// ---- messages ---------------------------------------------------------------------------

std::string Compiler::LineColumn(std::int32_t position) const {
  const auto line = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position) - lineStarts_.begin();
  const std::int32_t column = position - lineStarts_[static_cast<std::size_t>(line - 1)] + 1;
  return std::to_string(line) + ":" + std::to_string(column);
}

void Compiler::AddMessage(MessageKind kind, std::int32_t position, const std::string& text) {
  // Indexed by the value of MessageKind, so the order here must follow the enum.
  static const char* const kPrefix[] = {"[Hint] ", "[Error] ", "[Warning] "};
  // While a declaration is parsed, positions count within its own text, so a line and column of
  // the script would be meaningless.
  const std::string where = inDeclaration_ ? "(declaration)" : "(" + LineColumn(position) + ")";
  messages_.push_back({kind, position, kPrefix[static_cast<int>(kind)] + where + ": " + text});
  if (kind == MessageKind::Error) failed_ = true;
}

void Compiler::AddError(std::int32_t position, const std::string& text) { AddMessage(MessageKind::Error, position, text); }

void Compiler::Fail(std::int32_t position, const std::string& text) const { throw Failure{position, text}; }

void Compiler::Unexpected(const std::string& wanted) const {
  // An Error token carries the lexer's own message, which says more than "expected but found".
  if (token_.kind == Tok::Error) Fail(token_.position, token_.text);
  const std::string found = token_.kind == Tok::Identifier ? "'" + token_.spelling + "'" : TokName(token_.kind);
  Fail(token_.position, wanted + " expected but " + found + " found");
}

Compiler::Nesting::Nesting(Compiler& compiler, std::int32_t position) : depth_(++compiler.depth_) {
  constexpr int kMaxNesting = 200;
  if (depth_ > kMaxNesting) {
    // The destructor does not run for an object whose constructor throws, so the level is given
    // back by hand.
    --depth_;
    compiler.Fail(position, "Nested too deeply");
  }
}

// ---- tokens -----------------------------------------------------------------------------

void Compiler::Advance() {
  previous_ = std::move(token_);
  token_ = lexer_.Next();
}

bool Compiler::Accept(Tok kind) {
  if (token_.kind != kind) return false;
  Advance();
  return true;
}

void Compiler::Expect(Tok kind) {
  if (!Accept(kind)) {
    const char* name = TokName(kind);
    // Some token names come already quoted; only the others get quotes.
    Unexpected(name[0] == '\'' ? name : "'" + std::string(name) + "'");
  }
}

std::string Compiler::ExpectIdentifier() {
  if (token_.kind != Tok::Identifier) Unexpected("Identifier");
  // Copied before Advance, which moves the current token away.
  std::string name = token_.text;
  Advance();
  return name;
}

// After a mistake: skip to the end of the statement or declaration it is in, so that one
// mistake gives one message. Blocks opened while skipping are skipped whole.
void Compiler::Synchronize() {
  int nesting = 0;
  for (;;) {
    switch (token_.kind) {
      case Tok::End: return;
      case Tok::Semicolon:
        Advance();
        // Only a semicolon outside nested blocks ends the skip. In "begin a; b end; c" the one
        // after a is passed over at nesting 1, and the one after end returns with c as the current
        // token.
        if (nesting == 0) return;
        break;
      case Tok::Begin:
      case Tok::Case:
      case Tok::Record:
      case Tok::Repeat:
        ++nesting;
        Advance();
        break;
      case Tok::EndKw:
      case Tok::Until:
        // This closes a block opened before the mistake, so it is left unread for the parser of
        // that block.
        if (nesting == 0) return;
        --nesting;
        Advance();
        break;
      case Tok::Else:
        if (nesting == 0) return;
        Advance();
        break;
      default: Advance();
    }
  }
}

// ---- declarations from text ---------------------------------------------------------------

bool Compiler::AddDeclaration(std::string_view declaration) {
  const std::size_t errors = messages_.size();
  text_ = declaration;
  lexer_ = Lexer(declaration);
  inDeclaration_ = true;
  try {
    Advance();
    const bool isFunction = token_.kind == Tok::Function;
    if (!isFunction && token_.kind != Tok::Procedure) Unexpected("'PROCEDURE' or 'FUNCTION'");
    const std::int32_t position = token_.position;
    Advance();
    std::string upperName;
    Routine routine = Heading(isFunction, position, upperName);
    Accept(Tok::Semicolon);
    if (token_.kind != Tok::End) Unexpected("End of declaration");
    // External makes calls use CallHost, and defined keeps Compile from reporting the routine as
    // an unsolved forward declaration.
    routine.external = true;
    routine.defined = true;
    Symbol symbol;
    symbol.kind = SymbolKind::Routine;
    symbol.spelling = routine.name;
    symbol.intrinsic = routine.intrinsic;
    routine.index = -1;  // imported when first called, so the executor binds only what is used
    // Taken before the push, so it is the index the routine is about to get. An index stays good
    // when the vector grows.
    symbol.routine = static_cast<std::int32_t>(routines_.size());
    routines_.push_back(std::move(routine));
    scopes_.Add(upperName, std::move(symbol));
  } catch (const Failure& failure) {
    AddError(failure.position, failure.text + " in \"" + std::string(declaration) + "\"");
  }
  inDeclaration_ = false;
  return messages_.size() == errors;
}

std::int32_t Compiler::Import(const Routine& routine) {
  // The result's letter comes first, then one per parameter, with '@' before a var parameter's. A
  // function with a value and then a var parameter gives four characters.
  std::string pattern(1, PatternLetter(routine.result));
  for (const Param& param : routine.params) {
    if (param.mode == ParamMode::Var) pattern += '@';
    pattern += PatternLetter(param.type);
  }
  script_.imports.push_back({Upper(routine.name), pattern});
  return static_cast<std::int32_t>(script_.imports.size() - 1);
}

// ---- the program --------------------------------------------------------------------------

bool Compiler::Compile(std::string_view text) {
  text_ = text;
  lexer_ = Lexer(text);
  lineStarts_.assign(1, 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') lineStarts_.push_back(static_cast<std::int32_t>(i + 1));
  }
  if (!systemUsed_) {
    systemUsed_ = true;
    if (onUses_ && !onUses_(*this, "SYSTEM")) AddError(0, "Unit 'SYSTEM' could not be used");
  }
  // AddDeclaration points the text and the lexer at each declaration, so both are set back to the
  // script.
  text_ = text;
  lexer_ = Lexer(text);
  // Added before parsing so that the main block is routine 0, where Program fills in its entry and
  // cells.
  script_.routines.push_back({"MAIN", 0, 0, 0, 0});
  scopes_.Push();  // the program's own names
  try {
    Advance();
    Program();
  } catch (const Failure& failure) {
    AddError(failure.position, failure.text);
  }
  for (const Routine& routine : routines_) {
    if (!routine.defined) AddError(routine.position, "Forward declaration not solved: '" + routine.name + "'");
  }
  return !failed_;
}

void Compiler::Program() {
  if (Accept(Tok::Program)) {
    ExpectIdentifier();
    Expect(Tok::Semicolon);
  }
  if (token_.kind == Tok::Uses) UsesClause();
  Declarations(true);
  RoutineContext main;
  main.code = 0;
  routine_ = &main;
  // Code from the declarations comes first, so the entry is wherever the main block begins. Label
  // also keeps its first instruction from merging with the code before.
  script_.routines[0].entry = Label();
  sourcePosition_ = token_.position;
  Expect(Tok::Begin);
  StatementList({Tok::EndKw});
  sourcePosition_ = token_.position;
  Expect(Tok::EndKw);
  Expect(Tok::Dot);
  Emit(Op::Return);
  script_.routines[0].localCells = main.cells;
  routine_ = nullptr;
}

void Compiler::UsesClause() {
  Advance();
  do {
    const std::int32_t position = token_.position;
    const std::string spelling = token_.spelling;
    const std::string unit = ExpectIdentifier();
    // In a do loop, continue still evaluates the condition, so the comma after the unit is
    // consumed.
    if (unit == "SYSTEM") continue;  // used before every compile
    const std::size_t before = messages_.size();
    const bool accepted = onUses_ && onUses_(*this, unit);
    if (!accepted && messages_.size() == before) AddError(position, "Unknown unit '" + spelling + "'");
  } while (Accept(Tok::Comma));
  Expect(Tok::Semicolon);
}

bool Compiler::GetOutput(std::string& data) const {
  if (failed_ || script_.routines.empty()) return false;
  data = script_.Serialize();
  return true;
}

// ---- code ---------------------------------------------------------------------------------

std::int32_t Compiler::Emit(Op op, std::int32_t a, std::int64_t b) {
  script_.code.push_back({op, a, b});
  // Code and positions grow together, so an index into one is valid for the other.
  script_.positions.push_back(sourcePosition_);
  return Here() - 1;
}

std::int32_t Compiler::Label() {
  label_ = Here();
  return label_;
}

void Compiler::PatchTo(std::int32_t jump, std::int32_t target) {
  script_.code[static_cast<std::size_t>(jump)].a = target;
  // A backward target must not lower the label: at label 40, a jump patched to 12 leaves it at 40.
  label_ = std::max(label_, target);
}

// With the label at 10 and ten instructions emitted, the next one is a jump target, so the result
// is null. After one more, instruction 10 may be changed. The pointer lasts only until the next
// Emit.
Instruction* Compiler::Fusable() { return Here() > label_ ? &script_.code.back() : nullptr; }

std::int32_t Compiler::FloatConstant(long double value) {
  script_.floats.push_back(value);
  return static_cast<std::int32_t>(script_.floats.size() - 1);
}

std::int32_t Compiler::StringConstant(const std::string& value) {
  // Equal strings share one entry, unlike floats, which get a new entry per call.
  const auto found = std::find(script_.strings.begin(), script_.strings.end(), value);
  if (found != script_.strings.end()) return static_cast<std::int32_t>(found - script_.strings.begin());
  script_.strings.push_back(value);
  return static_cast<std::int32_t>(script_.strings.size() - 1);
}

void Compiler::PushConstant(const ConstValue& value) {
  switch (value.type->kind) {
    case TypeKind::Extended: Emit(Op::PushFloat, FloatConstant(value.f)); break;
    case TypeKind::String: Emit(Op::PushString, StringConstant(value.s)); break;
    // Integers, booleans and characters all keep their value in i.
    default: Emit(Op::PushInt, 0, value.i);
  }
}

}  // namespace tormix::script
