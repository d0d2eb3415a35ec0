/*
 * Writes and reads the comments that carry a recording's header and markers through a VCD file.
 * Header and Marker build the lines; Take receives one comment's words from the reader and fills a
 * Carried, which the reader applies once the events are known. Hex and Unhex keep spaces or "$end"
 * in a text from splitting or ending its comment.
 */
#include "analyser/VcdComments.h"

#include <charconv>
#include <cstdio>

namespace tormix::vcd_comments {

namespace {

std::string Hex(const std::string& text) {
  // The reader splits at spaces, so an empty text needs a visible word or the argument count would
  // fall short.
  if (text.empty()) return "-";
  static const char* const kDigits = "0123456789ABCDEF";
  std::string hex;
  for (const char c : text) {
    // A plain char may be negative, and its shifted value would then index in front of kDigits.
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

std::optional<std::string> Unhex(const std::string& hex) {
  if (hex == "-") return std::string();
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string text;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned byte = 0;
    const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, byte, 16);
    // from_chars stops at a bad character without an error, so only the end test refuses "4G".
    if (error != std::errc() || end != hex.data() + i + 2) return std::nullopt;
    text += static_cast<char>(byte);
  }
  return text;
}

template <typename T>
std::optional<T> Number(const std::string& text, int base = 10) {
  T value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::string Line(const std::string& body) { return "$comment tormix " + body + " $end\n"; }

}  // namespace

std::string Header(const Recording& recording, std::optional<std::uint8_t> lead) {
  std::string text = Line("description " + Hex(recording.Description())) + Line("device " + Hex(recording.DeviceId())) +
                     Line("cycletime " + std::to_string(recording.CycleTime));
  for (std::size_t input = 0; input < 4; ++input) {
    text += Line("input " + std::to_string(input + 1) + " " + kWireIds[input] + " " + Hex(recording.InputName(input)));
  }
  // This tests whether a lead is present, not its value: a lead of 0 is written too.
  if (lead) text += Line("lead " + std::to_string(*lead));
  return text;
}

// These lines belong before $enddefinitions, as the reader skips comments among the value changes.
std::string Marker(std::uint32_t event, std::uint16_t marker) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", marker);
  return Line("marker " + std::to_string(event) + " " + hex);
}

std::string Take(const std::vector<std::string>& words, Carried& carried) {
  if (words.size() < 2 || words[0] != "tormix") return "";
  const std::string& key = words[1];
  const std::size_t args = words.size() - 2;
  auto bad = [&key] { return "a malformed tormix " + key + " comment"; };
  if (key == "description" || key == "device") {
    // The count is tested before words[2] is touched, since a short comment has no such word.
    const auto text = args == 1 ? Unhex(words[2]) : std::nullopt;
    if (!text) return bad();
    (key == "device" ? carried.device : carried.description) = *text;
  } else if (key == "cycletime") {
    carried.cycleTime = args == 1 ? Number<std::uint32_t>(words[2]) : std::nullopt;
    if (!carried.cycleTime) return bad();
  } else if (key == "input") {
    const auto input = args == 3 ? Number<unsigned>(words[2]) : std::nullopt;
    const auto name = args == 3 ? Unhex(words[4]) : std::nullopt;
    if (!input || *input < 1 || *input > 4 || !name) return bad();
    carried.wire[*input - 1] = words[3];
    carried.name[*input - 1] = *name;
  } else if (key == "lead") {
    const auto value = args == 1 ? Number<unsigned>(words[2]) : std::nullopt;
    // A lead has its inputs in bits 7 to 4 and the rest clear: 160 (0xA0) passes, 161 does not.
    if (!value || *value > 0xF0 || (*value & 0x0F)) return bad();
    carried.lead = static_cast<std::uint8_t>(*value);
  } else if (key == "marker") {
    const auto event = args == 2 ? Number<std::uint32_t>(words[2]) : std::nullopt;
    const auto marker = args == 2 ? Number<std::uint16_t>(words[3], 16) : std::nullopt;
    if (!event || !marker) return bad();
    // The number of events is not known yet; the reader later drops markers past the last event,
    // and the later of two for one event wins.
    carried.markers.emplace_back(*event, *marker);
  }
  // An unknown key also ends here and is ignored without an error.
  return "";
}

}  // namespace tormix::vcd_comments
