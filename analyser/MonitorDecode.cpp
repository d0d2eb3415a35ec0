/*
 * Picks decoder and formatter by the entry's family code. DecodeMonitor trims the event range,
 * lets the decoder fill the caller's log and formats that log into lines, so the log still holds
 * the items afterwards.
 */
#include "analyser/MonitorDecode.h"

#include "analyser/I2cDecoder.h"
#include "analyser/MicrowireDecoder.h"
#include "analyser/SpiDecoder.h"

namespace tormix {

bool HasMonitorDecoder(const TE2Info& entry) {
  const std::string_view family = entry.FamilyCode();
  return family == "i2cn" || family == "miwi" || family == "spip" || family == "spi2" || family == "spis" ||
         family == "spi8";
}

std::array<std::vector<std::string>, 4> MonitorBusNames(const TE2Info& entry) {
  const std::string_view family = entry.FamilyCode();
  if (family == "i2cn") return {{{"SCL"}, {"SDA"}, {}, {}}};
  if (family == "miwi") return {{{"SK", "CLK"}, {"DI"}, {"DO"}, {"CS"}}};
  // With the two families above gone, only the SPI ones are left.
  if (HasMonitorDecoder(entry)) return {{{"SCK"}, {"SI", "MOSI"}, {"SO", "MISO"}, {"CS"}}};
  return {};
}

MonitorList DecodeMonitor(const Recording& recording, std::uint32_t first, std::uint32_t last, const TE2Info& entry,
                          ItemLog& log) {
  // Comes before the early returns, so a run that lists nothing leaves no items of an earlier one.
  log.Clear();
  if (!HasMonitorDecoder(entry) || recording.SampleCount() == 0) return {};
  last = std::min(last, recording.SampleCount() - 1);
  // Skipped only when another event follows in the range; a range of just event 0 is still
  // decoded.
  if (first == 0 && last > 0 && recording.SampleTimes()[0] == 0) first = 1;
  if (first > last) return {};
  const std::span<const std::uint8_t> values = recording.SampleValues();
  // The range here includes `last`, while the decoders stop before `end`.
  const std::uint32_t end = last + 1;
  const std::string_view family = entry.FamilyCode();
  if (family == "i2cn") {
    DecodeI2c(values, first, end, log);
    return I2cList(log);
  }
  if (family == "miwi") {
    DecodeMicrowire(values, first, end, entry.BitCount, entry.WordBits, log);
    return MicrowireList(log);
  }
  // Only "spi2" uses the falling edge; the other three SPI families share the rising one and
  // differ in their formatter.
  DecodeSpi(values, first, end, family == "spi2" ? SpiEdge::Falling : SpiEdge::Rising, log);
  if (family == "spis") return SpiCommandList(log, SpiAddressing::TwoBytes);
  if (family == "spi8") return SpiCommandList(log, SpiAddressing::OneByteA8);
  return SpiBytesList(log);
}

}  // namespace tormix
