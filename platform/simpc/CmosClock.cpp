#include "platform/simpc/CmosClock.h"

#include <chrono>

namespace tormix::simpc {

namespace {
constexpr std::uint8_t kRegisterA = 0x0A;
constexpr std::uint8_t kRegisterB = 0x0B;
constexpr std::uint8_t kRegisterC = 0x0C;
constexpr std::uint8_t kRegisterD = 0x0D;
constexpr std::uint8_t kUpdateEnded = 0x10;
constexpr std::uint8_t kUpdateInterruptEnable = 0x10;
constexpr std::uint8_t kBinaryMode = 0x04;
constexpr std::uint8_t kTwentyFourHour = 0x02;
constexpr VirtualTime kUpdateInProgressWindow = 244'000;
}  // namespace

CmosClock::CmosClock(std::int64_t startUnixSeconds, bool running)
    : startUnixSeconds_(startUnixSeconds), running_(running) {}

std::uint8_t CmosClock::Read(std::uint16_t offset, VirtualTime now) {
  if (offset == 0) return static_cast<std::uint8_t>(index_ | (nmiMasked_ ? 0x80 : 0));
  return ReadRegister(index_, now);
}

void CmosClock::Write(std::uint16_t offset, std::uint8_t value, VirtualTime) {
  if (offset == 0) {
    index_ = value & 0x7F;
    nmiMasked_ = (value & 0x80) != 0;
    return;
  }
  switch (index_) {
    case kRegisterA: registerA_ = value & 0x7F; break;  // the update flag is read-only
    case kRegisterB: registerB_ = value; break;
    case kRegisterC:
    case kRegisterD: break;  // read-only status registers
    default: ram_[index_] = value; break;
  }
}

std::uint8_t CmosClock::Encode(int value) const {
  if (registerB_ & kBinaryMode) return static_cast<std::uint8_t>(value);
  return static_cast<std::uint8_t>(((value / 10) << 4) | (value % 10));
}

std::uint8_t CmosClock::EncodeHour(int hour) const {
  if (registerB_ & kTwentyFourHour) return Encode(hour);
  int twelve = hour % 12 == 0 ? 12 : hour % 12;
  return static_cast<std::uint8_t>(Encode(twelve) | (hour >= 12 ? 0x80 : 0));
}

std::uint8_t CmosClock::ReadRegister(std::uint8_t index, VirtualTime now) {
  using namespace std::chrono;
  const VirtualTime second = running_ ? now / kNanosecondsPerSecond : 0;
  if (index == kRegisterC) {
    const bool updated = second > flagClearedSecond_;
    flagClearedSecond_ = second;
    std::uint8_t value = updated ? kUpdateEnded : 0;
    if (updated && (registerB_ & kUpdateInterruptEnable)) value |= 0x80;
    return value;
  }
  if (index == kRegisterA) {
    const bool inProgress =
        running_ && now % kNanosecondsPerSecond >= kNanosecondsPerSecond - kUpdateInProgressWindow;
    return static_cast<std::uint8_t>(registerA_ | (inProgress ? 0x80 : 0));
  }
  if (index == kRegisterB) return registerB_;
  if (index == kRegisterD) return 0x80;  // battery good
  if (index > 9 || (index % 2 == 1 && index < 6)) return ram_[index];  // alarms and RAM

  const sys_seconds shown{seconds{startUnixSeconds_ + static_cast<std::int64_t>(second)}};
  const sys_days day = floor<days>(shown);
  const year_month_day date{day};
  const hh_mm_ss<seconds> time{shown - day};
  switch (index) {
    case 0: return Encode(static_cast<int>(time.seconds().count()));
    case 2: return Encode(static_cast<int>(time.minutes().count()));
    case 4: return EncodeHour(static_cast<int>(time.hours().count()));
    case 6: return Encode(static_cast<int>(weekday{day}.c_encoding()) + 1);
    case 7: return Encode(static_cast<int>(unsigned{date.day()}));
    case 8: return Encode(static_cast<int>(unsigned{date.month()}));
    default: return Encode(static_cast<int>(date.year()) % 100);  // register 9
  }
}

}  // namespace tormix::simpc
