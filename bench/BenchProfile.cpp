/*
 * Turns the text of a bench profile into a BenchProfile, starting from the defaults and changing
 * what its key = value lines give. The small parsers throw LineError with a bare message, and
 * ParseBenchProfile turns it into a PlatformFault that names the line. Checks across lines, such
 * as clashing ports or a device on an absent port, wait until the last line is read, so key order
 * doesn't matter to them. ReadBenchProfile adds the file and its folder, from which relative paths
 * are resolved. The line numbers kept beside settings tell an explicit choice from a default.
 */
#include "bench/BenchProfile.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/PlatformFault.h"
#include "platform/simpc/CmosClock.h"
#include "bench/TextWords.h"
#include "bench/TimeText.h"
#include "bench/adapter/PlugInAdapters.h"
#include "bench/emulation/BusTarget.h"
#include "bench/signals/SourceChoice.h"

namespace tormix::bench {

namespace {

namespace fs = std::filesystem;

// The carriage return is in the set so that files with CRLF line ends parse the same. Text of
// blanks alone returns early, because substr at npos would throw.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Empty parts are kept: "1..0" split at the dot gives "1", "" and "0", and empty text gives one
// empty part. The callers count on this to reject a doubled or trailing separator.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const auto end = text.find(separator, start);
    parts.push_back(Trim(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// A line's mistake; the caller adds where it stands.
struct LineError {
  std::string message;
};

// What hangs on a serial connector: a port COM1 to COM4, or none (empty).
std::string ParsePeerPort(std::string_view value, const std::string& what) {
  if (value == "none" || value.empty()) return {};
  // The length test comes first and guards the read of the fourth character. COM5 and com1 are
  // both refused.
  if (!(value.size() == 4 && value.substr(0, 3) == "COM" && value[3] >= '1' && value[3] <= '4')) {
    throw LineError{what + " hangs on a port COM1 to COM4, or none"};
  }
  return std::string(value);
}

std::optional<std::uint64_t> ParseUnsigned(std::string_view text) {
  int base = 10;
  // A bare "0x" is too short for this branch, so it is read as decimal and fails at the x. "0x378"
  // loses its prefix and gives 888.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The number must fill the whole text and fit 64 bits: "12a", "-1" and an overflowing value all
  // give no value.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "2.5s", "100 ms", "20us", "500ns" in nanoseconds.
simpc::VirtualTime ParseTime(std::string_view text) {
  try {
    return ParseTimeText(text);
  } catch (const std::invalid_argument& error) {
    // Rethrown as LineError so that the message gets its line number like any other mistake.
    throw LineError{error.what()};
  }
}

// `width`: how many port addresses from the base the port takes.
simpc::SimPortConfig ParsePort(std::string_view value, std::string_view kind, std::uint16_t width) {
  const auto words = Words(value);
  const bool nameOk = words.size() == 2 && words[0].size() == 4 && words[0].substr(0, 3) == kind &&
                      words[0][3] >= '1' && words[0][3] <= '4';
  if (!nameOk) {
    throw LineError{"expected a port and its base such as \"" + std::string(kind) + "1 0x" +
                    (kind == "LPT" ? "378" : "3F8") + "\", or none"};
  }
  const auto base = ParseUnsigned(words[1]);
  if (!base || *base == 0 || *base > 0xFFFF) {
    throw LineError{"\"" + std::string(words[1]) + "\" is not a port base from 0x1 to 0xFFFF"};
  }
  // The last address is base + width - 1. Three ports from 0xFFFD end at 0xFFFF and pass; from
  // 0xFFFE they would reach 0x10000. The sum is in 64 bits and does not wrap here, and the cast
  // below loses nothing.
  if (*base + width - 1 > 0xFFFF) {
    throw LineError{std::string(words[0]) + " takes " + std::to_string(width) + " ports from its base, which run past 0xFFFF from " +
                    std::string(words[1])};
  }
  return {std::string(words[0]), static_cast<std::uint16_t>(*base)};
}

// "1.0.0.0": four numbers 0..255.
std::array<std::uint8_t, 4> ParseVersion(std::string_view value) {
  const std::vector<std::string_view> parts = Split(value, '.');
  std::array<std::uint8_t, 4> version{};
  bool ok = parts.size() == version.size();
  for (std::size_t i = 0; ok && i < parts.size(); ++i) {
    const auto number = ParseUnsigned(parts[i]);
    ok = number && *number <= 0xFF && parts[i].find_first_not_of("0123456789") == std::string_view::npos;
    if (ok) version[i] = static_cast<std::uint8_t>(*number);
  }
  if (!ok) throw LineError{"a version is four numbers from 0 to 255 such as 1.0.0.0, not \"" + std::string(value) + "\""};
  return version;
}

std::vector<StopPress> ParseStopPresses(std::string_view value) {
  std::vector<StopPress> presses;
  // An empty list stands for never; the caller notes the line as well, which tells it from a
  // profile without the key.
  if (value == "never") return presses;
  static const std::map<std::string_view, StopPress::Clock> kClocks{{"at", StopPress::Clock::Virtual},
                                                                    {"wall", StopPress::Clock::Wall},
                                                                    {"after", StopPress::Clock::SourceStart},
                                                                    {"end", StopPress::Clock::SourceEnd}};
  for (std::string_view item : Split(value, ',')) {
    auto words = Words(item);
    const auto clock = words.empty() ? kClocks.end() : kClocks.find(words[0]);
    // "end" alone is a press as the source ends.
    if (clock != kClocks.end() && clock->second == StopPress::Clock::SourceEnd &&
        (words.size() == 1 || (words.size() == 3 && words[1] == "for"))) {
      // Gives the short forms the common shape: "end" becomes "end 0s" and "end for 50ms" becomes
      // "end 0s for 50ms", so the time is at index 1 and the length at index 3.
      words.insert(words.begin() + 1, "0s");
    }
    const bool shape = clock != kClocks.end() && (words.size() == 2 || (words.size() == 4 && words[2] == "for"));
    if (!shape) {
      throw LineError{"expected never, or presses such as \"at 2.5s\", \"at 1s for 50ms\", \"wall 5s\", "
                      "\"after 2ms\", \"end\""};
    }
    StopPress press;
    press.clock = clock->second;
    press.at = ParseTime(words[1]);
    if (words.size() == 4) press.length = ParseTime(words[3]);
    if (press.length == 0) throw LineError{"a press lasts longer than 0"};
    presses.push_back(press);
  }
  return presses;
}

FaultSetting ParseFault(std::string_view value) {
  const auto words = Words(value);
  std::string known;
  for (const FaultRow& row : FaultTable()) known += (known.empty() ? "" : ", ") + std::string(row.name);
  if (words.size() != 2) throw LineError{"expected a fault and its chance, such as \"drop-drive 0.01\" (faults: " + known + ")"};
  const FaultRow* row = FindFault(words[0]);
  if (!row) throw LineError{"no fault \"" + std::string(words[0]) + "\" (faults: " + known + ")"};
  double chance = -1;
  auto [end, error] = std::from_chars(words[1].data(), words[1].data() + words[1].size(), chance);
  // The range test is written as a negation so that NaN, which from_chars can read from "nan",
  // fails it too. Both ends, 0 and 1, are allowed.
  if (error != std::errc() || end != words[1].data() + words[1].size() || !(chance >= 0.0 && chance <= 1.0)) {
    throw LineError{"a fault's chance is a number from 0 to 1, not \"" + std::string(words[1]) + "\""};
  }
  return {row->fault, chance};
}

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

std::string ResolvePath(std::string_view value, const std::string& baseDirectory) {
  std::string path(value);
  // Only a lone ~ or a leading ~/ is expanded; ~name is left as a relative path.
  if (path == "~" || path.rfind("~/", 0) == 0) path = HomeDirectory() + path.substr(1);
  const fs::path resolved(path);
  // From base /etc/bench, "../chips" becomes /etc/chips. An empty base leaves the path relative to
  // the process's working directory.
  if (resolved.is_relative() && !baseDirectory.empty()) return (fs::path(baseDirectory) / resolved).lexically_normal().string();
  return path;
}

struct PortLine {
  simpc::SimPortConfig port;
  int line;
  std::uint16_t width;
};

bool Overlap(const PortLine& a, const PortLine& b) {
  // Each port covers base up to but not including base + width. A port at 0x378 with width 3 ends
  // at 0x37A, so a second base of 0x37A overlaps and 0x37B doesn't. The sums are ints, so they
  // don't wrap at 0xFFFF.
  return a.port.base < b.port.base + b.width && b.port.base < a.port.base + a.width;
}

// The first port that shares its name or its addresses with another, and why.
std::optional<std::pair<int, std::string>> PortClash(const std::vector<PortLine>& ports) {
  const PortLine clock{{"the CMOS clock", simpc::CmosClock::kIndexPort}, 0, 2};
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const PortLine& port = ports[i];
    if (Overlap(port, clock)) return std::make_pair(port.line, port.port.name + "'s ports overlap those of the CMOS clock");
    // Compares with earlier entries, so the later of a pair is blamed. The caller puts printer
    // ports before serial ports, so in a mixed pair that is the COM port, wherever its line
    // stands.
    for (std::size_t j = 0; j < i; ++j) {
      if (ports[j].port.name == port.port.name) {
        return std::make_pair(port.line, port.port.name + " is given twice (first on line " + std::to_string(ports[j].line) + ")");
      }
      if (Overlap(port, ports[j])) return std::make_pair(port.line, port.port.name + "'s ports overlap those of " + ports[j].port.name);
    }
  }
  return std::nullopt;
}

}  // namespace

// A line of 0 means the setting did not come from a line, so the text names just the profile, or
// the defaults when there is no source.
std::string BenchProfile::Where(int line) const {
  if (source.empty()) return line ? "bench profile, line " + std::to_string(line) : "bench defaults";
  return "bench profile " + source + (line ? ", line " + std::to_string(line) : "");
}

std::string BenchProfile::MemoryFileFor(std::string_view part) const {
  // A named chip image serves whichever part is asked for; an empty result means there is no file
  // to keep memory in.
  if (!chipImage.empty()) return chipImage;
  if (memoryDirectory.empty()) return {};
  std::string name;
  for (char c : part) {
    // Characters that could act in a path, such as a slash, become underscores: part X/1 gets the
    // file X_1.bin and not a folder X.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
    name += plain ? c : '_';
  }
  return (fs::path(memoryDirectory) / (name + ".bin")).string();
}

std::string BenchProfile::DefaultMemoryDirectory() {
  const char* data = std::getenv("XDG_DATA_HOME");
  fs::path root;
  if (data && *data) {
    root = data;
  } else if (!HomeDirectory().empty()) {
    root = fs::path(HomeDirectory()) / ".local" / "share";
  } else {
    return {};
  }
  return (root / "Korvelt" / "Tormix2.2" / "bench").string();
}

BenchProfile ParseBenchProfile(std::string_view text, const std::string& source, const std::string& baseDirectory) {
  BenchProfile profile;
  profile.source = source;
  std::map<std::string, int> seen;  // singular keys: where they stood
  std::vector<PortLine> lpts;
  std::vector<PortLine> coms;
  bool lptGiven = false;
  bool comGiven = false;
  int adapterPortLine = 0;
  int line = 0;
  auto fail = [&](int at, const std::string& message) -> PlatformFault {
    return PlatformFault(profile.Where(at) + ": " + message);
  };
  std::istringstream lines{std::string(text)};
  std::string raw;
  while (std::getline(lines, raw)) {
    ++line;
    std::string_view content = raw;
    // A # starts a comment at the line's start or after a blank; in "trace = out#1.vcd" it belongs
    // to the value. The search goes on past such a #, since a real comment may follow.
    for (std::size_t at = content.find('#'); at != std::string_view::npos; at = content.find('#', at + 1)) {
      if (at == 0 || content[at - 1] == ' ' || content[at - 1] == '\t') {
        content = content.substr(0, at);
        break;
      }
    }
    content = Trim(content);
    if (content.empty()) continue;
    // The split is at the first equals sign, so a value may contain more of them.
    const auto equals = content.find('=');
    if (equals == std::string_view::npos) throw fail(line, "expected \"key = value\", not \"" + std::string(content) + "\"");
    const std::string key(Trim(content.substr(0, equals)));
    const std::string_view value = Trim(content.substr(equals + 1));
    const bool repeatable = key == "lpt" || key == "com" || key == "fault";
    if (!repeatable) {
      auto [at, fresh] = seen.emplace(key, line);
      if (!fresh) throw fail(line, key + " is given twice (first on line " + std::to_string(at->second) + ")");
    }
    try {
      if (key == "family") {
        if (value == "nt") {
          profile.pc.family = PlatformFamily::Nt;
        } else if (value == "9x") {
          profile.pc.family = PlatformFamily::Win9x;
        } else {
          throw LineError{"family is nt or 9x, not \"" + std::string(value) + "\""};
        }
      } else if (key == "bus-cost") {
        profile.pc.busCost = ParseTime(value);
        // Beyond a millisecond an access the ISA bus does in one microsecond is no bench of
        // this adapter any more, and the calibration's loop counts would fall to nothing.
        constexpr simpc::VirtualTime kDearestAccess = 1'000'000;
        if (profile.pc.busCost == 0 || profile.pc.busCost > kDearestAccess) {
          throw LineError{"a port access costs more than 0 and at most 1ms, not \"" + std::string(value) + "\""};
        }
      } else if (key == "lpt" || key == "com") {
        const bool lpt = key == "lpt";
        (lpt ? lptGiven : comGiven) = true;
        // "lpt = none" still counts as given, so the default ports are replaced by an empty list.
        if (value != "none") {
          const auto width = static_cast<std::uint16_t>(lpt ? 3 : 8);
          (lpt ? lpts : coms).push_back({ParsePort(value, lpt ? "LPT" : "COM", width), line, width});
        }
      } else if (key == "adapter-port") {
        profile.adapterPort = std::string(value);
        adapterPortLine = line;
      } else if (key == "adapter") {
        if (!FindAdapter(value)) {
          std::string known;
          for (const AdapterRow& row : PlugInAdapters()) known += (known.empty() ? "" : ", ") + std::string(row.key);
          throw LineError{"no adapter \"" + std::string(value) + "\" (adapters: " + known + ")"};
        }
        profile.adapter = std::string(value);
        profile.adapterLine = line;
      } else if (key == "socket") {
        // An empty value is an empty socket. Whether the part has a chip model is not checked
        // here; BenchBackend does that with its own list.
        profile.socket = value.empty() ? SocketChoice::Empty : value == "auto" ? SocketChoice::Auto : SocketChoice::Part;
        profile.socketPart = profile.socket == SocketChoice::Part ? std::string(value) : std::string();
        profile.socketLine = line;
      } else if (key == "serial-programmer") {
        profile.serialProgrammerPort = ParsePeerPort(value, "the serial programmer");
        profile.serialProgrammerLine = line;
      } else if (key == "serial-loopback") {
        profile.serialLoopbackPort = ParsePeerPort(value, "the serial loopback");
        profile.serialLoopbackLine = line;
      } else if (key == "serial-programmer-version") {
        profile.serialProgrammerVersion = ParseVersion(value);
      } else if (key == "memory") {
        if (value.empty()) throw LineError{"memory names a directory, or none"};
        profile.memoryDirectory = value == "none" ? std::string() : ResolvePath(value, baseDirectory);
      } else if (key == "stop-button") {
        profile.stopPresses = ParseStopPresses(value);
        // Set for never too, so that BenchBackend adds no press of its own.
        profile.stopButtonLine = line;
      } else if (key == "source") {
        if (value.empty()) throw LineError{"source names i2c, spi, microwire, clock [PERIOD] or a file of timed levels"};
        profile.signalSource = NamesSourceFile(value) ? ResolvePath(value, baseDirectory) : std::string(value);
        profile.sourceLine = line;
      } else if (key == "fault-seed") {
        if (value == "random") {
          std::random_device random;
          // Two draws fill the high and low halves of the 64-bit seed.
          profile.faults.seed = (static_cast<std::uint64_t>(random()) << 32) ^ random();
        } else if (auto seed = ParseUnsigned(value)) {
          profile.faults.seed = *seed;
        } else {
          throw LineError{"a fault seed is a number, or random"};
        }
      } else if (key == "fault") {
        const FaultSetting setting = ParseFault(value);
        // The key may repeat, so the seen map doesn't cover it; what must be unique is the fault
        // itself.
        for (FaultSetting& earlier : profile.faults.settings) {
          if (earlier.fault == setting.fault) throw LineError{"fault " + std::string(RowOf(setting.fault).name) + " is given twice"};
        }
        profile.faults.settings.push_back(setting);
      } else if (key == "trace") {
        profile.traceFile = value.empty() ? std::string() : ResolvePath(value, baseDirectory);
      } else if (key == "target" || key == "target-rate" || key == "target-log") {
        try {
          if (key == "target") {
            // Passes in the target built so far, so that a rate or log from an earlier line is
            // available to the parser.
            profile.busTarget = ParseBusTarget(value, baseDirectory, profile.busTarget);
            profile.targetLine = line;
          } else if (key == "target-rate") {
            profile.busTarget.rate = ParseBitRate(value);
          } else {
            profile.busTarget.log = value.empty() ? std::string() : ResolvePath(value, baseDirectory);
          }
        } catch (const std::invalid_argument& error) {
          throw LineError{error.what()};
        }
      } else {
        throw LineError{"unknown key \"" + key +
                        "\" (keys: family, bus-cost, lpt, com, adapter-port, adapter, socket, serial-programmer, "
                        "serial-programmer-version, serial-loopback, memory, stop-button, source, fault-seed, fault, "
                        "trace, target, target-rate, target-log)"};
      }
    } catch (const LineError& error) {
      // The one place where a LineError gets its line. LineError is not a std::exception, so one
      // that escaped would miss handlers for those.
      throw fail(line, error.message);
    }
  }

  std::vector<PortLine> all = lpts;
  all.insert(all.end(), coms.begin(), coms.end());
  if (auto clash = PortClash(all)) throw fail(clash->first, clash->second);
  auto configs = [](const std::vector<PortLine>& ports) {
    std::vector<simpc::SimPortConfig> out;
    for (const PortLine& port : ports) out.push_back(port.port);
    return out;
  };
  if (lptGiven) profile.pc.printerPorts = configs(lpts);
  if (comGiven) profile.pc.serialPorts = configs(coms);
  // Without an adapter-port line the base unit follows the first printer port, so "lpt = LPT2
  // 0x278" alone moves it to LPT2.
  if (!adapterPortLine && !profile.pc.printerPorts.empty()) profile.adapterPort = profile.pc.printerPorts.front().name;
  bool found = false;
  for (const auto& port : profile.pc.printerPorts) found = found || port.name == profile.adapterPort;
  // With no printer ports a defaulted adapter port is no error and is cleared below, which makes
  // BenchBackend leave out the base unit. One named on its own line is refused.
  if (!found && (adapterPortLine || !profile.pc.printerPorts.empty())) {
    throw fail(adapterPortLine, "the base unit hangs on " + profile.adapterPort + ", which the profile does not give");
  }
  if (profile.pc.printerPorts.empty()) profile.adapterPort.clear();
  auto checkPeer = [&](const std::string& port, int at, const std::string& what) {
    if (port.empty()) return;
    bool comFound = false;
    for (const auto& com : profile.pc.serialPorts) comFound = comFound || com.name == port;
    if (!comFound) throw fail(at, what + " hangs on " + port + ", which the profile does not give");
  };
  checkPeer(profile.serialProgrammerPort, profile.serialProgrammerLine, "the serial programmer");
  checkPeer(profile.serialLoopbackPort, profile.serialLoopbackLine, "the serial loopback");
  // Both ports are known to exist by now; what is left to refuse is two peers on one connector.
  if (!profile.serialLoopbackPort.empty() && profile.serialLoopbackPort == profile.serialProgrammerPort) {
    throw fail(profile.serialLoopbackLine,
               "the serial loopback and the serial programmer both hang on " + profile.serialLoopbackPort);
  }
  return profile;
}

BenchProfile ReadBenchProfile(const std::string& path) {
  // The error_code overloads don't throw. A path that doesn't exist passes the first test and is
  // reported when the open fails.
  std::error_code error;
  // A folder opens as an empty stream, which would read as a profile of the defaults.
  if (fs::exists(path, error) && !fs::is_regular_file(path, error)) {
    throw PlatformFault("Cannot read the bench profile " + path + ": it is not a file");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PlatformFault("Cannot read the bench profile " + path);
  std::ostringstream text;
  text << in.rdbuf();
  // Made absolute so that relative paths in the profile follow the profile's folder, even if the
  // working directory changes later.
  const fs::path parent = fs::absolute(fs::path(path)).parent_path();
  return ParseBenchProfile(text.str(), path, parent.string());
}

}  // namespace tormix::bench
