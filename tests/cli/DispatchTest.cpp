// The program's boundary: whatever a command throws ends in one line and an exit status.
#include "cli/Dispatch.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>

#include "cli/Command.h"

namespace tormix::cli {
namespace {

// A command that throws what it is told to, before or after its device operation began.
Command Throwing(const std::string& name, bool begun, std::function<void()> fault) {
  return {name, "", "throws", {}, [begun, fault](CommandContext& context) {
            context.operationBegun = begun;
            fault();
            return kExitSuccess;
          }, "tormix-cli " + name};
}

TEST(Dispatch, EveryExceptionEndsInOneLineAndTheStatusOfWhereItCameFrom) {
  const std::vector<Command> commands{
      Throwing("logic", false, [] { throw std::logic_error("a range past the end"); }),
      Throwing("memory", false, [] { throw std::bad_alloc(); }),
      Throwing("midway", true, [] { throw std::out_of_range("vector::at"); }),
      Throwing("usage", true, [] { throw UsageError("--end lies outside"); }),
      Throwing("quoted", false, [] { throw std::runtime_error("bad \x1b[2J name\n"); }),
  };
  const std::vector<std::tuple<std::string, int, std::string>> cases{
      {"logic", kExitUsage, "tormix-cli logic: internal error: a range past the end\n"},
      {"memory", kExitUsage, "tormix-cli memory: out of memory\n"},
      {"midway", kExitDeviceFailure, "tormix-cli midway: internal error: vector::at\n"},
      {"usage", kExitUsage, "tormix-cli usage: --end lies outside\n"},
      {"quoted", kExitUsage, "tormix-cli quoted: internal error: bad \\x1B[2J name\\n\n"},
  };
  for (const auto& [name, status, line] : cases) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCommandLine(commands, {name}, out, err, "", false), status) << name;
    EXPECT_EQ(err.str(), line);
  }
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunCommandLine(commands, {"\x1b]0;x\a"}, out, err, "", false), kExitUsage);
  EXPECT_EQ(err.str(), "tormix-cli: unknown command \"\\x1B]0;x\\x07\" (see tormix-cli --help)\n");
}

}  // namespace
}  // namespace tormix::cli
