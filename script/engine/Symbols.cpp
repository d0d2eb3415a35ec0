/*
 * Resolves names from the innermost scope outward, so an inner declaration hides an outer one;
 * FindHere and Add touch only the innermost level and need one pushed beforehand.
 */
#include "script/engine/Symbols.h"

namespace tormix::script {

Symbol* Scopes::Find(const std::string& upperName) {
  for (auto level = levels_.rbegin(); level != levels_.rend(); ++level) {
    const auto found = level->find(upperName);
    if (found != level->end()) return &found->second;
  }
  return nullptr;
}

Symbol* Scopes::FindHere(const std::string& upperName) {
  const auto found = levels_.back().find(upperName);
  return found == levels_.back().end() ? nullptr : &found->second;
}

// Overwrites an entry of the same name, so duplicates have to be looked for with FindHere first.
Symbol& Scopes::Add(const std::string& upperName, Symbol symbol) { return levels_.back()[upperName] = std::move(symbol); }

}  // namespace tormix::script
