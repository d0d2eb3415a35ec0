#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "bench/signals/InputSignal.h"

namespace tormix::bench {

// The signal sources a profile or the command line can name:
//   i2c                an I2C random read of a 24C02 (word address 0x10, data 0x5A) at 100 kbit/s
//   spi                a 25xx READ of address 0x10 answered with 0x5A, SPI mode 0 at 100 kbit/s
//   microwire          a 93C46 READ (x16) of address 0x05 answered with 0x1234 at 100 kbit/s
//   BUS SCRIPT         a scripted transaction at 100 kbit/s, BUS one of i2c, spi0 (or spi),
//                      spi1, microwire (bench/signals/BusScript.h), such as "i2c S A0+ .101 P"
//   clock [PERIOD]     a square wave on Input1, 10us unless given, for 500 periods
//   FILE               timed levels, one step a line: a time and four levels, Input1 first,
//                      such as "25us 1011" ('#' begins a comment; times in order; "0" needs no unit)
// Throws std::invalid_argument with what is wrong with the choice or the file (its line).
std::unique_ptr<InputSignal> MakeSignalSource(std::string_view choice);

// Whether `choice` names a file rather than one of the built-in sources.
bool NamesSourceFile(std::string_view choice);

}  // namespace tormix::bench
