/*
 * Reads the text of a target script into one entry per line of text, for I2C as a list of steps
 * and for Microwire as a single command. Text is cut into lines, then into words, and a word that
 * does not fit ends the parse with an exception naming the line, counted from 1. Blank and comment
 * lines keep their entry, so an entry's index plus one is its line number in the text. The entries
 * hold numbers, not views, so the text need not outlive the parse.
 */
#include "bench/emulation/TargetScript.h"

#include <charconv>
#include <map>
#include <stdexcept>
#include <string>

#include "bench/TextWords.h"

namespace tormix::bench {

namespace {

// The views point into `text`. An empty line in the middle is kept, but a newline at the very end
// adds no line: "a\n\nb\n" gives three.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The words of a script line, up to a '#' that begins a comment.
std::vector<std::string_view> LineWords(std::string_view line) { return Words(line.substr(0, line.find('#'))); }

[[noreturn]] void Refuse(std::size_t line, const std::string& what) {
  throw std::invalid_argument("line " + std::to_string(line) + ": " + what);
}

// The whole word must be a number in range: trailing characters, a sign, overflow and an empty
// word are refused. In base 16 "0x1F" is refused too, as reading stops at the x.
std::uint64_t Number(std::string_view word, int base, std::uint64_t largest, std::size_t line, const char* what) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  if (word.empty() || error != std::errc() || end != word.data() + word.size() || value > largest) {
    Refuse(line, "\"" + std::string(word) + "\" is not " + what);
  }
  return value;
}

constexpr simpc::VirtualTime kMillisecond = 1'000'000;

// Takes the word after `at` and returns nanoseconds, so "wait 5" gives 5,000,000. The longest wait
// is one hour. The caller must step over the number itself.
simpc::VirtualTime WaitOf(const std::vector<std::string_view>& words, std::size_t at, std::size_t line) {
  if (at + 1 >= words.size()) Refuse(line, "wait needs its milliseconds");
  return Number(words[at + 1], 10, 3'600'000, line, "a wait in milliseconds") * kMillisecond;
}

}  // namespace

std::vector<I2cScriptLine> ParseI2cScript(std::string_view text) {
  std::vector<I2cScriptLine> script;
  std::size_t number = 0;
  for (std::string_view line : Lines(text)) {
    ++number;
    const auto words = LineWords(line);
    I2cScriptLine steps;
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::string_view word = words[i];
      if (word == "S" || word == "s") {
        steps.push_back({I2cStep::Kind::Start});
      } else if (word == "P" || word == "p") {
        steps.push_back({I2cStep::Kind::Stop});
      } else if (word == "wait") {
        steps.push_back({I2cStep::Kind::Wait, WaitOf(words, i, number)});
        // Skips the milliseconds, which would otherwise be read as a byte to send.
        ++i;
      } else if (word.size() > 1 && word[0] == 'r') {
        // The count is decimal, unlike the bytes: "r10" reads ten. No hexadecimal byte starts with
        // r, so the two cannot be confused.
        const auto count = Number(word.substr(1), 10, 1'000'000, number, "a count of bytes to read");
        if (count == 0) Refuse(number, "a read takes at least one byte");
        steps.push_back({I2cStep::Kind::Read, count});
      } else {
        steps.push_back({I2cStep::Kind::Send, Number(word, 16, 0xFF, number, "S, P, a hexadecimal byte, rN or wait MS")});
      }
    }
    script.push_back(std::move(steps));
  }
  return script;
}

std::vector<MicrowireCommand> ParseMicrowireScript(std::string_view text) {
  using Kind = MicrowireCommand::Kind;
  // Each word with its kind and its number of operands; the words must match in case.
  static const std::map<std::string_view, std::pair<Kind, int>> kCommands{
      {"EWEN", {Kind::Ewen, 0}},   {"EWDS", {Kind::Ewds, 0}}, {"WRITE", {Kind::Write, 2}}, {"READ", {Kind::Read, 1}},
      {"ERASE", {Kind::Erase, 1}}, {"ERAL", {Kind::Eral, 0}}, {"WRAL", {Kind::Wral, 1}},   {"poll", {Kind::Poll, 0}},
  };
  std::vector<MicrowireCommand> script;
  std::size_t number = 0;
  for (std::string_view line : Lines(text)) {
    ++number;
    const auto words = LineWords(line);
    MicrowireCommand command;
    std::size_t at = 0;
    if (!words.empty() && words[0] == "cut") {
      if (words.size() < 3) Refuse(number, "cut N needs a command after it");
      // 0 is a valid cut, so -1 has to mark a command without one.
      command.cut = static_cast<int>(Number(words[1], 10, 64, number, "a count of bits"));
      at = 2;
    }
    if (at < words.size()) {
      // Behind a cut, "wait" goes to the table instead, is not found there and is refused; poll is
      // refused by name. Neither clocks bits that could be cut.
      if (words[at] == "wait" && command.cut < 0) {
        command.kind = Kind::Wait;
        command.wait = WaitOf(words, at, number);
        if (words.size() != at + 2) Refuse(number, "wait takes one number");
      } else {
        const auto found = kCommands.find(words[at]);
        if (found == kCommands.end() || (command.cut >= 0 && found->second.first == Kind::Poll)) {
          Refuse(number, "\"" + std::string(words[at]) + "\" is not EWEN, EWDS, WRITE, READ, ERASE, ERAL, WRAL, poll or wait");
        }
        command.kind = found->second.first;
        const auto operands = static_cast<std::size_t>(found->second.second);
        // Checked before the operands are read by index below. "cut 12 WRITE 05 1234" has at = 2
        // and two operands, so it needs 5 words.
        if (words.size() != at + 1 + operands) {
          Refuse(number, std::string(words[at]) + " takes " + std::to_string(operands) + " hexadecimal operand(s)");
        }
        const bool addressed = command.kind == Kind::Write || command.kind == Kind::Read || command.kind == Kind::Erase;
        if (addressed) command.address = static_cast<std::uint32_t>(Number(words[at + 1], 16, 0xFFFF, number, "an address"));
        if (command.kind == Kind::Write) command.data = static_cast<std::uint32_t>(Number(words[at + 2], 16, 0xFFFF, number, "a data word"));
        if (command.kind == Kind::Wral) command.data = static_cast<std::uint32_t>(Number(words[at + 1], 16, 0xFFFF, number, "a data word"));
      }
    }
    // Also for a line without words, whose kind stays None.
    script.push_back(command);
  }
  return script;
}

}  // namespace tormix::bench
