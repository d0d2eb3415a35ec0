#pragma once

#include <cstdint>
#include <string>

namespace tormix {

// The program's version as a version resource gives it: the file version's major and minor
// number, the product version's build and revision.
struct ProgramVersion {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t build = 0;
  std::uint16_t revision = 0;
};

// The version this program was built as (the project's version, embedded by the build).
ProgramVersion OwnVersion();

// The about box's line: "Version 2.3 Build 0.0".
std::string VersionLine(const ProgramVersion& version);

}  // namespace tormix
