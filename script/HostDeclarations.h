#pragma once

#include <string>
#include <vector>

namespace tormix::script {

class Compiler;

// One host function as the compiler is told of it and as the executor binds it.
struct HostDeclaration {
  std::string name;         // the upper-case name it is bound under
  std::string declaration;  // the exact text given to the compiler
};

// Every host function a script may call, in the order of the host's table.
const std::vector<HostDeclaration>& HostDeclarations();

// The unit-use handler of a script compile: "SYSTEM" brings the host functions and the
// library; a script may name no other unit.
bool UseUnit(Compiler& compiler, const std::string& unitName);

}  // namespace tormix::script
