#pragma once

#include <array>

#include "platform/simpc/SerialPeer.h"
#include "platform/simpc/Uart16550.h"
#include "bench/trace/VcdTrace.h"

namespace tormix::bench {

// The serial line of one UART in the trace, as TXD, RXD, RTS, DTR and CTS under the port's
// name. The signals are declared when this is made (before the trace's header goes out);
// the UART is listened to from Attach() on until this goes.
class SerialLineTrace : public simpc::SerialLineListener {
 public:
  SerialLineTrace(VcdTrace& trace, simpc::Uart16550& uart);
  ~SerialLineTrace() override;
  SerialLineTrace(const SerialLineTrace&) = delete;
  SerialLineTrace& operator=(const SerialLineTrace&) = delete;

  // Not with the bus held: the UART reports its current levels at once.
  void Attach();
  void SerialLineChanged(simpc::SerialSignal signal, bool level, simpc::VirtualTime at) override;

 private:
  VcdTrace& trace_;
  simpc::Uart16550& uart_;
  std::array<VcdTrace::Signal, 5> signals_{};
  bool attached_ = false;
};

}  // namespace tormix::bench
