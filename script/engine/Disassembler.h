#pragma once

#include <string>

#include "script/engine/Bytecode.h"

namespace tormix::script {

// The compiled code as text, one instruction a line, for looking at what the compiler made.
std::string Disassemble(const CompiledScript& script);

}  // namespace tormix::script
