#include "analyser/VcdReader.h"

#include <algorithm>
#include <bit>
#include <charconv>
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

// Per byte of `word`, its top bit set when the byte is 0 (and no other bit set).
constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
  constexpr std::uint64_t kLow7 = 0x7F * kEachByte;
  return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// The top bits of the eight bytes as eight bits, the first byte's lowest.
constexpr std::uint64_t TopBits(std::uint64_t flags) { return ((flags >> 7) * 0x0102040810204080ull) >> 56; }

// The file's words, read in large blocks. A block's spaces become a bit map, eight bytes at a
// time, and the map the positions where words begin and end, a bit at a time; so finding a
// word takes no step from byte to byte, and no step waits for the byte before it. Line ends
// are counted in the spaces between the words only.
class Tokens {
 public:
  // Each word the reader hands out has this many readable bytes from its start on.
  static constexpr std::size_t kReadable = 8;

  explicit Tokens(std::istream& in) : in_(in), buffer_(kBlock + 64, '\0'), edges_(kChunk + 2) {}

  // The next word, or false at the end of the file.
  bool Next(std::string_view& token) {
    // Nearly always: the next word lies whole in the indexed part of the block.
    if (edgeCount_ - edge_ >= 2) {
      const std::size_t start = edges_[edge_];
      const std::size_t end = edges_[edge_ + 1];
      if (end != length_ && end - start <= kLongestWord) {
        edge_ += 2;
        // The line ends are in the spaces before the word, nearly always one byte.
        line_ += start - counted_ == 1 ? buffer_[counted_] == '\n' : LineEnds(counted_, start);
        tokenLine_ = line_;
        counted_ = end;
        token = std::string_view(buffer_.data() + start, end - start);
        return true;
      }
    }
    return NextAfterIndexing(token);
  }
  std::string_view Require(const char* what) {
    std::string_view token;
    if (!Next(token)) throw Fault{line_, std::string("the file ends before ") + what};
    return token;
  }
  // The line the last word is on.
  std::uint64_t Line() const { return tokenLine_; }

 private:
  static constexpr std::size_t kBlock = 1 << 18;  // small enough that a block read stays in the cache
  static constexpr std::size_t kChunk = 4096;  // bytes indexed at a time, so the edges stay in the cache
  static constexpr std::size_t kLongestWord = 65536;

  [[gnu::noinline]] bool NextAfterIndexing(std::string_view& token) {
    for (;;) {
      if (edgeCount_ - edge_ >= 2) break;  // a word's start and end
      if (IndexChunk()) continue;
      if (edgeCount_ > edge_) break;  // a start whose word runs to the block's end
      LeaveBlock();
      if (!Fill()) return false;
    }
    const std::size_t start = edges_[edge_];
    line_ += LineEnds(counted_, start);
    tokenLine_ = line_;
    counted_ = start;
    if (edge_ + 1 == edgeCount_) return RunOn(start, token);  // no end in the block
    const std::size_t end = edges_[edge_ + 1];
    edge_ += 2;
    counted_ = end;
    if (end == length_) return RunOn(start, token);
    if (end - start > kLongestWord) throw Fault{tokenLine_, "a word longer than 65536 characters"};
    token = std::string_view(buffer_.data() + start, end - start);
    return true;
  }

  // ' ', or '\t' to '\r' (9 to 13): a byte below 0x80 that is at least 9 and below 14.
  static std::uint64_t SpaceBytes(std::uint64_t word) {
    constexpr std::uint64_t kLow7 = 0x7F * kEachByte;
    const std::uint64_t low = word & kLow7;
    const std::uint64_t atLeast9 = low + (0x80 - 0x09) * kEachByte;
    const std::uint64_t atLeast14 = low + (0x80 - 0x0E) * kEachByte;
    return (ZeroBytes(word ^ (0x20 * kEachByte)) | (atLeast9 & ~atLeast14 & ~word)) & (0x80 * kEachByte);
  }
  static bool IsSpace(char c) { return SpaceBytes(static_cast<unsigned char>(c)) != 0; }

