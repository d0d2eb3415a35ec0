#include "platform/PlatformFamily.h"
#include "platform/ProcessControl.h"

namespace tormix {

std::string_view PlatformFamilyName(PlatformFamily family) {
  return family == PlatformFamily::Nt ? "NT" : "9x";
}

std::string_view PriorityClassName(PriorityClass priority) {
  switch (priority) {
    case PriorityClass::Idle: return "idle";
    case PriorityClass::Normal: return "normal";
    case PriorityClass::High: return "high";
    case PriorityClass::Realtime: return "realtime";
  }
  return "?";
}

}  // namespace tormix
