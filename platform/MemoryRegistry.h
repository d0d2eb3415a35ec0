#pragma once

#include <map>
#include <set>
#include <utility>

#include "platform/Registry.h"

namespace tormix {

// A settings store that lives only as long as the object: for tests, and for a run that
// must leave the user's settings alone.
class MemoryRegistry : public Registry {
 public:
  bool KeyExists(Hive hive, const std::string& key) const override;
  void CreateKey(Hive hive, const std::string& key) override;
  std::optional<RegistryValue> Read(Hive hive, const std::string& key,
                                    const std::string& name) const override;
  void Write(Hive hive, const std::string& key, const std::string& name,
             const RegistryValue& value) override;
  void Flush() override {}

  // Makes every later write to `hive` raise PlatformFault, as a store without the right
  // to write there would.
  void RefuseWrites(Hive hive) { refused_.insert(hive); }

 private:
  using Address = std::pair<Hive, std::string>;
  std::set<Address> keys_;
  std::map<std::pair<Address, std::string>, RegistryValue> values_;
  std::set<Hive> refused_;
};

}  // namespace tormix
