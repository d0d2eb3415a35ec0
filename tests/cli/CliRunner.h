#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"

namespace tormix::cli::fixtures {

struct CliOutcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs one tormix-cli command as main() would, with the words after the program name and
// the driver's directory as the program's own (or another, to take the driver away).
inline CliOutcome RunCli(const std::vector<std::string>& words, const std::string& programDirectory = TORMIX_PROGRAM_DIR) {
  for (const Command& command : AllCommands()) {
    if (command.name != words.at(0)) continue;
    std::vector<OptionSpec> accepted = CommonOptions();
    accepted.insert(accepted.end(), command.options.begin(), command.options.end());
    CommandLine line({words.begin() + 1, words.end()}, accepted);
    std::ostringstream out;
    std::ostringstream err;
    CommandContext context{line, out, err, programDirectory};
    const int status = command.run(context);
    return {status, out.str(), err.str()};
  }
  ADD_FAILURE() << "no command " << words.at(0);
  return {};
}

}  // namespace tormix::cli::fixtures
