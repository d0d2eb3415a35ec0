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

inline constexpr const char* kProgramUsage =
    "usage: tormix [--backend sim|direct|ppdev] [--bench FILE] [--trace FILE.vcd] [FILE...] (tormix --help says more)";

struct ProgramArguments {
  StartupOptions options;
  std::vector<std::string> files;  // documents to open once the windows are up, as given
};

// The start-up options of the desktop program from the words after its name (Qt's own
// options already taken out): the backend as the command-line front end chooses it
// (--backend, else the "Backend" setting, else the bench), --bench FILE and
// --trace FILE.vcd with its meanings; the bench's clock paced by the wall clock, since a
// person watches; and, unless a bench profile says what is in the socket, the socket
// follows the device chosen in the programmer. Every other word that is no option is a
// file to open (how a file manager hands over an image, a recording or a script); no other
// option is accepted.
ProgramArguments ParseProgramArguments(const std::vector<std::string>& words, const std::string& programDirectory);

// What the program prints instead of starting when `words` ask for --help or --version (the
// first of them asked for); empty when they ask for neither. It needs no display, so the
// manual page can be made from it at build time.
std::string ProgramInformation(const std::vector<std::string>& words);

}  // namespace tormix
