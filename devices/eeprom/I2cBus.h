#pragma once

#include <cstdint>

#include "ports/PinRoutines.h"
#include "session/Session.h"

namespace tormix {

// The I2C protocol unit that the I2C families share: the line operations their Connect
// fills (the printer-port adapter's pins, or later the serial programmer's lines) and the
// bit routines on top of them. Each edge is followed by the bit wait, so the same code runs
// at every row's clock delay. One per session (`Of`), kept until the next Connect.
class I2cBus {
 public:
  static I2cBus& Of(Session& session) { return session.Shared<I2cBus>(); }

  PinOperation SclLow = nullptr;
  PinOperation SclHigh = nullptr;
  PinOperation SdaLow = nullptr;
  PinOperation SdaHigh = nullptr;
  PinQuery SdaRead = nullptr;  // true: SDA high
  // Calibrated busy-wait loops after each edge.
  std::uint64_t BitWait = 0;

  void Start(Session& session) const;
  void Stop(Session& session) const;
  // True when the device acknowledged.
  bool Send(Session& session, std::uint8_t byte) const;
  // Eight clocks and no acknowledge clock of the master's own: the STOP that follows
  // starts with SDA low, so the device sees its ninth clock with SDA low.
  std::uint8_t Receive(Session& session) const;

 private:
  void Edge(Session& session, PinOperation line) const;
};

}  // namespace tormix
