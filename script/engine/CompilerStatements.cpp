/*
 * Parses statements and emits their code in the same pass. A jump to a point not yet reached is
 * emitted first and patched once Here gives the target, while a jump back uses a Label taken
 * earlier. The loop on top of loops_ collects the jumps of its breaks and continues, and the loop
 * statement patches them when their targets are known. A syntax error is thrown as a Failure and
 * caught in StatementList, which records it and resumes at a later statement where it can.
 * Assignments go through a Place and end in a store or, for sums onto the same variable, in one
 * instruction that changes it in place.
 */
#include <algorithm>

#include "script/engine/Compiler.h"

namespace tormix::script {
namespace {

bool Among(Tok kind, std::initializer_list<Tok> kinds) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }

}  // namespace

// The ender is left unread for the caller to expect. A ';' before it is allowed, since the loop
// then calls Statement once more and gets the empty statement.
void Compiler::StatementList(std::initializer_list<Tok> enders) {
  for (;;) {
    try {
      Statement();
      if (Accept(Tok::Semicolon)) continue;
      if (Among(token_.kind, enders)) return;
      Unexpected("';'");
    } catch (const Failure& failure) {
      AddError(failure.position, failure.text);
      const std::int32_t at = token_.position;
      Synchronize();
      // Synchronize stops after a ';' (the list goes on) or before a word that closes a
      // block, which whoever opened the block deals with.
      if (previous_.kind != Tok::Semicolon || token_.position == at) return;
    }
  }
}

void Compiler::Statement() {
  const Nesting nesting(*this, token_.position);
  sourcePosition_ = token_.position;
  switch (token_.kind) {
    case Tok::Begin: CompoundStatement(); return;
    case Tok::If: IfStatement(); return;
    case Tok::While: WhileStatement(); return;
    case Tok::Repeat: RepeatStatement(); return;
    case Tok::For: ForStatement(); return;
    case Tok::Case: CaseStatement(); return;
    case Tok::Identifier: IdentifierStatement(); return;
    case Tok::Semicolon:
    case Tok::EndKw:
    case Tok::Until:
    case Tok::Else: return;  // the empty statement
    default: Unexpected("Statement");
  }
}

void Compiler::CompoundStatement() {
  Expect(Tok::Begin);
  StatementList({Tok::EndKw});
  Expect(Tok::EndKw);
}

// The condition and the jump taken when it is false: an integer comparison just before
// becomes the jump itself.
std::int32_t Compiler::Condition(const char* what, std::int32_t target) {
  const std::int32_t position = token_.position;
  Operand condition = Expression();
  if (condition.type->kind != TypeKind::Boolean) {
    Fail(position, std::string("Boolean expression expected after '") + what + "' but '" + TypeText(condition.type) + "' found");
  }
  Materialize(condition);
  Instruction* last = Fusable();
  // The comparison operators EqI to GeI must stay in one run in Op, and the JumpUnless operators
  // must follow in the same order, because the jump is found by its distance from EqI.
  if (last && last->op >= Op::EqI && last->op <= Op::GeI) {
    *last = {static_cast<Op>(static_cast<int>(Op::JumpUnlessEqI) + (static_cast<int>(last->op) - static_cast<int>(Op::EqI))), target, 0};
    // The comparison was overwritten, so the jump is the last instruction. Its index is returned
    // for PatchTo, just as Emit's result is below.
    return Here() - 1;
  }
  return Emit(Op::JumpIfFalse, target);
}

void Compiler::JumpBack(std::int32_t target, std::int32_t position) {
  // The jump is charged to the loop's own position, not to the last statement of its body.
  sourcePosition_ = position;
  Emit(Op::Jump, target);
}

void Compiler::IfStatement() {
  Expect(Tok::If);
  const std::int32_t skip = Condition("IF", 0);
  Expect(Tok::Then);
  Statement();
  if (Accept(Tok::Else)) {
    // The jump over the ELSE part has to be emitted before skip is patched, so that a false
    // condition lands behind it, at the first instruction of the ELSE statement.
    const std::int32_t over = Emit(Op::Jump);
    PatchTo(skip, Here());
    Statement();
    PatchTo(over, Here());
  } else {
    PatchTo(skip, Here());
  }
}

