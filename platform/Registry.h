#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tormix {

enum class Hive { CurrentUser, LocalMachine };

using RegistryBinary = std::vector<std::uint8_t>;
// Integers carry the full unsigned 32-bit range of the stored values; booleans are kept as
// integers 0 and 1, as the program's settings always were.
using RegistryValue = std::variant<std::int64_t, std::string, RegistryBinary>;

// The settings store: keys as backslash-separated paths, such as the program's own
// "Software\Korvelt\Tormix2.2\Controller", each holding named values. A write the store refuses raises PlatformFault.
class Registry {
 public:
  virtual ~Registry() = default;
  virtual bool KeyExists(Hive hive, const std::string& key) const = 0;
  virtual void CreateKey(Hive hive, const std::string& key) = 0;
  virtual std::optional<RegistryValue> Read(Hive hive, const std::string& key,
                                            const std::string& name) const = 0;
  virtual void Write(Hive hive, const std::string& key, const std::string& name,
                     const RegistryValue& value) = 0;
  virtual void Flush() = 0;
};

// Typed access to one key, with the defaults the program's readers give.
class RegistrySection {
 public:
  RegistrySection(Registry& registry, Hive hive, std::string key)
      : registry_(registry), hive_(hive), key_(std::move(key)) {}

  std::int64_t ReadInteger(const std::string& name, std::int64_t fallback) const;
  std::string ReadString(const std::string& name, const std::string& fallback) const;
  bool ReadBool(const std::string& name, bool fallback) const;
  std::optional<RegistryBinary> ReadBinary(const std::string& name) const;
  bool ValueExists(const std::string& name) const;

  void WriteInteger(const std::string& name, std::int64_t value);
  void WriteString(const std::string& name, const std::string& value);
  void WriteBool(const std::string& name, bool value);
  void WriteBinary(const std::string& name, const RegistryBinary& value);

  const std::string& Key() const { return key_; }

 private:
  Registry& registry_;
  Hive hive_;
  std::string key_;
};

}  // namespace tormix
