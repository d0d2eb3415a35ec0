#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "app/Startup.h"

namespace tormix {

// A mistake on the program's command line, told in one line.
class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kProgramUsage = "usage: tormix [--backend sim|linux] [--bench FILE] [--trace FILE.vcd]";

// The start-up options of the desktop program from the words after its name (Qt's own
// options already taken out): the backend as the command-line front end chooses it
// (--backend, else the "Backend" setting, else the bench), --bench FILE and
// --trace FILE.vcd with its meanings; the bench's clock paced by the wall clock, since a
// person watches; and, unless a bench profile says what is in the socket, the socket
// follows the device chosen in the programmer. Nothing else is accepted.
StartupOptions ParseProgramArguments(const std::vector<std::string>& words, const std::string& programDirectory);

}  // namespace tormix
