/*
 * Ties the I2C EEPROM model to a socket: each Sync samples the pins, updates the model and drives
 * SDA with its answer.
 */
#include "bench/chips/i2c/I2cEepromTarget.h"

#include <stdexcept>

namespace tormix::bench {

I2cEepromTarget::I2cEepromTarget(const I2cEepromPart& part, std::string memoryFile)
    : chip_(part, 0, std::move(memoryFile)) {}

// Must run before the first Sync, which uses the socket without a check.
void I2cEepromTarget::Inserted(Socket& socket) {
  socket_ = &socket;
  scl_ = socket.FindLine("SCL");
  sda_ = socket.FindLine("SDA");
  pin7_ = socket.FindLine("WP");
}

void I2cEepromTarget::Sync(simpc::VirtualTime now) {
  I2cEepromPins pins;
  pins.vcc = supply_;
  pins.scl = socket_->IsHigh(scl_);
  pins.sda = socket_->IsHigh(sda_);
  pins.pin7 = socket_->IsHigh(pin7_);  // an open pin 7 floats high
  chip_.Update(pins, now);
  socket_->Drive(sda_, !chip_.PullsSdaLow(), now);
}

std::unique_ptr<Target> MakeI2cEeprom(const ChipSetup& setup) {
  const I2cEepromPart* part = FindI2cEepromPart(setup.part);
  // The lookup is exact about case, unlike FindChipModel, so setup.part needs the catalogue's
  // spelling: "24c02" ends up here.
  if (!part) throw std::logic_error("no I2C EEPROM model of " + setup.part);
  return std::make_unique<I2cEepromTarget>(*part, setup.memoryFile);
}

}  // namespace tormix::bench
