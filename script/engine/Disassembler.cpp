#include "script/engine/Disassembler.h"

#include <cstdio>

namespace tormix::script {

std::string Disassemble(const CompiledScript& script) {
  std::string out;
  char line[160];
  std::snprintf(line, sizeof line, "globals: %d cells\n", script.globalCells);
  out += line;
  for (std::size_t r = 0; r < script.routines.size(); ++r) {
    const RoutineCode& routine = script.routines[r];
    std::snprintf(line, sizeof line, "routine %zu %s: entry %d, result %d, parameters %d, locals %d\n", r, routine.name.c_str(),
                  routine.entry, routine.resultCells, routine.paramCells, routine.localCells);
    out += line;
  }
  for (std::size_t i = 0; i < script.imports.size(); ++i) {
    std::snprintf(line, sizeof line, "import %zu %s \"%s\"\n", i, script.imports[i].name.c_str(), script.imports[i].pattern.c_str());
    out += line;
  }
  for (std::size_t pc = 0; pc < script.code.size(); ++pc) {
    const Instruction& in = script.code[pc];
    std::snprintf(line, sizeof line, "%5zu  @%-6d %-18s %d %lld", pc, script.positions[pc], OpName(in.op), in.a,
                  static_cast<long long>(in.b));
    out += line;
    if (in.op == Op::PushString && static_cast<std::size_t>(in.a) < script.strings.size()) {
      out += "  '" + script.strings[static_cast<std::size_t>(in.a)] + "'";
    }
    if (in.op == Op::CallHost && static_cast<std::size_t>(in.a) < script.imports.size()) {
      out += "  " + script.imports[static_cast<std::size_t>(in.a)].name;
    }
    if (in.op == Op::Call && static_cast<std::size_t>(in.a) < script.routines.size()) {
      out += "  " + script.routines[static_cast<std::size_t>(in.a)].name;
    }
    out += '\n';
  }
  return out;
}

}  // namespace tormix::script
