/*
 * Connects the SPI chip model to its socket: Inserted finds the lines, then every Sync feeds their
 * levels to the chip and returns SO.
 */
#include "bench/chips/spi/SpiEepromTarget.h"

#include <stdexcept>

namespace tormix::bench {

SpiEepromTarget::SpiEepromTarget(const SpiEepromPart& part, std::string memoryFile)
    : chip_(part, std::move(memoryFile)) {}

void SpiEepromTarget::Inserted(Socket& socket) {
  socket_ = &socket;
  cs_ = socket.FindLine("CS");
  sck_ = socket.FindLine("SCK");
  si_ = socket.FindLine("SI");
  so_ = socket.FindLine("SO");
}

void SpiEepromTarget::Sync(simpc::VirtualTime now) {
  SpiEepromPins pins;
  pins.vcc = supply_;
  pins.cs = socket_->IsHigh(cs_);
  pins.sck = socket_->IsHigh(sck_);
  pins.si = socket_->IsHigh(si_);
  chip_.Update(pins, now);
  // SO changes only through Update, never by time alone, so driving it here suffices.
  socket_->Drive(so_, chip_.SoHigh(), now);
}

std::unique_ptr<Target> MakeSpiEeprom(const ChipSetup& setup) {
  const SpiEepromPart* part = FindSpiEepromPart(setup.part);
  if (!part) throw std::logic_error("no SPI EEPROM model of " + setup.part);
  // The chip keeps a reference to the part, which lives in the catalogue's static table.
  return std::make_unique<SpiEepromTarget>(*part, setup.memoryFile);
}

}  // namespace tormix::bench
