#include "analyser/VcdReader.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "analyser/VcdComments.h"

namespace tormix {

namespace {

struct Fault {
  std::uint64_t line;
  std::string what;
};

// The file's words, read in large blocks, each with the line it is on.
class Tokens {
 public:
  explicit Tokens(std::istream& in) : in_(in), buffer_(1 << 20) {}

  // The next word, or false at the end of the file.
  bool Next(std::string_view& token) {
    for (;;) {
      const char* p = buffer_.data() + pos_;
      const char* const end = buffer_.data() + length_;
      while (p < end && IsSpace(*p)) line_ += *p++ == '\n';
      pos_ = static_cast<std::size_t>(p - buffer_.data());
      if (p < end) break;
      if (!Fill()) return false;
    }
    tokenLine_ = line_;
    const std::size_t start = pos_;
    const char* p = buffer_.data() + pos_;
    const char* const end = buffer_.data() + length_;
    while (p < end && !IsSpace(*p)) ++p;
    pos_ = static_cast<std::size_t>(p - buffer_.data());
    if (p < end) {
      if (pos_ - start > kLongestWord) throw Fault{tokenLine_, "a word longer than 65536 characters"};
      token = std::string_view(buffer_.data() + start, pos_ - start);
      return true;
    }
    // The word runs on into the next block.
    long_.assign(buffer_.data() + start, pos_ - start);
    while (Fill()) {
      while (pos_ < length_ && !IsSpace(buffer_[pos_])) ++pos_;
      long_.append(buffer_.data(), pos_);
      if (long_.size() > kLongestWord) throw Fault{tokenLine_, "a word longer than 65536 characters"};
      if (pos_ < length_) break;
    }
    token = long_;
    return true;
  }
  std::string_view Require(const char* what) {
    std::string_view token;
    if (!Next(token)) throw Fault{line_, std::string("the file ends before ") + what};
    return token;
  }
  std::uint64_t Line() const { return tokenLine_; }

 private:
  static constexpr std::size_t kLongestWord = 65536;
  static bool IsSpace(char c) { return kSpaces[static_cast<unsigned char>(c)]; }
  static constexpr std::array<bool, 256> kSpaces = [] {
    std::array<bool, 256> spaces{};
    for (const char c : {' ', '\n', '\t', '\r', '\f', '\v'}) spaces[static_cast<unsigned char>(c)] = true;
    return spaces;
  }();
  bool Fill() {
    in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    length_ = static_cast<std::size_t>(in_.gcount());
    pos_ = 0;
    return length_ > 0;
  }

  std::istream& in_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t length_ = 0;
  std::uint64_t line_ = 1;
  std::uint64_t tokenLine_ = 1;
  std::string long_;
};

struct Wire {
  std::string id;
  std::string name;
  std::string path;  // scope.scope.name
  std::uint64_t width = 1;
};

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A decimal number that fits 64 bits, or none.
std::optional<std::uint64_t> Number(std::string_view text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    const auto digit = static_cast<unsigned>(c - '0');
    if (digit > 9) return std::nullopt;
    value = value * 10 + digit;
  }
  // Nineteen digits always fit; twenty fit when the number did not wrap.
  if (text.size() == 20 && text[0] != '0' && (text[0] > '1' || value < 10000000000000000000ull)) return std::nullopt;
  return value;
}

__extension__ typedef unsigned __int128 Wide;

class VcdParser {
 public:
  VcdParser(std::istream& in, const VcdImportOptions& options) : tokens_(in), options_(options) {}

