#pragma once

#include <string>

namespace tormix {

// Where the program's own files lie, given the directory its executable was started from.
// A build tree keeps everything beside the program; an installed program (bin/ of a prefix
// that also holds lib/tormix/) keeps the driver module in ../lib/tormix and its data, such
// as the help file, in ../share/tormix. The same binaries serve both, so this is decided
// when the program starts, not when it is built.
struct ProgramFiles {
  std::string moduleDirectory;  // the port driver module
  std::string dataDirectory;    // the help file
};

ProgramFiles ProgramFilesOf(const std::string& programDirectory);

}  // namespace tormix
