#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Dispatch.h"

namespace tormix::cli::fixtures {

struct CliOutcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs tormix-cli as main() does, with the words after the program name and the driver's
// directory as the program's own (or another, to take the driver away).
inline CliOutcome RunCli(const std::vector<std::string>& words, const std::string& programDirectory = TORMIX_PROGRAM_DIR) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunCommandLine(AllCommands(), words, out, err, programDirectory, false);
  return {status, out.str(), err.str()};
}

}  // namespace tormix::cli::fixtures
