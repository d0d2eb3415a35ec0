#include "ports/LptPins.h"

#include "ports/ComPort.h"
#include "ports/Delays.h"

namespace tormix {

bool RequirePrinterPort(Session& session) {
  if (lptpins::Base(session) != 0) return true;
  ShowWarning(session.Ui(), session.portSettings.PrinterPort + kPrinterPortNotOpenText);
  return false;
}

void WriteOutputsInverted(Session& session, std::uint8_t value) { WriteOutputs(session, static_cast<std::uint8_t>(value ^ 0xFF)); }

void WriteOutputs(Session& session, std::uint8_t shadow) {
  const std::uint16_t base = lptpins::Base(session);
  if (base == 0) return;
  session.OutputShadow.store(shadow, std::memory_order_relaxed);
  session.Ports().Out8(base, shadow);
}

void PowerOn(Session& session) {
  const std::uint16_t base = lptpins::Base(session);
  if (base != 0) {
    const auto control = static_cast<std::uint16_t>(base + 2);
    session.Ports().Out8(control, static_cast<std::uint8_t>(session.Ports().In8(control) | lptpins::kSupply));
  }
  DelayMicroseconds(session, 200'000);
}

void PowerOff(Session& session) {
  const std::uint16_t base = lptpins::Base(session);
  if (base != 0) {
    const auto control = static_cast<std::uint16_t>(base + 2);
    session.Ports().Out8(control, static_cast<std::uint8_t>(session.Ports().In8(control) & ~lptpins::kSupply));
  }
  DelayMicroseconds(session, 400'000);
  DtrOff(session);  // the serial programmer's supply line, whether or not the port is open
}

bool IsPowerOn(Session& session) {
  const std::uint16_t base = lptpins::Base(session);
  if (base == 0) return false;
  return (session.Ports().In8(static_cast<std::uint16_t>(base + 2)) & lptpins::kSupply) != 0;
}

}  // namespace tormix
