#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analyser/ItemLog.h"
#include "analyser/MonitorLists.h"
#include "analyser/Recording.h"
#include "devices/e2device.h"

namespace tormix {

// Decodes events first .. last (both read) of `recording` with the decoder and formatter
// of `entry`'s family code ("i2cn", "miwi", "spip", "spi2", "spis", "spi8"); any other
// family lists nothing. A first event of time 0 (a capture's zero-length opening event)
// is skipped: it is no bus level at all.
MonitorList DecodeMonitor(const Recording& recording, std::uint32_t first, std::uint32_t last, const TE2Info& entry,
                          ItemLog& log);

// Whether `entry`'s family has a decoder.
bool HasMonitorDecoder(const TE2Info& entry);

// The names other tools give the lines `entry`'s decoder reads, per input (for a VCD
// import that has nothing better to go by); none for a family without a decoder.
std::array<std::vector<std::string>, 4> MonitorBusNames(const TE2Info& entry);

}  // namespace tormix
