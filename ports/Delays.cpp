#include "ports/Delays.h"

#include <cfenv>
#include <cmath>

#include "ports/CmosPorts.h"

namespace tormix {

std::uint64_t MicrosecondsToLoops(std::uint32_t delay, std::uint64_t microseconds) {
  const long double loops = static_cast<long double>(delay) / 1'000'000.0L * static_cast<long double>(microseconds);
  const int rounding = std::fegetround();
  std::fesetround(FE_TONEAREST);  // ties to even
  const long double rounded = std::nearbyintl(loops);
  std::fesetround(rounding);
  return static_cast<std::uint64_t>(rounded);
}

void DelayLoops(Session& session, std::uint64_t loops) {
  PortBus& ports = session.Ports();
  for (std::uint64_t i = 0; i < loops; ++i) {
    ports.In8(cmos::kIndexPort);
    ports.In8(cmos::kDataPort);
  }
}

void ClockLoops(Session& session, std::uint64_t loops) {
  PortBus& ports = session.Ports();
  for (std::uint64_t i = 0; i < loops; ++i) {
    ports.Out8(cmos::kIndexPort, cmos::kRegisterSeconds);
    ports.In8(cmos::kDataPort);
  }
}

void DelayMicroseconds(Session& session, std::uint64_t microseconds) {
  DelayLoops(session, MicrosecondsToLoops(session.portSettings.Delay, microseconds));
}

void SetRealtimePriority(Session& session) { session.Process().SetPriorityClass(PriorityClass::Realtime); }
void SetNormalPriority(Session& session) { session.Process().SetPriorityClass(PriorityClass::Normal); }
void SetHighPriority(Session& session) { session.Process().SetPriorityClass(PriorityClass::High); }

}  // namespace tormix
