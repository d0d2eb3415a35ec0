#pragma once

#include "cli/Command.h"

namespace tormix::cli {

// One factory per command, each in a file of its own.
Command BenchCommand();
Command CalibrateCommand();
Command ConvertCommand();
Command CompareCommand();
Command CaptureCommand();
Command ReadCommand();
Command ProgramCommand();
Command VerifyCommand();
Command BlankCommand();
Command EraseCommand();
Command DevicesCommand();
Command EmulateCommand();
Command HwinfoCommand();
Command ScriptCommand();
Command SerialProgrammerCommand();
Command OptionsCommand();
Command LtfInfoCommand();
Command DecodeCommand();
Command HexDecCommand();

}  // namespace tormix::cli
