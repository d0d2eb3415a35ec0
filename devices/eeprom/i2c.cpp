#include "devices/eeprom/i2c.h"

#include "ports/Delays.h"
#include "ports/LptPins.h"

namespace tormix {

namespace {

// Real-time priority for one transfer, dropped again on every way out of it.
class RealtimeScope {
 public:
  explicit RealtimeScope(Session& session) : session_(session) { SetRealtimePriority(session_); }
  ~RealtimeScope() { SetNormalPriority(session_); }
  RealtimeScope(const RealtimeScope&) = delete;
  RealtimeScope& operator=(const RealtimeScope&) = delete;

 private:
  Session& session_;
};

}  // namespace

TI2CFrame::TI2CFrame(Session& session) : TE2BaseFrame(session) { Panel.SetVisible("EraseBtn", false); }

std::uint8_t TI2CFrame::ControlByte(std::uint32_t address) {
  return static_cast<std::uint8_t>((0xA0 | ((address >> 8) * 2)) & 0xFF);
}

bool TI2CFrame::Connect() {
  I2cLines& lines = session_.i2cLines;
  lines.SclLow = SetOutput5;
  lines.SclHigh = ClearOutput5;
  lines.SdaLow = SetOutput4;
  lines.SdaHigh = ClearOutput4;
  lines.SdaRead = ReadInput2Inverted;
  // Bits 6 and 7 of the data register go to the adapter set; pin 7 (Output1) is released
  // on the parts that need it open and driven on the others. Either call writes the
  // whole shadow, so the data register becomes C0 or C1.
  session_.OutputShadow.store(0xC0, std::memory_order_relaxed);
  if (Row().Pin7Open() == 1) {
    ClearOutput1(session_);
  } else {
    SetOutput1(session_);
  }
  return true;
}

bool TI2CFrame::ProgramDevice() { return ProgramLocations('R', FirstLocation()); }

void TI2CFrame::Edge(PinOperation line) {
  line(session_);
  ClockLoops(session_, bitWait_);
}

void TI2CFrame::Start() {
  const I2cLines& l = session_.i2cLines;
  Edge(l.SclLow);
  Edge(l.SdaHigh);
  Edge(l.SclHigh);
  Edge(l.SdaLow);  // SDA falls while SCL is high
  Edge(l.SclLow);
}

void TI2CFrame::Stop() {
  const I2cLines& l = session_.i2cLines;
  Edge(l.SclLow);
  Edge(l.SdaLow);
  Edge(l.SclHigh);
  Edge(l.SdaHigh);  // SDA rises while SCL is high
}

bool TI2CFrame::Send(std::uint8_t byte) {
  const I2cLines& l = session_.i2cLines;
  for (int bit = 7; bit >= 0; --bit) {
    // The data line changes without a wait of its own: SCL is low from the edge before.
    (((byte >> bit) & 1) ? l.SdaHigh : l.SdaLow)(session_);
    Edge(l.SclLow);
    Edge(l.SclHigh);
    Edge(l.SclLow);
  }
  Edge(l.SdaHigh);
  Edge(l.SclHigh);
  Edge(l.SclHigh);
  const bool released = l.SdaRead(session_);
  Edge(l.SclLow);
  return !released;
}

std::uint8_t TI2CFrame::Receive() {
  // Eight clocks and no acknowledge clock of the master's own: the STOP that follows
  // starts with SDA low, so the device sees its ninth clock with SDA low.
  const I2cLines& l = session_.i2cLines;
  Edge(l.SdaHigh);
  std::uint8_t byte = 0;
  for (int bit = 0; bit < 8; ++bit) {
    Edge(l.SclHigh);
    byte = static_cast<std::uint8_t>((byte << 1) | (l.SdaRead(session_) ? 1 : 0));
    Edge(l.SclLow);
  }
  return byte;
}

bool TI2CFrame::Transfer(char command, std::uint16_t& word, DeviceRow row, std::uint32_t address) {
  if (command != 'R' && command != 'W') return true;
  const TE2Info& info = DeviceInfo(row);
  const std::uint32_t delay = session_.portSettings.Delay;
  bitWait_ = MicrosecondsToLoops(delay, static_cast<std::uint64_t>(info.ClockDelay));
  const std::uint64_t writeWait = MicrosecondsToLoops(delay, static_cast<std::uint64_t>(info.WriteWait));
  RealtimeScope realtime(session_);

  const std::uint8_t control = ControlByte(address);
  const auto low = static_cast<std::uint8_t>(address & 0xFF);
  auto fail = [&] {
    Stop();
    return false;
  };
  Start();
  if (!Send(control) || !Send(low)) return fail();
  if (command == 'R') {
    Start();
    if (!Send(static_cast<std::uint8_t>(control | 1))) return fail();
    word = Receive();
    Stop();
    return true;
  }
  if (!Send(static_cast<std::uint8_t>(word & 0xFF))) return fail();
  Stop();
  ClockLoops(session_, writeWait);
  return true;
}

}  // namespace tormix
