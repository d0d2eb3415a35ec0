#include "analyser/VcdReader.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

#include "analyser/VcdComments.h"

namespace tormix {

namespace {

struct Fault {
  std::uint64_t line;
  std::string what;
};

// Eight bytes as one number, the first in the lowest byte whatever the machine's order.
std::uint64_t Load8(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

constexpr std::uint64_t kEachByte = 0x0101010101010101ull;

// ' ', or '\t' to '\r': what separates the words of a VCD file.
constexpr std::array<bool, 256> kSpaces = [] {
  std::array<bool, 256> spaces{};
  spaces[' '] = true;
  for (int c = '\t'; c <= '\r'; ++c) spaces[static_cast<std::size_t>(c)] = true;
  return spaces;
}();
bool IsSpace(char c) { return kSpaces[static_cast<unsigned char>(c)]; }

// Per byte of `word`, its top bit set when the byte is no decimal digit. A byte's borrow or
// carry reaches only the bytes after it, so the first byte flagged is the first non-digit.
constexpr std::uint64_t NonDigitBytes(std::uint64_t word) {
  return ((word + 0x46 * kEachByte) | (word - 0x30 * kEachByte)) & (0x80 * kEachByte);
}

// The number the first `n` (1 to 8) bytes of `word` write in decimal digits.
constexpr std::uint64_t DigitsValue(std::uint64_t word, std::size_t n) {
  // The digits moved to the top bytes and '0's in front of them.
  if (n < 8) word = (word << (8 * (8 - n))) | ((0x30 * kEachByte) >> (8 * n));
  const std::uint64_t digits = word - 0x30 * kEachByte;
  std::uint64_t pairs = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFull;
  pairs = (pairs * 100 + (pairs >> 16)) & 0x0000FFFF0000FFFFull;
  return (pairs * 10000 + (pairs >> 32)) & 0xFFFFFFFFull;
}

// The file's words, read in blocks. Line ends are counted in the spaces between the words.
// Most of a file's body is times and changes of one-character identifiers; TakeSimple reads
// those without handing each out as a word, and leaves everything else to Next.
class Tokens {
 public:
  explicit Tokens(std::istream& in) : in_(in), buffer_(kBlock + kPadding, '\0') {}

  // The next word, or false at the end of the file.
  bool Next(std::string_view& token) {
    pos_ = SkipSpaces(pos_);
    while (pos_ == end_) {
      if (!Refill(pos_)) return false;
      pos_ = SkipSpaces(pos_);
    }
    tokenLine_ = line_;
    std::size_t start = pos_;
    std::size_t end = start;
    for (;;) {
      while (end < end_ && !IsSpace(buffer_[end])) ++end;
      const std::size_t length = end - start;
      if (end < end_ || length > kLongestWord || !Refill(start)) break;
      end = start + length;  // the word runs on into the bytes just read
    }
    if (end - start > kLongestWord) throw Fault{tokenLine_, "a word longer than 65536 characters"};
    pos_ = end;
    token = std::string_view(buffer_.data() + start, end - start);
    return true;
  }
  std::string_view Require(const char* what) {
    std::string_view token;
    if (!Next(token)) throw Fault{line_, std::string("the file ends before ") + what};
    return token;
  }
  // The line the last word is on.
  std::uint64_t Line() const { return tokenLine_; }

  // Reads on while the words are times of up to 15 digits ("#1234", given to
  // onTime(digits, value)) or changes of a one-character identifier ("1!", given to
  // onChange(identifier, level)); stops in front of any other word, and of a word the block
  // does not hold whole.
  template <typename OnTime, typename OnChange>
  void TakeSimple(OnTime&& onTime, OnChange&& onChange) {
    // The padding after the block is no space and no digit: every test below fails there.
    const char* const base = buffer_.data();
    const char* p = base + pos_;
    std::uint64_t line = line_;  // in a register, not in memory
    for (;;) {
      while (IsSpace(*p)) {
        line += *p == '\n';
        ++p;
      }
      std::size_t length = 0;
      if (*p == '#') {
        std::uint64_t value = 0;
        const std::size_t digits = Digits(p + 1, value);
        if (digits == 0 || !IsSpace(p[1 + digits])) break;
        pos_ = static_cast<std::size_t>(p - base);
        tokenLine_ = line;  // for the errors of onTime
        onTime(std::string_view(p + 1, digits), value);
        length = 1 + digits;
      } else if (IsLevel(p[0]) && !IsSpace(p[1]) && IsSpace(p[2])) {
        onChange(p[1], p[0]);
        length = 2;
      } else {
        break;
      }
      tokenLine_ = line;
      p += length;
    }
    line_ = line;
    pos_ = static_cast<std::size_t>(p - base);
  }

 private:
  static constexpr std::size_t kBlock = 1 << 18;  // small enough that a block read stays in the cache
  static constexpr std::size_t kPadding = 64;     // zeros after the block, so words can be read 8 bytes at a time
  static constexpr std::size_t kLongestWord = 65536;

  static bool IsLevel(char c) { return c == '0' || c == '1' || c == 'x' || c == 'X' || c == 'z' || c == 'Z'; }

  // The count of the decimal digits at `p` (0 for none, or 16 and more) and their value.
  static std::size_t Digits(const char* p, std::uint64_t& value) {
    const std::uint64_t first = Load8(p);
    const std::uint64_t firstNon = NonDigitBytes(first);
    if (firstNon != 0) {
      const std::size_t n = static_cast<std::size_t>(std::countr_zero(firstNon)) / 8;
      value = n == 0 ? 0 : DigitsValue(first, n);
      return n;
    }
    const std::uint64_t second = Load8(p + 8);
    const std::uint64_t secondNon = NonDigitBytes(second);
    if (secondNon == 0) return 0;
    const std::size_t n = static_cast<std::size_t>(std::countr_zero(secondNon)) / 8;
    static constexpr std::uint64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    value = DigitsValue(first, 8) * kPowers[n] + (n == 0 ? 0 : DigitsValue(second, n));
    return 8 + n;
  }

  std::size_t SkipSpaces(std::size_t at) {
    // The padding stops the loop at the block's end.
    for (; IsSpace(buffer_[at]); ++at) line_ += buffer_[at] == '\n';
    return at;
  }

  // The bytes from `keep` on moved to the front and the block filled up after them from the
  // file; false when the file has no more. `keep` then is where those bytes begin.
  bool Refill(std::size_t& keep) {
    if (atEnd_) return false;
    const std::size_t kept = end_ - keep;
    std::memmove(buffer_.data(), buffer_.data() + keep, kept);
    keep = 0;
    in_.read(buffer_.data() + kept, static_cast<std::streamsize>(kBlock - kept));
    const auto got = static_cast<std::size_t>(in_.gcount());
    atEnd_ = got < kBlock - kept;
    end_ = kept + got;
    std::memset(buffer_.data() + end_, 0, kPadding);
    return got > 0;
  }

  std::istream& in_;
  std::vector<char> buffer_;  // a block and its padding
  std::size_t end_ = 0;       // the block's bytes
  std::size_t pos_ = 0;       // the next byte to read
  bool atEnd_ = false;        // the file has no more bytes
  std::uint64_t line_ = 1;    // the line at pos_
  std::uint64_t tokenLine_ = 1;  // the line of the last word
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
  // `size`: the bytes of the file where known (else 0), to make room for its events at once
  // instead of moving them as they grow.
  VcdParser(std::istream& in, const VcdImportOptions& options, std::uint64_t size) : tokens_(in), options_(options) {
    // A change takes some eight bytes of text at the least ("#1234 1!"); a guess too low
    // only means the lists grow as usual.
    const auto events = static_cast<std::size_t>(std::min<std::uint64_t>(size / 8, kVcdMaxEvents));
    values_.reserve(events);
    times_.reserve(events);
  }

  Recording Parse() {
    Header();
    Map();
    return Build(Body());
  }

 private:
  // What the changes read so far make: a local of Body, so that the loop over the changes
  // holds it in registers.
  struct Levels {
    std::uint64_t time = 0;  // of the changes being read
    bool timed = false;      // a time was read
    bool sawChange = false;
    bool started = false;    // the first event's value is known
    std::uint8_t level = 0;  // the inputs after the changes read
    std::uint8_t value = 0;  // the inputs of the event that has not ended yet
  };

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
      names_[input] = carried_.name[input] ? *carried_.name[input] : wire.name;
      const auto bit = static_cast<std::uint8_t>(0x80 >> input);
      if (wire.id.size() == 1) {
        auto& bits = oneCharBits_[static_cast<unsigned char>(wire.id[0])];
        bits = static_cast<std::uint8_t>(bits | bit);
        continue;
      }
      const auto known = std::find_if(mapped_.begin(), mapped_.end(), [&wire](const auto& m) { return m.first == wire.id; });
      if (known == mapped_.end()) {
        mapped_.emplace_back(wire.id, bit);
      } else {
        known->second = static_cast<std::uint8_t>(known->second | bit);
      }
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

  void Change(Levels& at, std::string_view id, char level) {
    at.sawChange = true;
    std::uint8_t bits = 0;  // the inputs the wire drives, none for a wire not mapped
    if (id.size() == 1) {
      bits = oneCharBits_[static_cast<unsigned char>(id[0])];
    } else {
      // A handful of mapped wires: a scan beats hashing the identifier of every change.
      for (const auto& [mappedId, mappedBits] : mapped_) {
        if (Same(mappedId, id)) {
          bits = mappedBits;
          break;
        }
      }
    }
    // x and z read high, as a released open-collector line does.
    at.level = static_cast<std::uint8_t>(level == '0' ? at.level & ~bits : at.level | bits);
  }

  void Time(Levels& at, std::string_view digits, std::uint64_t time) {
    if (time < at.time) GoesBack(digits, at.time);
    if (at.timed ? time != at.time : at.sawChange && time != 0) {
      EndBlock(at, time);
    } else {
      at.time = time;
      at.timed = true;
    }
  }

  Levels Body() {
    const std::uint64_t cycleFs = std::uint64_t{std::max<std::uint32_t>(CycleTime(), 1)} * 1000000u;
    ticksPerClock_ = tickFs_ % cycleFs == 0 ? tickFs_ / cycleFs : 0;
    if (ticksPerClock_ != 0) lastWholeTime_ = 0xFFFFFFFFull / ticksPerClock_;
    // This program's capture begins with an event of no duration, which no change can show.
    if (carried_.lead) {
      values_.push_back(*carried_.lead);
      times_.push_back(0);
      eventLimit_ += 1;
    }
    Levels at;
    auto onTime = [this, &at](std::string_view digits, std::uint64_t time) { Time(at, digits, time); };
    auto onChange = [this, &at](char id, char level) { Change(at, std::string_view(&id, 1), level); };
    std::string_view token;
    for (;;) {
      tokens_.TakeSimple(onTime, onChange);
      if (!tokens_.Next(token)) break;
      const char first = token[0];
      if (first == '#') {
        const auto time = Number(token.substr(1));
        if (!time) Fail("a time of \"" + std::string(token.substr(0, 40)) + "\"");
        Time(at, token.substr(1), *time);
      } else if (first == '0' || first == '1' || first == 'x' || first == 'X' || first == 'z' || first == 'Z') {
        if (token.size() < 2) Fail("a value change without an identifier");
        Change(at, token.substr(1), first);
      } else if (first == 'b' || first == 'B') {
        const std::string value(token.substr(1));
        const std::string_view id = tokens_.Require("the vector change's identifier");
        if (value.empty() || value.find_first_not_of("01xXzZ") != std::string::npos) Fail("a vector value of \"" + value.substr(0, 40) + "\"");
        Change(at, id, value.back());
      } else if (first == 'r' || first == 'R' || first == 's' || first == 'S') {
        tokens_.Require("the change's identifier");
      } else if (token == "$comment") {
        UntilEnd("the $comment's $end", 0);
      } else if (token == "$dumpvars" || token == "$dumpall" || token == "$dumpon" || token == "$dumpoff" || token == "$end") {
      } else {
        Fail("\"" + std::string(token.substr(0, 40)) + "\" among the value changes");
      }
    }
    if (at.timed || at.sawChange) EndBlock(at, at.time);
    return at;
  }

  std::uint32_t Clocks(std::uint64_t time) const {
    // Most files tick in whole sample clocks: a multiplication, no wide division.
    if (ticksPerClock_ != 0) {
      if (time > lastWholeTime_) TooLate(time);
      return static_cast<std::uint32_t>(time * ticksPerClock_);
    }
    const Wide cycleFs = static_cast<Wide>(std::max<std::uint32_t>(CycleTime(), 1)) * 1000000u;
    const Wide clocks = (static_cast<Wide>(time) * tickFs_ + cycleFs / 2) / cycleFs;
    if (clocks > 0xFFFFFFFFu) TooLate(time);
    return static_cast<std::uint32_t>(clocks);
  }
  // Out of line, as every failure in the loop over the changes: the loop stays small.
  [[noreturn, gnu::noinline]] void TooLate(std::uint64_t time) const {
    Fail("time " + std::to_string(time) + " is beyond 2^32 - 1 sample clocks");
  }
  [[noreturn, gnu::noinline]] void GoesBack(std::string_view digits, std::uint64_t from) const {
    Fail("time " + std::string(digits) + " goes back from " + std::to_string(from));
  }
  [[noreturn, gnu::noinline]] void TooMany() const { Fail("more than " + std::to_string(kVcdMaxEvents) + " events"); }

  // The levels at `at.time` are complete: an event ends there when they changed.
  [[gnu::always_inline]] void EndBlock(Levels& at, std::uint64_t next) {
    const std::uint32_t clocks = Clocks(at.time);
    if (!at.started) {
      at.started = true;
      at.value = at.level;
    } else if (at.level != at.value) {
      if (values_.size() >= eventLimit_) TooMany();
      values_.push_back(at.value);
      times_.push_back(clocks);
      at.value = at.level;
    }
    at.timed = true;
    at.time = next;
  }

  std::uint32_t CycleTime() const {
    if (options_.cycleTime) return *options_.cycleTime;
    if (carried_.cycleTime) return *carried_.cycleTime;
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>((tickFs_ + 500000) / 1000000, 1, 0xFFFFFFFFu));
  }

  Recording Build(const Levels& end) {
    std::vector<std::uint8_t> values = std::move(values_);
    std::vector<std::uint32_t> times = std::move(times_);
    if (end.started) {
      const std::uint32_t lastEnd = times.empty() ? 0 : times.back();
      values.push_back(end.value);
      times.push_back(std::max(Clocks(end.time), lastEnd + 1));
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
  // The inputs' bits of each mapped wire: by a table for identifiers of one character (most
  // files have no others), else identifier and bits.
  std::array<std::uint8_t, 256> oneCharBits_{};
  std::vector<std::pair<std::string, std::uint8_t>> mapped_;
  std::array<std::optional<std::string>, 4> names_;
  std::uint64_t tickFs_ = 1000000;  // 1 ns unless the file says otherwise
  std::uint64_t ticksPerClock_ = 0;  // when a tick is a whole number of sample clocks
  std::uint64_t lastWholeTime_ = 0;  // then the last time within 2^32 - 1 sample clocks
  bool declared_ = false;  // a keyword was read
  std::vector<std::uint8_t> values_;
  std::vector<std::uint32_t> times_;
  std::size_t eventLimit_ = kVcdMaxEvents;  // the changes an import takes
};

// The bytes left in `in` where it can tell, else 0; `in` stays where it was.
std::uint64_t BytesLeft(std::istream& in) {
  const std::istream::pos_type here = in.tellg();
  if (here == std::istream::pos_type(-1)) return 0;
  in.seekg(0, std::ios::end);
  const std::istream::pos_type end = in.tellg();
  in.clear();
  in.seekg(here);
  return end > here ? static_cast<std::uint64_t>(end - here) : 0;
}

}  // namespace

VcdImport ReadVcd(std::istream& in, const VcdImportOptions& options) {
  try {
    VcdParser parser(in, options, BytesLeft(in));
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
