#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/CommandLine.h"

namespace tormix::cli {

// Exit statuses: the operation succeeded; it failed on the device; the call or a file was
// wrong.
constexpr int kExitSuccess = 0;
constexpr int kExitDeviceFailure = 1;
constexpr int kExitUsage = 2;

struct CommandContext {
  const CommandLine& line;
  std::ostream& out;
  std::ostream& err;
  std::string programDirectory;
  bool errIsTerminal = false;  // the status line may then be redrawn in place
  // Set once the device may have been touched: a failure from then on is one of the run
  // (exit status 1), not of the call.
  bool operationBegun = false;
};

struct Command {
  std::string name;
  std::string arguments;  // the positional words, for the usage line
  std::string summary;
  std::vector<OptionSpec> options;  // besides the common ones
  std::function<int(CommandContext&)> run;
  std::string example;  // one call as a user would type it, for the command's help and manual page
  std::string exitStatus = {};  // the command's own exit statuses, where they are not the usual ones
};

// Options every command that starts a session accepts.
const std::vector<OptionSpec>& CommonOptions();

// Every command, in the order `--help` lists them.
const std::vector<Command>& AllCommands();

}  // namespace tormix::cli
