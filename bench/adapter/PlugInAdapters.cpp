#include "bench/adapter/PlugInAdapters.h"

#include <array>

namespace tormix::bench {

namespace {

// I2C: WP-7 on D0, SDA-5 on D3 and back on ACK, SCL-6 on D4, Vcc-8 on STROBE.
constexpr std::array<AdapterRoute, 4> kI2c{{
    {BaseLine::Output1, "WP"},
    {BaseLine::Output4, "SDA"},
    {BaseLine::Output5, "SCL"},
    {BaseLine::Input2, "SDA"},
}};

constexpr std::array<AdapterRow, 2> kAdapters{{
    {"none", "Base Unit", {}},
    {"i2c", "I2C Adapter", kI2c},
}};

}  // namespace

std::span<const AdapterRow> PlugInAdapters() { return kAdapters; }

const AdapterRow* FindAdapter(std::string_view key) {
  for (const AdapterRow& row : kAdapters) {
    if (row.key == key) return &row;
  }
  return nullptr;
}

const AdapterRow& BareBaseUnit() { return kAdapters[0]; }

}  // namespace tormix::bench
