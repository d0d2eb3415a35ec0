#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace tormix {

// The files the user opened or saved last: at most four names, the most recent first,
// kept in the settings store's section "Recent File List" as "File0" .. "File3".
class RecentFileList {
 public:
  static constexpr std::size_t kSlots = 4;
  using Slots = std::array<std::string, kSlots>;

  // The stored names by slot, "" where a value is missing or empty.
  static Slots ReadSlots(const Registry& settings);
  // The list from stored slots: the names that are there, in slot order.
  void Load(const Slots& stored);
  // Writes all four values, "" beyond the list, so that a name dropped from the list does
  // not come back at the next start.
  void Save(Registry& settings) const;

  // A name already in the list (compared exactly) stays where it is and false is returned;
  // otherwise it goes in front and the oldest name beyond four drops out.
  bool Add(const std::string& name);

  const std::vector<std::string>& Names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

}  // namespace tormix
