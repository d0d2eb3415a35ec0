#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "bench/signals/LevelSteps.h"

namespace tormix::bench {

// A scripted transaction played by the bus masters (bench/signals/BusMaster.h): both sides
// of the bus as words of text, so that a test can cut a transaction at any bit.
//   i2c        S (a START; inside a transaction a repeated START), P (STOP), A0+ (a byte and
//              its acknowledge: + low, - high), .101 (bits of a byte cut short; nine bits are
//              a byte and its acknowledge)
//   spi0/spi1  (spi is spi0) [ (CS low), ] (CS high), 03/FF (a byte towards the memory and one
//              from it), .101/010 (bits of both, for a byte cut short by the ])
//   microwire  [ (CS high), ] (CS low), i110 (DI bits), o0101 (DO bits the memory sends while
//              DI stays low; the memory's dummy 0 comes after the DI bit in front of them)
// Throws std::invalid_argument naming the word that is wrong, or for an unknown bus.
std::unique_ptr<LevelSteps> PlayBusScript(std::string_view bus, std::string_view script, std::uint32_t bitRate);

// Whether `bus` is one PlayBusScript knows.
bool IsScriptBus(std::string_view bus);

}  // namespace tormix::bench