  Recording Parse() {
    Header();
    Map();
    Body();
    return Build();
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const { throw Fault{tokens_.Line(), what}; }

  std::vector<std::string> UntilEnd(const char* what, std::size_t kept) {
    std::vector<std::string> words;
    for (std::string_view token = tokens_.Require(what); token != "$end"; token = tokens_.Require(what)) {
      if (words.size() < kept) words.emplace_back(token);
    }
    return words;
  }

  void Header() {
    std::string_view token;
    while (tokens_.Next(token)) {
      // Words before the first keyword are passed over: sigrok-cli's VCD output begins
      // with a line of its own ("META samplerate: 1000000").
      if (!declared_ && !token.starts_with('$')) continue;
      declared_ = true;
      if (token == "$enddefinitions") {
        UntilEnd("$end", 0);
        return;
      }
      if (token == "$comment") {
        TakeComment();
      } else if (token == "$timescale") {
        Timescale(UntilEnd("the $timescale's $end", 3));
      } else if (token == "$scope") {
        const auto words = UntilEnd("the $scope's $end", 2);
        scopes_.push_back(words.size() >= 2 ? words[1] : "");
      } else if (token == "$upscope") {
        UntilEnd("the $upscope's $end", 0);
        if (scopes_.empty()) Fail("$upscope without a $scope");
        scopes_.pop_back();
      } else if (token == "$var") {
        Var(UntilEnd("the $var's $end", 5));
      } else if (token.starts_with('$')) {
        UntilEnd("a $end", 0);
      } else {
        Fail("\"" + std::string(token.substr(0, 40)) + "\" among the declarations");
      }
    }
    Fail("the file ends before $enddefinitions");
  }

  void TakeComment() {
    const std::string problem = vcd_comments::Take(UntilEnd("the $comment's $end", 8), carried_);
    if (!problem.empty()) Fail(problem);
  }

  void Timescale(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words) text += word;
    std::size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    const auto number = Number(std::string_view(text).substr(0, digits));
    const std::string unit = text.substr(digits);
    static const std::pair<const char*, std::uint64_t> kUnits[] = {
        {"s", 1000000000000000ull}, {"ms", 1000000000000ull}, {"us", 1000000000ull},
        {"ns", 1000000ull},         {"ps", 1000ull},          {"fs", 1ull}};
    for (const auto& [name, femtoseconds] : kUnits) {
      if (unit == name && number && (*number == 1 || *number == 10 || *number == 100)) {
        tickFs_ = *number * femtoseconds;
        return;
      }
    }
    Fail("a timescale of \"" + text.substr(0, 40) + "\" (1, 10 or 100 of s, ms, us, ns, ps or fs)");
  }

  void Var(const std::vector<std::string>& words) {
    if (words.size() < 4) Fail("a $var without type, width, identifier and name");
    const auto width = Number(words[1]);
    if (!width || *width == 0) Fail("a $var of width \"" + words[1].substr(0, 40) + "\"");
    Wire wire{words[2], words[3], "", *width};
    for (const auto& scope : scopes_) wire.path += scope + ".";
    wire.path += wire.name;
    wires_.push_back(std::move(wire));
  }

  // Which wire each input reads, by the first rule that maps any.
  void Map() {
    std::array<std::optional<std::size_t>, 4> inputs;
    auto any = [&inputs] { return std::any_of(inputs.begin(), inputs.end(), [](const auto& w) { return w.has_value(); }); };
    for (const auto& [name, input] : options_.map) {
      if (input < 1 || input > 4) Fail("input " + std::to_string(input) + " in the map (1 to 4)");
      std::optional<std::size_t> found;
      for (std::size_t w = 0; w < wires_.size(); ++w) {
        if (wires_[w].path != name && wires_[w].name != name) continue;
        if (found && wires_[*found].path != name) Fail("several wires are named " + name + ": map SCOPE.NAME");
        if (!found || wires_[w].path == name) found = w;
      }
      if (!found) Fail("no wire named " + name);
      inputs[static_cast<std::size_t>(input - 1)] = found;
    }
    if (!any()) {
      for (std::size_t input = 0; input < 4; ++input) {
        if (!carried_.wire[input]) continue;
        for (std::size_t w = 0; w < wires_.size() && !inputs[input]; ++w) {
          if (wires_[w].id == *carried_.wire[input]) inputs[input] = w;
        }
      }
    }
    auto byNames = [&](auto matches) {
      for (std::size_t input = 0; input < 4; ++input) {
        for (std::size_t w = 0; w < wires_.size() && !inputs[input]; ++w) {
          if (matches(input, wires_[w].name)) inputs[input] = w;
        }
      }
    };
    if (!any()) byNames([](std::size_t input, const std::string& name) { return SameText(name, "Input" + std::to_string(input + 1)); });
    if (!any()) {
      byNames([this](std::size_t input, const std::string& name) {
        const auto& names = options_.busNames[input];
        return std::any_of(names.begin(), names.end(), [&name](const std::string& bus) { return SameText(name, bus); });
      });
    }
    if (!any()) {
      std::size_t input = 0;
      for (std::size_t w = 0; w < wires_.size() && input < 4; ++w) {
        if (wires_[w].width == 1) inputs[input++] = w;
      }
    }
    for (std::size_t input = 0; input < 4; ++input) {
      if (!inputs[input]) continue;
      const Wire& wire = wires_[*inputs[input]];
      if (wire.width != 1) Fail("wire " + wire.path + " for input " + std::to_string(input + 1) + " is " + std::to_string(wire.width) + " bits wide, not 1");
      const auto bit = static_cast<std::uint8_t>(0x80 >> input);
      const auto known = std::find_if(mapped_.begin(), mapped_.end(), [&wire](const auto& m) { return m.first == wire.id; });
      if (known == mapped_.end()) {
        mapped_.emplace_back(wire.id, bit);
      } else {
        known->second = static_cast<std::uint8_t>(known->second | bit);
      }
      names_[input] = carried_.name[input] ? *carried_.name[input] : wire.name;
    }
  }