void Compiler::WhileStatement() {
  const std::int32_t position = token_.position;
  Expect(Tok::While);
  // The label stands before the condition, so both the jump back and a continue evaluate the
  // condition again.
  const std::int32_t top = Label();
  const std::int32_t exit = Condition("WHILE", 0);
  Expect(Tok::Do);
  loops_.emplace_back();
  Statement();
  JumpBack(top, position);
  PatchTo(exit, Here());
  for (const std::int32_t jump : loops_.back().continues) PatchTo(jump, top);
  for (const std::int32_t jump : loops_.back().breaks) PatchTo(jump, Here());
  loops_.pop_back();
}

void Compiler::RepeatStatement() {
  Expect(Tok::Repeat);
  const std::int32_t top = Label();
  loops_.emplace_back();
  StatementList({Tok::Until});
  sourcePosition_ = token_.position;
  Expect(Tok::Until);
  // A continue goes to the UNTIL condition, not to the top, so these jumps are patched before the
  // condition emits its code. The condition needs no patching, as top is already known.
  for (const std::int32_t jump : loops_.back().continues) PatchTo(jump, Here());
  Condition("UNTIL", top);
  for (const std::int32_t jump : loops_.back().breaks) PatchTo(jump, Here());
  loops_.pop_back();
}

// The bounds are evaluated once; the counter steps until it reaches the final value, so a
// loop up to the type's last value ends without overflow.
void Compiler::ForStatement() {
  const std::int32_t position = token_.position;
  Expect(Tok::For);
  const std::int32_t namePosition = token_.position;
  const std::string spelling = token_.spelling;
  Symbol* symbol = scopes_.Find(ExpectIdentifier());
  if (!symbol) Fail(namePosition, "Unknown identifier '" + spelling + "'");
  // With references refused, the counter is a plain local or global slot. VariablePlace then emits
  // nothing, and the step instruction below can name the slot directly.
  if (symbol->kind != SymbolKind::Variable || symbol->reference || !symbol->type->IsOrdinal()) {
    Fail(namePosition, "Illegal counter variable");
  }
  symbol->used = true;
  const Place counter = VariablePlace(*symbol, namePosition);
  Expect(Tok::Assign);
  Operand first = Expression();
  Convert(first, counter.type, namePosition);
  NarrowFor(first.type, counter.type);
  // The counter is set before the final value is computed, so that expression sees the new value:
  // for i := 2 to i + 3 runs from 2 to 5.
  Store(counter);
  const bool down = token_.kind == Tok::Downto;
  if (!down && token_.kind != Tok::To) Unexpected("'TO' or 'DOWNTO'");
  Advance();
  const std::int32_t lastPosition = token_.position;
  Operand last = Expression();
  Convert(last, counter.type, lastPosition);
  NarrowFor(last.type, counter.type);
  // The final value is kept in a slot of its own, so changes the body makes to variables used in
  // the expression do not move the end of the loop.
  const std::int32_t limit = AllocateTemp(1);
  Emit(Op::StoreLocal, limit);
  Expect(Tok::Do);
  Load(counter);
  Emit(Op::LoadLocal, limit);
  // This test runs once, before the first pass. For 5 to 4 the counter is already greater than the
  // limit and the body is skipped.
  Emit(down ? Op::LtI : Op::GtI);
  const std::int32_t skip = Emit(Op::JumpIfTrue);
  const std::int32_t body = Label();
  loops_.emplace_back();
  Statement();
  sourcePosition_ = position;
  // A continue must land on the step instruction, which moves the counter and decides on another
  // pass. Landing at the body instead would repeat it with the same counter value.
  for (const std::int32_t jump : loops_.back().continues) PatchTo(jump, Here());
  const bool local = counter.kind == Place::Kind::Local;
  const Op next = down ? (local ? Op::NextDownLocal : Op::NextDownGlobal) : (local ? Op::NextUpLocal : Op::NextUpGlobal);
  Emit(next, counter.slot, ForOperands(limit, body));
  PatchTo(skip, Here());
  for (const std::int32_t jump : loops_.back().breaks) PatchTo(jump, Here());
  loops_.pop_back();
}

