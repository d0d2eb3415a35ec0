#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/simpc/VirtualClock.h"

namespace tormix::bench {

// Every line change of a run as a Value Change Dump, in nanoseconds of virtual time, for a
// waveform viewer or a protocol decoder. Signals are declared first, in scopes (one per
// port, one for the target's bus); the header goes out with the first change, after which
// nothing more can be declared. Called with the simulated PC's bus held.
class VcdTrace {
 public:
  using Signal = std::uint32_t;
  enum class Level : char { Low = '0', High = '1', Unknown = 'x', Open = 'z' };

  // Throws PlatformFault when the file cannot be created.
  explicit VcdTrace(const std::string& path);
  ~VcdTrace();
  VcdTrace(const VcdTrace&) = delete;
  VcdTrace& operator=(const VcdTrace&) = delete;

  const std::string& Path() const { return path_; }

  // Throws std::logic_error once the header is out.
  Signal Declare(const std::string& scope, const std::string& name, Level initial);
  // A change at `at`; one earlier than the last change is written at that last time, so
  // the file's times never go back. An unchanged level writes nothing.
  void Change(Signal signal, Level level, simpc::VirtualTime at);
  void Change(Signal signal, bool high, simpc::VirtualTime at) {
    Change(signal, high ? Level::High : Level::Low, at);
  }
  Level Current(Signal signal) const { return signals_[signal].level; }
  // Writes what is buffered (and the header, if nothing changed yet).
  void Flush();

 private:
  struct Var {
    std::string scope;
    std::string name;
    std::string code;
    Level level;
  };
  void WriteHeader();

  std::string path_;
  std::ofstream out_;
  std::vector<Var> signals_;
  bool headerWritten_ = false;
  bool timeWritten_ = false;
  simpc::VirtualTime lastTime_ = 0;
};

}  // namespace tormix::bench