  // Identifiers are a character or two: a loop beats a call of memcmp.
  static bool Same(const std::string& a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }

  void Change(std::string_view id, char level) {
    sawChange_ = true;
    // A handful of mapped wires: a scan beats hashing the identifier of every change.
    for (const auto& [mappedId, bits] : mapped_) {
      if (!Same(mappedId, id)) continue;
      // x and z read high, as a released open-collector line does.
      level_ = static_cast<std::uint8_t>(level == '0' ? level_ & ~bits : level_ | bits);
      return;
    }
  }

  void Body() {
    const std::uint64_t cycleFs = std::uint64_t{std::max<std::uint32_t>(CycleTime(), 1)} * 1000000u;
    ticksPerClock_ = tickFs_ % cycleFs == 0 ? tickFs_ / cycleFs : 0;
    std::string_view token;
    while (tokens_.Next(token)) {
      const char first = token[0];
      if (first == '#') {
        const auto time = Number(token.substr(1));
        if (!time) Fail("a time of \"" + std::string(token.substr(0, 40)) + "\"");
        if (*time < time_) Fail("time " + std::string(token.substr(1)) + " goes back from " + std::to_string(time_));
        if (timed_ ? *time != time_ : sawChange_ && *time != 0) {
          EndBlock(*time);
        } else {
          time_ = *time;
          timed_ = true;
        }
      } else if (first == '0' || first == '1' || first == 'x' || first == 'X' || first == 'z' || first == 'Z') {
        if (token.size() < 2) Fail("a value change without an identifier");
        Change(token.substr(1), first);
      } else if (first == 'b' || first == 'B') {
        const std::string value(token.substr(1));
        const std::string_view id = tokens_.Require("the vector change's identifier");
        if (value.empty() || value.find_first_not_of("01xXzZ") != std::string::npos) Fail("a vector value of \"" + value.substr(0, 40) + "\"");
        Change(id, value.back());
      } else if (first == 'r' || first == 'R' || first == 's' || first == 'S') {
        tokens_.Require("the change's identifier");
      } else if (token == "$comment") {
        UntilEnd("the $comment's $end", 0);
      } else if (token == "$dumpvars" || token == "$dumpall" || token == "$dumpon" || token == "$dumpoff" || token == "$end") {
      } else {
        Fail("\"" + std::string(token.substr(0, 40)) + "\" among the value changes");
      }
    }
    if (timed_ || sawChange_) EndBlock(time_);
  }

