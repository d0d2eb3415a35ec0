#include "shell/RecentFiles.h"

#include <algorithm>

#include "session/SettingsKeys.h"

namespace tormix {

namespace {

std::string SectionKey() { return std::string(kSettingsKey) + "\\Recent File List"; }

std::string SlotName(std::size_t slot) { return "File" + std::to_string(slot); }

}  // namespace

RecentFileList::Slots RecentFileList::ReadSlots(const Registry& settings) {
  // The section is only read here; RegistrySection wants a store it may also write.
  Slots stored;
  for (std::size_t slot = 0; slot < kSlots; ++slot) {
    if (auto value = settings.Read(Hive::CurrentUser, SectionKey(), SlotName(slot))) {
      if (auto* name = std::get_if<std::string>(&*value)) stored[slot] = *name;
    }
  }
  return stored;
}

void RecentFileList::Load(const Slots& stored) {
  names_.clear();
  for (const std::string& name : stored) {
    if (!name.empty()) names_.push_back(name);
  }
}

void RecentFileList::Save(Registry& settings) const {
  RegistrySection section(settings, Hive::CurrentUser, SectionKey());
  for (std::size_t slot = 0; slot < kSlots; ++slot) {
    section.WriteString(SlotName(slot), slot < names_.size() ? names_[slot] : std::string());
  }
}

bool RecentFileList::Add(const std::string& name) {
  if (std::find(names_.begin(), names_.end(), name) != names_.end()) return false;
  names_.insert(names_.begin(), name);
  if (names_.size() > kSlots) names_.pop_back();
  return true;
}

}  // namespace tormix
