#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "script/engine/Bytecode.h"
#include "script/engine/Lexer.h"
#include "script/engine/Symbols.h"
#include "script/engine/Types.h"

namespace tormix::script {

enum class MessageKind : int { Hint = 0, Error = 1, Warning = 2 };

struct CompilerMessage {
  MessageKind kind;
  std::int32_t position;  // character offset in the compiled text
  std::string text;       // "[Error] (3:7): ...", ready to show
};

// Compiles one script into bytecode. All state of a compile lives here; a compiler is made
// per compile. Before the script the unit-use handler is asked for "SYSTEM", and it adds
// the declarations of the host and the library with AddDeclaration.
class Compiler {
 public:
  // Returns false to refuse the unit; the compiler then reports it unless the handler
  // already added an error of its own.
  using UsesHandler = std::function<bool(Compiler& compiler, const std::string& unitName)>;

  Compiler();
  void SetOnUses(UsesHandler handler) { onUses_ = std::move(handler); }

  // A routine heading ("function pos(substr, s: string): Longint;") whose body is outside
  // the script. False when the text does not parse.
  bool AddDeclaration(std::string_view declaration);

  bool Compile(std::string_view text);
  const std::vector<CompilerMessage>& Messages() const { return messages_; }
  void AddError(std::int32_t position, const std::string& text);

  // The compiled code as bytes for the executor; false when the last compile failed.
  bool GetOutput(std::string& data) const;
  const CompiledScript& Output() const { return script_; }

 private:
  struct Failure {
    std::int32_t position;
    std::string text;
  };
  // Where a variable is: a frame or global slot known at compile time, an address on the
  // stack, or a character of a string (the string's address and the index on the stack).
  struct Place {
    enum class Kind { Local, Global, Ref, StringChar } kind = Kind::Local;
    std::int32_t slot = 0;
    const Type* type = nullptr;
  };
  // An expression's result: a constant not yet emitted, or a value on the stack.
  struct Operand {
    const Type* type = nullptr;
    bool constant = false;
    ConstValue value;
  };
  struct Loop {
    std::vector<std::int32_t> breaks;
    std::vector<std::int32_t> continues;
  };
  struct RoutineContext {
    Routine* routine = nullptr;
    std::int32_t code = 0;     // index into the compiled routines
    std::int32_t cells = 0;    // frame cells used so far
    Symbol* resultSymbol = nullptr;
    bool resultSet = false;
    std::vector<std::int32_t> exits;
  };

  // One level of the parser's recursion, for as long as it lives: a script nested deeper
  // than the limit is refused rather than allowed to exhaust the compiler's own stack.
  class Nesting {
   public:
    Nesting(Compiler& compiler, std::int32_t position);
    ~Nesting() { --depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    int& depth_;
  };

  // Tokens
  void Advance();
  bool Accept(Tok kind);
  void Expect(Tok kind);
  std::string ExpectIdentifier();
  [[noreturn]] void Fail(std::int32_t position, const std::string& text) const;
  [[noreturn]] void Unexpected(const std::string& wanted) const;
  void Synchronize();
  void AddMessage(MessageKind kind, std::int32_t position, const std::string& text);

  // Program and declarations (Compiler.cpp, CompilerDeclarations.cpp)
  void Program();
  void UsesClause();
  void Declarations(bool routinesAllowed);
  void ConstSection();
  void TypeSection();
  void VarSection();
  void RoutineDeclaration();
  Routine Heading(bool isFunction, std::int32_t position, std::string& upperName);
  std::vector<Param> ParameterList();
  void RoutineBody(Symbol& symbol, std::int32_t position);
  void FinishRoutineHints(std::int32_t endPosition);
  void Declare(Symbol symbol);
  std::int32_t AllocateVariable(const Type* type, bool global);
  std::int32_t AllocateTemp(std::int32_t cells);

  // Types (CompilerTypes.cpp)
  void DeclareBuiltins();
  const Type* Subrange(const Operand& low, std::int32_t position);
  const Type* TypeDefinition();
  const Type* TypeIdentifier();
  const Type* OrdinalIndexType();
  const Type* RecordType();
  const Type* ArrayType();
  const Type* MakeStaticArray(const Type* index, const Type* element);
  std::string TypeText(const Type* type) const;