void Compiler::CaseStatement() {
  Expect(Tok::Case);
  const std::int32_t position = token_.position;
  Operand selector = Expression();
  if (!selector.type->IsOrdinal()) Fail(position, "Ordinal expression expected");
  Materialize(selector);
  // The selector is evaluated once and kept in a slot, because the test of each label loads it
  // again.
  const std::int32_t slot = AllocateTemp(1);
  Emit(Op::StoreLocal, slot);
  Expect(Tok::Of);
  std::vector<std::int32_t> ends;
  std::vector<std::pair<std::int64_t, std::int64_t>> seen;
  while (token_.kind != Tok::EndKw && token_.kind != Tok::Else) {
    std::vector<std::int32_t> matches;
    do {
      const std::int32_t labelPosition = token_.position;
      Operand low = ConstantExpression();
      // A single label is treated as a range with equal ends, so the type and duplicate checks
      // serve both forms.
      Operand high = low;
      if (Accept(Tok::DotDot)) high = ConstantExpression();
      for (const Operand* label : {&low, &high}) {
        const bool fits = label->type->IsOrdinal() && label->type->kind == selector.type->kind &&
                          (label->type->kind == TypeKind::Integer || label->type->Ordinal() == selector.type->Ordinal());
        if (!fits) Fail(labelPosition, "Incompatible types: '" + TypeText(label->type) + "' and '" + TypeText(selector.type) + "'");
      }
      for (const auto& [from, to] : seen) {
        // Two ranges overlap when each starts no later than the other ends. After 1..4, the label
        // 4..6 is refused, as 4 <= 4 and 6 >= 1. The list covers all branches read so far, not
        // just the current one.
        if (low.value.i <= to && high.value.i >= from) Fail(labelPosition, "Duplicate case label");
      }
      seen.emplace_back(low.value.i, high.value.i);
      Emit(Op::LoadLocal, slot);
      if (low.value.i == high.value.i) {
        Emit(Op::PushInt, 0, low.value.i);
        Emit(Op::EqI);
        matches.push_back(Emit(Op::JumpIfTrue));
      } else {
        Emit(Op::PushInt, 0, low.value.i);
        Emit(Op::GeI);
        // A value under the low bound jumps past the second test to the next label. For 3..7, a
        // selector of 2 leaves here, while 9 passes this test, fails the second and falls through
        // to the same place.
        const std::int32_t below = Emit(Op::JumpIfFalse);
        Emit(Op::LoadLocal, slot);
        Emit(Op::PushInt, 0, high.value.i);
        Emit(Op::LeI);
        matches.push_back(Emit(Op::JumpIfTrue));
        PatchTo(below, Here());
      }
    } while (Accept(Tok::Comma));
    Expect(Tok::Colon);
    // Reached when no label of this branch matched. The matching jumps are patched to just behind
    // it, where the branch's statement starts.
    const std::int32_t next = Emit(Op::Jump);
    for (const std::int32_t jump : matches) PatchTo(jump, Here());
    Statement();
    // The last branch gets this jump too, since an ELSE part may still follow it.
    ends.push_back(Emit(Op::Jump));
    PatchTo(next, Here());
    if (!Accept(Tok::Semicolon)) break;
  }
  if (Accept(Tok::Else)) StatementList({Tok::EndKw});
  Expect(Tok::EndKw);
  for (const std::int32_t jump : ends) PatchTo(jump, Here());
}

void Compiler::IdentifierStatement() {
  const std::int32_t position = token_.position;
  const std::string spelling = token_.spelling;
  Symbol* symbol = scopes_.Find(token_.text);
  if (!symbol) Fail(position, "Unknown identifier '" + spelling + "'");
  Advance();
  switch (symbol->kind) {
    case SymbolKind::Variable: {
      if (symbol == (routine_ ? routine_->resultSymbol : nullptr)) routine_->resultSet = true;
      Place place = DesignatorFrom(*symbol, position);
      Assignment(place, position);
      return;
    }
    case SymbolKind::Routine: {
      // Inside a function, its own name before ':=' stands for the result variable. Without the
      // ':=' the same name is a call, which makes recursion possible.
      const bool ownResult = routine_ && routine_->resultSymbol &&
                             routine_->routine == &routines_[static_cast<std::size_t>(symbol->routine)];
      if (ownResult && token_.kind == Tok::Assign) {
        routine_->resultSet = true;
        Assignment(VariablePlace(*routine_->resultSymbol, position), position);
        return;
      }
      Call(*symbol, position, true);
      return;
    }
    case SymbolKind::Intrinsic: CallIntrinsic(*symbol, position, true); return;
    default: Fail(position, "Illegal statement: '" + spelling + "' is not a variable or a procedure");
  }
}

