#include "platform/MemoryRegistry.h"

#include "platform/PlatformFault.h"

namespace tormix {

namespace {
// Key names compare without regard to case, as the program's settings paths always did.
std::string Fold(const std::string& key) {
  std::string folded = key;
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}
}  // namespace

bool MemoryRegistry::KeyExists(Hive hive, const std::string& key) const {
  return keys_.count({hive, Fold(key)}) != 0;
}

void MemoryRegistry::CreateKey(Hive hive, const std::string& key) {
  if (refused_.count(hive)) throw PlatformFault("Access denied to registry key " + key);
  keys_.insert({hive, Fold(key)});
}

std::optional<RegistryValue> MemoryRegistry::Read(Hive hive, const std::string& key,
                                                  const std::string& name) const {
  auto found = values_.find({{hive, Fold(key)}, name});
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

void MemoryRegistry::Write(Hive hive, const std::string& key, const std::string& name,
                           const RegistryValue& value) {
  CreateKey(hive, key);
  values_[{{hive, Fold(key)}, name}] = value;
}

}  // namespace tormix
