/*
 * Carries the socket's levels into the chip model and its DO level back out. Inserted has to run
 * first, since Sync and Advance work through the socket and line ids it stores. Sync takes in new
 * pin levels, while Advance only lets time pass.
 */
#include "bench/chips/microwire/MicrowireEepromTarget.h"

#include <stdexcept>

namespace tormix::bench {

MicrowireEepromTarget::MicrowireEepromTarget(const MicrowireEepromPart& part, std::string memoryFile)
    : chip_(part, std::move(memoryFile)) {}

void MicrowireEepromTarget::Inserted(Socket& socket) {
  socket_ = &socket;
  cs_ = socket.FindLine("CS");
  sk_ = socket.FindLine("CLK");
  di_ = socket.FindLine("DI");
  do_ = socket.FindLine("DO");
  org_ = socket.FindLine("ORG");
}

void MicrowireEepromTarget::Advance(simpc::VirtualTime now) {
  chip_.Settle(now);
  socket_->Drive(do_, chip_.DoHigh(now), now);
}

void MicrowireEepromTarget::Sync(simpc::VirtualTime now) {
  MicrowireEepromPins pins;
  pins.vcc = supply_;
  pins.cs = socket_->IsHigh(cs_);
  pins.sk = socket_->IsHigh(sk_);
  pins.di = socket_->IsHigh(di_);
  pins.org = socket_->IsHigh(org_);  // an open ORG floats high: 16-bit words
  chip_.Update(pins, now);
  // A changed count means this update began a programming cycle, so the fault is consulted once
  // for it. Hang has to come after Update, when the cycle exists, and before DO is driven.
  if (chip_.CyclesBegun() != cyclesSeen_) {
    cyclesSeen_ = chip_.CyclesBegun();
    FaultHooks& faults = socket_->Faults();
    if (faults.Armed(Fault::ReadyLost) && faults.Strikes(Fault::ReadyLost, now)) chip_.Hang();
  }
  socket_->Drive(do_, chip_.DoHigh(now), now);
}

std::unique_ptr<Target> MakeMicrowireEeprom(const ChipSetup& setup) {
  const MicrowireEepromPart* part = FindMicrowireEepromPart(setup.part);
  if (!part) throw std::logic_error("no Microwire EEPROM model of " + setup.part);
  return std::make_unique<MicrowireEepromTarget>(*part, setup.memoryFile);
}

}  // namespace tormix::bench
