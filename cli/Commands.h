#pragma once

#include "cli/Command.h"

namespace tormix::cli {

// One factory per command, each in a file of its own.
Command BenchCommand();
Command CalibrateCommand();
Command DevicesCommand();

}  // namespace tormix::cli
