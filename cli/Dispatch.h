#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tormix::cli {

struct Command;

// What the program does with the words after its name: the command of `commands` they
// name, run with its options checked. Every way it can fail ends in one line on `err` and
// an exit status, never in an exception.
int RunCommandLine(const std::vector<Command>& commands, const std::vector<std::string>& words, std::ostream& out,
                   std::ostream& err, const std::string& programDirectory, bool errIsTerminal);

}  // namespace tormix::cli
