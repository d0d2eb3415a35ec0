#pragma once

#include <array>
#include <cstdint>

#include "platform/simpc/PortDevice.h"

namespace tormix::simpc {

// The CMOS real-time clock behind index port 0x70 and data port 0x71. What the program
// relies on is register C's update-ended flag (bit 4): it rises once per virtual second
// and reading register C clears it. The time registers count from a start date in BCD or
// binary and 24- or 12-hour form as register B selects; register A shows the update in
// progress during the last 244 µs of each second; the rest is battery-backed RAM.
class CmosClock : public PortDevice {
 public:
  static constexpr std::uint16_t kIndexPort = 0x70;
  static constexpr std::uint16_t kDataPort = 0x71;

  // `startUnixSeconds`: the date and time the clock shows at virtual time 0 (UTC). A clock
  // whose oscillator is not `running` keeps showing that time and never flags an update.
  explicit CmosClock(std::int64_t startUnixSeconds, bool running = true);

  std::uint8_t Read(std::uint16_t offset, VirtualTime now) override;
  void Write(std::uint16_t offset, std::uint8_t value, VirtualTime now) override;

 private:
  std::uint8_t ReadRegister(std::uint8_t index, VirtualTime now);
  std::uint8_t Encode(int value) const;
  std::uint8_t EncodeHour(int hour) const;

  std::int64_t startUnixSeconds_;
  bool running_;
  std::uint8_t index_ = 0;
  bool nmiMasked_ = false;
  std::uint8_t registerA_ = 0x26;  // 32.768 kHz time base, 1024 Hz periodic rate
  std::uint8_t registerB_ = 0x02;  // 24-hour mode, BCD, no interrupts enabled
  VirtualTime flagClearedSecond_ = 0;  // the second in which register C was last read
  std::array<std::uint8_t, 128> ram_{};
};

}  // namespace tormix::simpc
