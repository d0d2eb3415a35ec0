#include "platform/MemoryRegistry.h"

#include "platform/PlatformFault.h"

namespace tormix {

namespace {
// Key names compare without regard to case, as the program's settings paths always did,
// and empty segments ("a\\b", a trailing backslash) do not count.
std::string Fold(const std::string& key) {
  std::string folded;
  for (char c : key) {
    if (c == '\\' && (folded.empty() || folded.back() == '\\')) continue;
    folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (!folded.empty() && folded.back() == '\\') folded.pop_back();
  return folded;
}
}  // namespace

bool MemoryRegistry::KeyExists(Hive hive, const std::string& key) const {
  return keys_.count({hive, Fold(key)}) != 0;
}

void MemoryRegistry::CreateKey(Hive hive, const std::string& key) {
  if (refused_.count(hive)) throw PlatformFault("Access denied to registry key " + key);
  // Creating a key creates the keys above it, as a registry does.
  const std::string folded = Fold(key);
  for (std::size_t end = folded.find('\\'); end != std::string::npos; end = folded.find('\\', end + 1)) {
    keys_.insert({hive, folded.substr(0, end)});
  }
  keys_.insert({hive, folded});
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
