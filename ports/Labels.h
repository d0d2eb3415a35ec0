#pragma once

#include <array>

namespace tormix {

// Connector labels of each adapter, shown beside the port lines in the hardware test.
// An empty text: the adapter does not use that signal.

// Printer-port signals in column order: D0..D7, STROBE, ACK, BUSY, PE, SLCT, ERROR, GND.
enum LptSignal { lsD0, lsD1, lsD2, lsD3, lsD4, lsD5, lsD6, lsD7, lsStrobe, lsAck, lsBusy, lsPe, lsSlct, lsError, lsGnd, lsCount };
// Serial-connector pins in column order.
enum ComSignal { csCd, csRxd, csTxd, csDtr, csGnd, csDsr, csRts, csCts, csRi, csCount };

struct LptLabelRow {
  const char* adapter;
  std::array<const char*, lsCount> texts;
};
struct ComLabelRow {
  const char* adapter;
  std::array<const char*, csCount> texts;
};

extern const std::array<LptLabelRow, 16> TLPTLabels;
extern const std::array<ComLabelRow, 4> TCOMLabels;

}  // namespace tormix