  // The '\n' bytes from `from` up to `to`, eight at a time in byte-wide counters.
  std::uint64_t LineEnds(std::size_t from, std::size_t to) const {
    std::uint64_t count = 0;
    while (to - from >= 8) {
      std::uint64_t lanes = 0;
      for (int round = 0; round < 255 && to - from >= 8; ++round, from += 8) {
        lanes += ZeroBytes(Load8(buffer_.data() + from) ^ ('\n' * kEachByte)) >> 7;
      }
      const std::uint64_t pairs = (lanes & 0x00FF00FF00FF00FFull) + ((lanes >> 8) & 0x00FF00FF00FF00FFull);
      count += (pairs * 0x0001000100010001ull) >> 48;
    }
    for (; from < to; ++from) count += buffer_[from] == '\n';
    return count;
  }

  // The next chunk's word edges after those not yet taken (at most a start whose end is
  // still to come); false when the block is indexed whole.
  bool IndexChunk() {
    if (indexed_ == words_) return false;
    std::size_t count = 0;
    for (; edge_ < edgeCount_; ++edge_) edges_[count++] = edges_[edge_];
    edge_ = 0;
    const std::size_t last = std::min(words_, indexed_ + kChunk / 64);
    for (; indexed_ < last; ++indexed_) {
      std::uint64_t spaces = 0;
      for (std::size_t part = 0; part < 8; ++part) {
        spaces |= TopBits(SpaceBytes(Load8(buffer_.data() + indexed_ * 64 + part * 8))) << (8 * part);
      }
      if (indexed_ + 1 == words_ && length_ % 64 != 0) spaces |= ~std::uint64_t{0} << (length_ % 64);  // past the end
      const std::uint64_t words = ~spaces;
      // A bit where a byte differs from the one before it: a word's start or its end.
      std::uint64_t edges = words ^ ((words << 1) | inWord_);
      inWord_ = words >> 63;
      while (edges != 0) {
        edges_[count++] = static_cast<std::uint32_t>(indexed_ * 64 + static_cast<std::size_t>(std::countr_zero(edges)));
        edges &= edges - 1;
      }
    }
    edgeCount_ = count;
    return true;
  }

  // Before the next block replaces this one: the line ends it holds after the last word.
  void LeaveBlock() {
    line_ += LineEnds(counted_, length_);
    counted_ = length_;
  }

  // The word runs to the block's end and on into the next block, up to its first space.
  bool RunOn(std::size_t start, std::string_view& token) {
    long_.assign(buffer_.data() + start, length_ - start);
    for (;;) {
      if (!Fill()) break;
      // The new block's first edge is the word's end (a space at 0: it ended with the last
      // block), else its edges begin with the rest of the word's start at 0.
      std::size_t end = 0;
      if (!IsSpace(buffer_[0])) {
        while (edgeCount_ < 2 && IndexChunk()) {
        }
        end = edgeCount_ >= 2 ? edges_[1] : length_;
        edge_ = std::min<std::size_t>(edgeCount_, 2);
      }
      long_.append(buffer_.data(), end);
      counted_ = end;  // a word holds no line end
      if (long_.size() > kLongestWord) throw Fault{tokenLine_, "a word longer than 65536 characters"};
      if (end < length_) break;
    }
    long_.append(kReadable, '\0');
    token = std::string_view(long_.data(), long_.size() - kReadable);
    return true;
  }

  bool Fill() {
    in_.read(buffer_.data(), static_cast<std::streamsize>(kBlock));
    length_ = static_cast<std::size_t>(in_.gcount());
    words_ = (length_ + 63) / 64;
    indexed_ = 0;
    inWord_ = 0;
    edge_ = 0;
    edgeCount_ = 0;
    counted_ = 0;
    return length_ > 0;
  }