  std::uint32_t Clocks(std::uint64_t time) const {
    // Most files tick in whole sample clocks: a multiplication, no wide division.
    if (ticksPerClock_ != 0) {
      if (time > 0xFFFFFFFFull / ticksPerClock_) TooLate(time);
      return static_cast<std::uint32_t>(time * ticksPerClock_);
    }
    const Wide cycleFs = static_cast<Wide>(std::max<std::uint32_t>(CycleTime(), 1)) * 1000000u;
    const Wide clocks = (static_cast<Wide>(time) * tickFs_ + cycleFs / 2) / cycleFs;
    if (clocks > 0xFFFFFFFFu) TooLate(time);
    return static_cast<std::uint32_t>(clocks);
  }
  [[noreturn]] void TooLate(std::uint64_t time) const {
    Fail("time " + std::to_string(time) + " is beyond 2^32 - 1 sample clocks");
  }

  // The levels at time_ are complete: an event ends there when they changed.
  void EndBlock(std::uint64_t next) {
    const std::uint32_t clocks = Clocks(time_);
    if (!started_) {
      started_ = true;
      value_ = level_;
    } else if (level_ != value_) {
      if (values_.size() >= kVcdMaxEvents) Fail("more than " + std::to_string(kVcdMaxEvents) + " events");
      values_.push_back(value_);
      times_.push_back(clocks);
      value_ = level_;
    }
    timed_ = true;
    time_ = next;
  }

  std::uint32_t CycleTime() const {
    if (options_.cycleTime) return *options_.cycleTime;
    if (carried_.cycleTime) return *carried_.cycleTime;
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>((tickFs_ + 500000) / 1000000, 1, 0xFFFFFFFFu));
  }

  Recording Build() {
    std::vector<std::uint8_t> values = std::move(values_);
    std::vector<std::uint32_t> times = std::move(times_);
    if (carried_.lead) {
      values.insert(values.begin(), *carried_.lead);
      times.insert(times.begin(), 0);
    }
    if (started_) {
      const std::uint32_t lastEnd = times.empty() ? 0 : times.back();
      const std::uint32_t end = Clocks(time_);
      values.push_back(value_);
      times.push_back(std::max(end, lastEnd + 1));
    }
    Recording recording(CycleTime());
    std::vector<std::uint16_t> markers(values.size());
    for (const auto& [event, marker] : carried_.markers) {
      if (event < markers.size()) markers[event] = marker;
    }
    recording.SetEvents(std::move(values), std::move(times), std::move(markers));
    for (std::size_t input = 0; input < 4; ++input) {
      if (names_[input]) recording.SetInputName(input, *names_[input]);
    }
    if (carried_.description) recording.SetDescription(*carried_.description);
    if (carried_.device) recording.SetDeviceId(*carried_.device);
    return recording;
  }

  Tokens tokens_;
  const VcdImportOptions& options_;
  vcd_comments::Carried carried_;
  std::vector<std::string> scopes_;
  std::vector<Wire> wires_;
  std::vector<std::pair<std::string, std::uint8_t>> mapped_;  // identifier, the inputs' bits
  std::array<std::optional<std::string>, 4> names_;
  std::uint64_t tickFs_ = 1000000;  // 1 ns unless the file says otherwise
  std::uint64_t time_ = 0;
  std::uint64_t ticksPerClock_ = 0;  // when a tick is a whole number of sample clocks
  bool declared_ = false;  // a keyword was read
  bool timed_ = false;
  bool sawChange_ = false;
  bool started_ = false;
  std::uint8_t level_ = 0;
  std::uint8_t value_ = 0;
  std::vector<std::uint8_t> values_;
  std::vector<std::uint32_t> times_;
};

}  // namespace

VcdImport ReadVcd(std::istream& in, const VcdImportOptions& options) {
  try {
    VcdParser parser(in, options);
    return {parser.Parse(), 0, ""};
  } catch (const Fault& fault) {
    return {std::nullopt, fault.line, fault.what};
  }
}

VcdImport ReadVcdText(std::string_view text, const VcdImportOptions& options) {
  std::istringstream in{std::string(text)};
  return ReadVcd(in, options);
}

VcdImport ImportVcd(const std::string& path, const VcdImportOptions& options) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, 0, path + ": cannot be read"};
  VcdImport result = ReadVcd(in, options);
  if (!result.recording) result.error = path + ", line " + std::to_string(result.line) + ": " + result.error;
  return result;
}

}  // namespace tormix
