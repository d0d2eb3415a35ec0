#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analyser/Recording.h"

namespace tormix {

struct VcdImportOptions {
  // Wires to inputs by name ("SDA") or, where a name repeats, by scope and name
  // ("top.bus.SDA"); inputs 1..4.
  std::vector<std::pair<std::string, int>> map;
  // Nanoseconds per sample clock; else this program's comment, else the timescale.
  std::optional<std::uint32_t> cycleTime;
  // The names a decoder gives its bus lines, per input, compared without regard to case.
  std::array<std::vector<std::string>, 4> busNames;
};

// A recording, or where and why a file is none.
struct VcdImport {
  std::optional<Recording> recording;
  std::uint64_t line = 0;
  std::string error;
};

// The largest recording an import makes; a file with more changes is refused rather
// than held in memory whole.
inline constexpr std::uint32_t kVcdMaxEvents = 1u << 27;

// Reads a VCD file from any tool. Wires become inputs by the explicit map, else by this
// program's own comment, else by the names Input1..Input4, else by the bus names, else
// the first four 1-bit wires; each time at which the inputs' combined level changes ends
// an event, and the level after the last change lasts to the file's last time (one
// sample clock at least). x and z read high, as a released open-collector line does.
VcdImport ReadVcd(std::istream& in, const VcdImportOptions& options);
// The same for bytes in memory (the fuzzing entry point).
VcdImport ReadVcdText(std::string_view text, const VcdImportOptions& options = {});
// A file by its path; the error then reads "FILE, line N: what is wrong".
VcdImport ImportVcd(const std::string& path, const VcdImportOptions& options);

}  // namespace tormix
