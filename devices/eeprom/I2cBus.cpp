#include "devices/eeprom/I2cBus.h"

#include "ports/Delays.h"

namespace tormix {

void I2cBus::Edge(Session& session, PinOperation line) const {
  line(session);
  ClockLoops(session, BitWait);
}

void I2cBus::Start(Session& session) const {
  Edge(session, SclLow);
  Edge(session, SdaHigh);
  Edge(session, SclHigh);
  Edge(session, SdaLow);  // SDA falls while SCL is high
  Edge(session, SclLow);
}

void I2cBus::Stop(Session& session) const {
  Edge(session, SclLow);
  Edge(session, SdaLow);
  Edge(session, SclHigh);
  Edge(session, SdaHigh);  // SDA rises while SCL is high
}

bool I2cBus::Send(Session& session, std::uint8_t byte) const {
  for (int bit = 7; bit >= 0; --bit) {
    // The data line changes without a wait of its own: SCL is low from the edge before.
    (((byte >> bit) & 1) ? SdaHigh : SdaLow)(session);
    Edge(session, SclLow);
    Edge(session, SclHigh);
    Edge(session, SclLow);
  }
  Edge(session, SdaHigh);
  Edge(session, SclHigh);
  Edge(session, SclHigh);
  const bool released = SdaRead(session);
  Edge(session, SclLow);
  return !released;
}

std::uint8_t I2cBus::Receive(Session& session) const {
  Edge(session, SdaHigh);
  std::uint8_t byte = 0;
  for (int bit = 0; bit < 8; ++bit) {
    Edge(session, SclHigh);
    byte = static_cast<std::uint8_t>((byte << 1) | (SdaRead(session) ? 1 : 0));
    Edge(session, SclLow);
  }
  return byte;
}

}  // namespace tormix
