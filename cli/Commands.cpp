#include "cli/Commands.h"

namespace tormix::cli {

const std::vector<OptionSpec>& CommonOptions() {
  static const std::vector<OptionSpec> options{
      {"backend", "NAME", "sim (the simulated bench, the default) or linux (real ports)"},
      {"pacing", "MODE", "fast (the default) or realtime: how the simulated PC's clock runs"},
  };
  return options;
}

const std::vector<Command>& AllCommands() {
  static const std::vector<Command> commands{
      BenchCommand(),
      DevicesCommand(),
  };
  return commands;
}

}  // namespace tormix::cli
