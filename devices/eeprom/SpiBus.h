#pragma once

#include <cstdint>

#include "ports/PinRoutines.h"
#include "session/Session.h"

namespace tormix {

// Where the bit waits fall in an SPI family's routines: each family keeps its own rhythm.
struct SpiPacing {
  int afterDeselect;  // waits after CS went high
  int afterSelect;    // waits after CS went low
  int beforeClock;    // waits between setting SI and the rising SCK
  int afterBit;       // waits after the falling SCK of a bit sent
};

// The SPI protocol unit (mode 0) that the SPI EEPROM families share: the seven line
// operations their Connect fills, the bit wait, the family's pacing, and the routines on
// them. One per session (`Of`), kept until the next Connect.
class SpiBus {
 public:
  static SpiBus& Of(Session& session) { return session.Shared<SpiBus>(); }

  PinOperation SpiCsLow = nullptr;  // select
  PinOperation SpiCsHigh = nullptr;
  PinOperation SckLow = nullptr;
  PinOperation SckHigh = nullptr;
  PinOperation SiLow = nullptr;
  PinOperation SiHigh = nullptr;
  PinQuery SoRead = nullptr;  // true: SO high
  std::uint64_t BitWait = 0;
  SpiPacing Pacing{};

  // SCK low, SI low, CS high.
  void Deselect(Session& session) const;
  // Deselect, two waits, CS low.
  void Select(Session& session) const;
  // The low `bits` bits of `value`, most significant first, taken by the part on SCK's rise.
  void Send(Session& session, std::uint32_t value, int bits) const;
  // `bits` bits, most significant first, each read with SCK high + wait, then SCK low + wait.
  std::uint32_t Receive(Session& session, int bits) const;

 private:
  void Wait(Session& session, int times = 1) const;
};

}  // namespace tormix