void Compiler::Assignment(Place place, std::int32_t position) {
  const std::int32_t assignPosition = token_.position;
  if (token_.kind != Tok::Assign) {
    if (token_.kind == Tok::Equal) Fail(assignPosition, "':=' expected but '=' found");
    Unexpected("':='");
  }
  Advance();
  // Taken after the code that addresses the left side, so that it marks the first instruction of
  // the right side, where Accumulate looks for the variable's load.
  const std::int32_t start = Here();
  Operand value = Expression();
  Convert(value, place.type, assignPosition);
  NarrowFor(value.type, place.type);
  sourcePosition_ = position;
  if (!Accumulate(place, start)) Store(place);
}

// `n := n + x` and `n := n - x` on an integer variable, `s := s + x` on a string (n or s the
// whole left side of the expression's one addition): the load at `start` goes, x is
// computed first and the variable changes in place, so that a string grows without being
// copied each time. Only where computing x cannot change the variable (no address taken, no
// call of the script's own routines when it is global) and no jump leads into the code,
// since the code after `start` moves by one instruction.
bool Compiler::Accumulate(const Place& place, std::int32_t start) {
  const bool local = place.kind == Place::Kind::Local;
  const bool text = place.type->kind == TypeKind::String;
  if ((!local && place.kind != Place::Kind::Global) || (!text && place.type->kind != TypeKind::Integer) || label_ > start) return false;
  std::vector<Instruction>& code = script_.code;
  const Instruction& first = code[static_cast<std::size_t>(start)];
  const Op load = text ? (local ? Op::LoadLocal : Op::LoadGlobal) : (local ? Op::LoadLocalOrdinal : Op::LoadGlobalOrdinal);
  if (first.op != load || first.a != place.slot) return false;
  // The expression may end in a Narrow. Its kind is taken over by the changing instruction, which
  // replaces both the addition and the Narrow.
  std::size_t add = code.size() - 1;
  IntKind kind = IntKind::S64;
  if (code[add].op == Op::Narrow) {
    kind = static_cast<IntKind>(code[add].a);
    --add;
  }
  const Op operation = code[add].op;
  // Matching the first and last instructions is not enough: n * 2 + x also starts with a load of n
  // and ends in an addition. sum_ tells whether that load alone is the addition's left side.
  const bool sum = sum_.load == start && sum_.operation == static_cast<std::int32_t>(add);
  const bool fits = text ? operation == Op::Concat : operation == Op::AddI || operation == Op::SubI || operation == Op::AddImm;
  if (!sum || !fits) return false;
  for (std::size_t k = static_cast<std::size_t>(start) + 1; k < add; ++k) {
    const Op op = code[k].op;
    if (IsJump(op) || op == Op::AddrLocal || op == Op::AddrGlobal || (op == Op::Call && !local)) return false;
  }
  // For n in local slot 4, n := n + 1 goes from LoadLocalOrdinal 4, AddImm 1 to PushInt 1,
  // AddToLocal 4. The constant takes the place of AddImm, so the change needs one more instruction
  // behind it.
  if (operation == Op::AddImm) {
    code[add] = {Op::PushInt, 0, code[add].b};  // n := n + 1 adds the constant pushed
    ++add;
  }
  Op change = local ? Op::AddToLocal : Op::AddToGlobal;
  if (operation == Op::SubI) change = local ? Op::SubFromLocal : Op::SubFromGlobal;
  if (text) change = local ? Op::AppendToLocal : Op::AppendToGlobal;
  // This drops a trailing Narrow or makes room for the instruction added after a PushInt. The
  // positions are resized and erased along with the code, since both are read by the same index.
  code.resize(add + 1);
  script_.positions.resize(add + 1, sourcePosition_);
  code[add] = {change, place.slot, static_cast<std::int64_t>(kind)};
  script_.positions[add] = sourcePosition_;
  // The load is removed last, because add still counts it until then.
  code.erase(code.begin() + start);
  script_.positions.erase(script_.positions.begin() + start);
  return true;
}

}  // namespace tormix::script
