#pragma once

#include <string>
#include <vector>

namespace tormix::script {

class Compiler;
class Executor;

// The library's declarations, as the compiler is given them.
const std::vector<std::string>& StandardLibraryDeclarations();
bool DeclareStandardLibrary(Compiler& compiler);

// Binds the library's functions on the executor side.
void RegisterStandardLibrary(Executor& executor);

}  // namespace tormix::script
