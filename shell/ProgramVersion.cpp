#include "shell/ProgramVersion.h"

namespace tormix {

ProgramVersion OwnVersion() {
  return {TORMIX_VERSION_MAJOR, TORMIX_VERSION_MINOR, TORMIX_VERSION_PATCH, TORMIX_VERSION_TWEAK};
}

std::string VersionLine(const ProgramVersion& version) {
  return "Version " + std::to_string(version.major) + "." + std::to_string(version.minor) + " Build " +
         std::to_string(version.build) + "." + std::to_string(version.revision);
}

}  // namespace tormix