  // Statements (CompilerStatements.cpp)
  void StatementList(std::initializer_list<Tok> enders);
  void Statement();
  void CompoundStatement();
  void IfStatement();
  void WhileStatement();
  void RepeatStatement();
  void ForStatement();
  void CaseStatement();
  void IdentifierStatement();
  void Assignment(Place place, std::int32_t position);
  bool Accumulate(const Place& place, std::int32_t start);
  std::int32_t Condition(const char* what, std::int32_t target);
  void JumpBack(std::int32_t target, std::int32_t position);

  // Expressions (CompilerExpressions.cpp)
  Operand Expression();
  Operand SimpleExpression();
  Operand Term();
  Operand Factor();
  Operand Binary(Tok op, Operand left, Operand right, std::int32_t position);
  Operand Comparison(Tok op, Operand left, Operand right, std::int32_t position);
  Operand Unary(Tok op, Operand operand, std::int32_t position);
  Operand ConstantExpression();
  Operand IdentifierFactor();
  void Materialize(Operand& operand);
  void MaterializeUnder(Operand& left, Operand& right);
  void Convert(Operand& operand, const Type* target, std::int32_t position);
  void Coerce(Operand& operand, const Type* target, bool under);
  void CoercePair(Operand& left, Operand& right, const Type* target);
  void NarrowFor(const Type* source, const Type* target);
  void IntegerOperation(Op op, Operand& left, Operand& right);
  bool Assignable(const Type* source, const Type* target) const;

  // Variables (CompilerPlaces.cpp)
  Place VariablePlace(Symbol& symbol, std::int32_t position);
  Place Selectors(Place place);
  void PlaceToRef(Place& place);
  void Index(Place& place, std::int32_t position);
  void Load(const Place& place);
  void Store(const Place& place);
  void AddressOf(Place& place, std::int32_t position);
  Place DesignatorFrom(Symbol& symbol, std::int32_t position);

  // Calls (CompilerCalls.cpp)
  Operand Call(Symbol& symbol, std::int32_t position, bool statement);
  Operand CallRoutine(Routine& routine, std::int32_t position);
  Operand CallIntrinsic(Symbol& symbol, std::int32_t position, bool statement);
  void Arguments(const Routine& routine, std::int32_t position);
  Place VarArgument(const Type* wanted);
  void Exit(std::int32_t position);
  const Type* TypeOfArgument(Place* place, bool& isType);

  // Code
  std::int32_t Emit(Op op, std::int32_t a = 0, std::int64_t b = 0);
  std::int32_t Here() const { return static_cast<std::int32_t>(script_.code.size()); }
  // A place that jumps lead to: the instruction before it may not be merged with the one
  // that comes next.
  std::int32_t Label();
  void PatchTo(std::int32_t jump, std::int32_t target);
  // The last instruction, when the next one may take its place (it is not a jump's target).
  Instruction* Fusable();
  std::int32_t FloatConstant(long double value);
  std::int32_t StringConstant(const std::string& value);
  void PushConstant(const ConstValue& value);
  std::int32_t Import(const Routine& routine);

  std::string LineColumn(std::int32_t position) const;

  UsesHandler onUses_;
  TypeTable types_;
  Scopes scopes_;
  std::vector<Routine> routines_;
  std::vector<CompilerMessage> messages_;
  CompiledScript script_;
  bool failed_ = false;

  // The text being compiled and where the lexer is.
  std::string_view text_;
  Lexer lexer_{""};
  Token token_;
  Token previous_;
  std::vector<std::int32_t> lineStarts_;
  bool inDeclaration_ = false;
  std::int32_t sourcePosition_ = 0;  // what the next emitted instruction is tagged with
  int depth_ = 0;                    // nesting of statements and expressions
  std::int32_t label_ = 0;           // the last place a jump leads to
  // The last `a + b` or `a - b` whose left side was one load: where the load and the
  // operation are, for Accumulate.
  struct Sum {
    std::int32_t load = -1;
    std::int32_t operation = -1;
  } sum_;
  bool systemUsed_ = false;

  RoutineContext* routine_ = nullptr;
  std::vector<Loop> loops_;
};

}  // namespace tormix::script
