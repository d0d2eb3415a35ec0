/*
 * Writes signal changes as a text dump in two phases, parted by the header. Declare collects
 * signals until the first real change or a flush sends the header out with their starting levels;
 * after that Change appends lines. The last level of each signal is kept, so repeats are dropped.
 */
#include "bench/trace/VcdTrace.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "platform/PlatformFault.h"

namespace tormix::bench {

namespace {

// Identifier codes are printable characters from '!' to '~', as short as they can be.
std::string CodeFor(std::size_t index) {
  constexpr std::size_t kFirst = 33;
  constexpr std::size_t kCount = 94;
  std::string code;
  // The decrement in the loop's condition makes the codes run on without a gap from one length to
  // the next: index 93 gives "~" and 94 gives "!!".
  do {
    code += static_cast<char>(kFirst + index % kCount);
    index /= kCount;
  } while (index-- > 0);
  return code;
}

}  // namespace

VcdTrace::VcdTrace(const std::string& path) : path_(path), out_(path, std::ios::out | std::ios::trunc) {
  if (!out_) throw PlatformFault("Cannot create the trace file " + path);
}

VcdTrace::~VcdTrace() { Flush(); }

VcdTrace::Signal VcdTrace::Declare(const std::string& scope, const std::string& name, Level initial) {
  if (headerWritten_) throw std::logic_error("trace: signal " + name + " declared after the first change");
  // The signal's place in signals_ serves both as its handle and as the source of its code, so
  // entries must never move.
  signals_.push_back({scope, name, CodeFor(signals_.size()), initial});
  return static_cast<Signal>(signals_.size() - 1);
}

void VcdTrace::WriteHeader() {
  headerWritten_ = true;
  out_ << "$version Tormix bench $end\n"
          "$timescale 1 ns $end\n";
  std::vector<std::string> scopes;  // in the order they were first named
  for (const Var& var : signals_) {
    if (std::find(scopes.begin(), scopes.end(), var.scope) == scopes.end()) scopes.push_back(var.scope);
  }
  for (const std::string& scope : scopes) {
    out_ << "$scope module " << scope << " $end\n";
    for (const Var& var : signals_) {
      if (var.scope == scope) out_ << "$var wire 1 " << var.code << ' ' << var.name << " $end\n";
    }
    out_ << "$upscope $end\n";
  }
  out_ << "$enddefinitions $end\n#0\n$dumpvars\n";
  for (const Var& var : signals_) out_ << static_cast<char>(var.level) << var.code << '\n';
  out_ << "$end\n";
  // The header has just written #0, so changes at time 0 need no time line of their own.
  timeWritten_ = true;
}

void VcdTrace::Change(Signal signal, Level level, simpc::VirtualTime at) {
  Var& var = signals_.at(signal);
  if (var.level == level) return;
  // This has to precede the new level: the header dumps the levels held at time 0, and would
  // otherwise show the change too early.
  if (!headerWritten_) WriteHeader();
  var.level = level;
  if (at > lastTime_) {
    lastTime_ = at;
    timeWritten_ = false;
  }
  // Formatted by hand: a traced run writes a line for every edge of every protocol.
  char line[48];
  char* end = line;
  if (!timeWritten_) {
    *end++ = '#';
    end = std::to_chars(end, line + sizeof line, lastTime_).ptr;
    *end++ = '\n';
    timeWritten_ = true;
  }
  *end++ = static_cast<char>(level);
  out_.write(line, end - line);
  out_.write(var.code.data(), static_cast<std::streamsize>(var.code.size()));
  out_.put('\n');
}

void VcdTrace::Flush() {
  // A run without changes still leaves a complete header, but Declare throws from here on.
  if (!headerWritten_) WriteHeader();
  out_.flush();
}

}  // namespace tormix::bench
