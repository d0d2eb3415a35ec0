/*
 * Passes a UART's line changes on to the trace. The constructor declares the signals and Attach
 * starts the listening, so the UART's first report finds them declared.
 */
#include "bench/trace/SerialLineTrace.h"

#include <string>

namespace tormix::bench {

SerialLineTrace::SerialLineTrace(VcdTrace& trace, simpc::Uart16550& uart) : trace_(trace), uart_(uart) {
  for (simpc::SerialSignal signal : simpc::kSerialSignals) {
    signals_[static_cast<std::size_t>(signal)] =
        trace_.Declare(uart_.Name(), std::string(simpc::SerialSignalName(signal)), VcdTrace::Level::Unknown);
  }
}

SerialLineTrace::~SerialLineTrace() {
  // Without this the UART would keep a pointer to a destroyed listener; one never attached to is
  // left as it is.
  if (attached_) uart_.Listen(nullptr);
}

void SerialLineTrace::Attach() {
  uart_.Listen(this);
  attached_ = true;
}

void SerialLineTrace::SerialLineChanged(simpc::SerialSignal signal, bool level, simpc::VirtualTime at) {
  trace_.Change(signals_[static_cast<std::size_t>(signal)], level, at);
}

}  // namespace tormix::bench
