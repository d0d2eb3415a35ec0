#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tormix::bench {

// The base unit's own lines: the eight outputs on the data bits and the four inputs on
// the status bits.
enum class BaseLine : std::uint8_t {
  Output1, Output2, Output3, Output4, Output5, Output6, Output7, Output8,
  Input1, Input2, Input3, Input4,
};
constexpr std::size_t kBaseOutputs = 8;
constexpr std::size_t kBaseInputs = 4;

constexpr bool IsOutput(BaseLine line) { return line <= BaseLine::Output8; }

// One wire of a plug-in adapter: a base-unit line to a pin of the target, named as the
// chip names it (the name the trace shows). An output and an input on the same pin make
// a bidirectional line, such as SDA.
struct AdapterRoute {
  BaseLine line;
  std::string_view pin;
};

// A plug-in adapter, as its connector labels say. The supply (control bit 0) always
// reaches the target as VCC; ground needs no modelling.
struct AdapterRow {
  std::string_view key;   // as a bench profile names it
  std::string_view name;  // the adapter's own name
  std::span<const AdapterRoute> routes;
  // Whether the adapter has connector labels (a `TLPTLabels` row of its name); the
  // emulator's target-system wirings have none.
  bool labelled = true;

  static constexpr bool kWithoutLabels = false;
};

// Every adapter the bench has: the bare base unit and the chip families' adapters.
std::span<const AdapterRow> PlugInAdapters();
const AdapterRow* FindAdapter(std::string_view key);
// The base unit with nothing plugged into it.
const AdapterRow& BareBaseUnit();

}  // namespace tormix::bench