  std::istream& in_;
  std::vector<char> buffer_;  // a block and the bytes of its last 64 past it
  std::size_t length_ = 0;
  std::size_t words_ = 0;    // 64-byte words of the block
  std::size_t indexed_ = 0;  // words whose edges are found
  std::uint64_t inWord_ = 0;  // the last indexed byte is a word's
  std::vector<std::uint32_t> edges_;  // positions of word starts and ends, by turns
  std::size_t edge_ = 0;       // the next edge to take
  std::size_t edgeCount_ = 0;
  std::size_t counted_ = 0;     // the block's line ends are counted up to here
  std::uint64_t line_ = 1;      // the line at counted_
  std::uint64_t tokenLine_ = 1;  // the line of the last word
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

// A time's digits, eight at a time where there are no more (nearly every time in a file),
// else as Number reads them; false for what is no number. `text` has Tokens::kReadable
// bytes readable from its start. (A flag and an out value, not an optional: the optional's
// round trip through memory cost more than the digits.)
bool TimeNumber(std::string_view text, std::uint64_t& value) {
  const std::size_t n = text.size();
  if (n == 0 || n > 8) {
    const auto number = Number(text);
    value = number.value_or(0);
    return number.has_value();
  }
  // The digits moved to the top bytes and '0's in front of them.
  std::uint64_t word = Load8(text.data());
  if (n < 8) word = (word << (8 * (8 - n))) | ((0x30 * kEachByte) >> (8 * n));
  const std::uint64_t digits = word - 0x30 * kEachByte;
  // A byte is a digit when neither it minus '0' nor it plus (0x7F - '9') crosses 0x80.
  if (((word + 0x46 * kEachByte) | digits) & (0x80 * kEachByte)) return false;
  std::uint64_t pairs = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFull;
  pairs = (pairs * 100 + (pairs >> 16)) & 0x0000FFFF0000FFFFull;
  value = (pairs * 10000 + (pairs >> 32)) & 0xFFFFFFFFull;
  return true;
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
      if (wire.id.size() == 1) {
        auto& bits = oneCharBits_[static_cast<unsigned char>(wire.id[0])];
        bits = static_cast<std::uint8_t>(bits | bit);
        names_[input] = carried_.name[input] ? *carried_.name[input] : wire.name;
        continue;
      }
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
    level_ = static_cast<std::uint8_t>(level == '0' ? level_ & ~bits : level_ | bits);
  }

  void Body() {
    const std::uint64_t cycleFs = std::uint64_t{std::max<std::uint32_t>(CycleTime(), 1)} * 1000000u;
    ticksPerClock_ = tickFs_ % cycleFs == 0 ? tickFs_ / cycleFs : 0;
    if (ticksPerClock_ != 0) lastWholeTime_ = 0xFFFFFFFFull / ticksPerClock_;
    std::string_view token;
    while (tokens_.Next(token)) {
      const char first = token[0];
      if (first == '#') {
        std::uint64_t time = 0;
        if (!TimeNumber(token.substr(1), time)) Fail("a time of \"" + std::string(token.substr(0, 40)) + "\"");
        if (time < time_) Fail("time " + std::string(token.substr(1)) + " goes back from " + std::to_string(time_));
        if (timed_ ? time != time_ : sawChange_ && time != 0) {
          EndBlock(time);
        } else {
          time_ = time;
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
  [[noreturn, gnu::noinline]] void TooMany() const { Fail("more than " + std::to_string(kVcdMaxEvents) + " events"); }

  // The levels at time_ are complete: an event ends there when they changed.
  void EndBlock(std::uint64_t next) {
    const std::uint32_t clocks = Clocks(time_);
    if (!started_) {
      started_ = true;
      value_ = level_;
    } else if (level_ != value_) {
      if (values_.size() >= kVcdMaxEvents) TooMany();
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
  // The inputs' bits of each mapped wire: by a table for identifiers of one character (most
  // files have no others), else identifier and bits.
  std::array<std::uint8_t, 256> oneCharBits_{};
  std::vector<std::pair<std::string, std::uint8_t>> mapped_;
  std::array<std::optional<std::string>, 4> names_;
  std::uint64_t tickFs_ = 1000000;  // 1 ns unless the file says otherwise
  std::uint64_t time_ = 0;
  std::uint64_t ticksPerClock_ = 0;  // when a tick is a whole number of sample clocks
  std::uint64_t lastWholeTime_ = 0;  // then the last time within 2^32 - 1 sample clocks
  bool declared_ = false;  // a keyword was read
  bool timed_ = false;
  bool sawChange_ = false;
  bool started_ = false;
  std::uint8_t level_ = 0;
  std::uint8_t value_ = 0;
  std::vector<std::uint8_t> values_;
  std::vector<std::uint32_t> times_;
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
