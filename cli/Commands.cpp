#include "cli/Commands.h"

namespace tormix::cli {

const std::vector<OptionSpec>& CommonOptions() {
  static const std::vector<OptionSpec> options{
      {"backend", "NAME", "sim (the simulated bench, the default), direct (real ports by port instructions) or ppdev (the printer port through /dev/parportN)"},
      {"pacing", "MODE", "fast (the default) or realtime: how the simulated PC's clock runs"},
      {"bench", "FILE", "the bench profile: ports, adapter, socket, faults (default: LPT1, COM1, COM2, no target)"},
      {"trace", "FILE.vcd", "write every line change of the bench to a VCD file"},
  };
  return options;
}

const std::vector<Command>& AllCommands() {
  static const std::vector<Command> commands{
      BenchCommand(),
      CalibrateCommand(),
      CaptureCommand(),
      CompareCommand(),
      ConvertCommand(),
      DecodeCommand(),
      DevicesCommand(),
      EmulateCommand(),
      HexDecCommand(),
      HwinfoCommand(),
      OptionsCommand(),
      ReadCommand(),
      ProgramCommand(),
      VerifyCommand(),
      BlankCommand(),
      EraseCommand(),
      ScriptCommand(),
      SerialProgrammerCommand(),
      LtfInfoCommand(),
  };
  return commands;
}

}  // namespace tormix::cli
