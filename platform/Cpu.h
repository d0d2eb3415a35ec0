#pragma once

namespace tormix {

// Masking of maskable interrupts on the executing processor. The capture and the timing
// loops run with interrupts off so that their iteration counts are a clock.
class Cpu {
 public:
  virtual ~Cpu() = default;
  virtual void DisableInterrupts() = 0;
  virtual void EnableInterrupts() = 0;
  virtual bool InterruptsEnabled() const = 0;
};

}  // namespace tormix
