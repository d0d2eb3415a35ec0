#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analyser/Recording.h"

namespace tormix::vcd_comments {

// What this program's own comments in a VCD file carry, each "$comment tormix KEY ..."
// with texts in hexadecimal (so any byte survives).
struct Carried {
  std::optional<std::string> description;
  std::optional<std::string> device;
  std::optional<std::uint32_t> cycleTime;
  // Per input: the wire's identifier and the input's name as it was.
  std::array<std::optional<std::string>, 4> wire;
  std::array<std::optional<std::string>, 4> name;
  std::optional<std::uint8_t> lead;  // the value of a zero-length opening event
  std::vector<std::pair<std::uint32_t, std::uint16_t>> markers;
};

// The identifiers of the four wires this program writes, Input1 first.
inline constexpr std::array<char, 4> kWireIds = {'!', '"', '#', '$'};

// The header comments of a recording written with the wires kWireIds.
std::string Header(const Recording& recording, std::optional<std::uint8_t> lead);
std::string Marker(std::uint32_t event, std::uint16_t marker);

// Takes in one comment's words (without "$comment" and "$end"); comments that are not
// ours are left alone. An empty result when fine, else what is wrong.
std::string Take(const std::vector<std::string>& words, Carried& carried);

}  // namespace tormix::vcd_comments
