/*
 * Turns command-line values into recording options and moves recordings between files and memory,
 * picking the format from the path's extension. Option values that do not parse end in UsageError,
 * so the load and save functions receive options already checked. Loading hands a VCD to the
 * importer with those options, or reads an LTF directly. Saving as VCD runs the stream-based
 * writer into a save's sink through a small stream buffer, whose record of refused writes decides
 * the result.
 */
#include "cli/RecordingFiles.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <streambuf>

#include "analyser/LtfFile.h"
#include "cli/VisibleText.h"
#include "platform/SafeSave.h"

namespace tormix::cli {

namespace {

// Compares backwards from the last characters. The length check must come first, because
// std::equal reads as many characters of path as suffix has.
bool EndsWith(const std::string& path, const std::string& suffix) {
  if (path.size() < suffix.size()) return false;
  return std::equal(suffix.rbegin(), suffix.rend(), path.rbegin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

// Takes the whole text or nothing: "3" gives 3, while "", "3x", "-1" and 4294967296, which
// overflows 32 bits, give no value.
std::optional<std::uint32_t> Number(const std::string& text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A stream whose bytes go to a save's sink.
class SinkBuffer : public std::streambuf {
 public:
  explicit SinkBuffer(SaveSink& sink) : sink_(sink) {}
  bool Good() const { return good_; }

 protected:
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    // Once a write is refused good_ stays false and the sink is not called again, so a later
    // success cannot hide the failure.
    good_ = good_ && sink_.Write(std::span(reinterpret_cast<const std::uint8_t*>(text), static_cast<std::size_t>(count)));
    return good_ ? count : 0;
  }
  // The buffer sets up no put area, so a single character put into the stream arrives here and
  // goes on as a one-byte write.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }

 private:
  SaveSink& sink_;
  bool good_ = true;
};

}  // namespace

OptionSpec TimebaseOption() { return {"timebase", "clock|event", "VCD time: real time (clock, the default) or one tick per event"}; }
OptionSpec MapOption() {
  return {"map", "NAME=N,...", "VCD import: the wires for inputs 1..4 (SCOPE.NAME where a name repeats)"};
}
OptionSpec CycleOption() { return {"cycle", "NS", "VCD import: nanoseconds per sample clock (default: the file's)"}; }

bool IsVcdName(const std::string& path) { return EndsWith(path, ".vcd"); }
bool IsLtfName(const std::string& path) { return EndsWith(path, ".ltf"); }

VcdImportOptions ParseImportOptions(const CommandLine& line) {
  VcdImportOptions options;
  if (const auto map = line.Value("map")) {
    std::size_t start = 0;
    // The <= lets an empty last piece be seen and refused: for "A=1," the size is 4 and start
    // becomes 4, which yields the pair "". For "A=1" start becomes 4 past a size of 3 and the loop
    // ends.
    while (start <= map->size()) {
      const std::size_t comma = std::min(map->find(',', start), map->size());
      const std::string pair = map->substr(start, comma - start);
      // Splitting at the last equals sign leaves earlier ones in the name: "a=b=2" maps "a=b" to
      // input 2.
      const std::size_t equals = pair.rfind('=');
      const auto input = equals == std::string::npos ? std::nullopt : Number(pair.substr(equals + 1));
      if (equals == 0 || !input || *input < 1 || *input > 4) {
        throw UsageError("--map takes NAME=N pairs with N from 1 to 4, not \"" + pair + "\"");
      }
      options.map.emplace_back(pair.substr(0, equals), static_cast<int>(*input));
      start = comma + 1;
    }
  }
  if (const auto cycle = line.Value("cycle")) {
    options.cycleTime = Number(*cycle);
    if (!options.cycleTime || *options.cycleTime == 0) throw UsageError("--cycle takes nanoseconds (1 or more), not \"" + *cycle + "\"");
  }
  return options;
}

VcdTimebase ParseTimebase(const CommandLine& line) {
  const auto text = line.Value("timebase");
  if (!text || *text == "clock") return VcdTimebase::Clock;
  if (*text == "event") return VcdTimebase::Event;
  throw UsageError("--timebase takes clock or event, not \"" + *text + "\"");
}

Recording LoadRecordingFile(const std::string& path, const VcdImportOptions& options) {
  if (IsVcdName(path)) {
    VcdImport imported = ImportVcd(path, options);
    if (!imported.recording) throw UsageError(VisibleText(imported.error));
    return std::move(*imported.recording);
  }
  if (!IsLtfName(path)) throw UsageError(VisibleText(path) + " is no recording: give a .ltf or .vcd file");
  std::optional<Recording> recording = ReadLtf(path);
  if (!recording) throw UsageError(VisibleText(path) + " is no recording file (it cannot be read or is cut short)");
  return std::move(*recording);
}

FileResult WriteVcdFile(const Recording& recording, const std::string& path, VcdTimebase timebase) {
  return SaveFile(path, [&](SaveSink& sink) {
    SinkBuffer buffer(sink);
    std::ostream out(&buffer);
    WriteVcd(recording, timebase, out);
    out.flush();
    // The verdict comes from the buffer, which remembers a refused write, and not from the
    // stream's state.
    return buffer.Good();
  });
}

void SaveRecordingFile(const Recording& recording, const std::string& path, VcdTimebase timebase) {
  FileResult saved;
  if (IsVcdName(path)) {
    saved = WriteVcdFile(recording, path, timebase);
  } else if (IsLtfName(path)) {
    saved = WriteLtf(recording, path);
  } else {
    throw UsageError(VisibleText(path) + " is no recording: write a .ltf or .vcd file");
  }
  if (!saved) throw UsageError("cannot write " + VisibleText(saved.problem));
}

}  // namespace tormix::cli
