#pragma once

namespace tormix {

class Session;

// A pin operation of the adapter or of the serial programmer's lines, called through
// these pointers for every clock edge of a device protocol.
using PinOperation = void (*)(Session&);
using PinQuery = bool (*)(Session&);

// The I2C line operations that the I2C families' Connect fills.
struct I2cLines {
  PinOperation SclLow = nullptr;
  PinOperation SclHigh = nullptr;
  PinOperation SdaLow = nullptr;
  PinOperation SdaHigh = nullptr;
  PinQuery SdaRead = nullptr;  // true: SDA high
};

}  // namespace tormix
