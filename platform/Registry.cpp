#include "platform/Registry.h"

namespace tormix {

std::int64_t RegistrySection::ReadInteger(const std::string& name, std::int64_t fallback) const {
  auto value = registry_.Read(hive_, key_, name);
  if (value) {
    if (auto* number = std::get_if<std::int64_t>(&*value)) return *number;
  }
  return fallback;
}

std::string RegistrySection::ReadString(const std::string& name, const std::string& fallback) const {
  auto value = registry_.Read(hive_, key_, name);
  if (value) {
    if (auto* text = std::get_if<std::string>(&*value)) return *text;
  }
  return fallback;
}

bool RegistrySection::ReadBool(const std::string& name, bool fallback) const {
  return ReadInteger(name, fallback ? 1 : 0) != 0;
}

std::optional<RegistryBinary> RegistrySection::ReadBinary(const std::string& name) const {
  auto value = registry_.Read(hive_, key_, name);
  if (value) {
    if (auto* bytes = std::get_if<RegistryBinary>(&*value)) return *bytes;
  }
  return std::nullopt;
}

bool RegistrySection::ValueExists(const std::string& name) const {
  return registry_.Read(hive_, key_, name).has_value();
}

void RegistrySection::WriteInteger(const std::string& name, std::int64_t value) {
  registry_.Write(hive_, key_, name, value);
}

void RegistrySection::WriteString(const std::string& name, const std::string& value) {
  registry_.Write(hive_, key_, name, value);
}

void RegistrySection::WriteBool(const std::string& name, bool value) {
  registry_.Write(hive_, key_, name, std::int64_t{value ? 1 : 0});
}

void RegistrySection::WriteBinary(const std::string& name, const RegistryBinary& value) {
  registry_.Write(hive_, key_, name, value);
}

}  // namespace tormix
