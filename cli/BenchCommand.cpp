#include <ostream>

#include "cli/CliSession.h"
#include "cli/Commands.h"

namespace tormix::cli {

Command BenchCommand() {
  return {"bench", "", "show the PC the program runs on: ports, clock, pacing", {},
          [](CommandContext& context) {
            CliSession session(context);
            if (!session.Get()) return kExitUsage;
            context.out << session.Get()->Platform().Describe();
            return kExitSuccess;
          }};
}

}  // namespace tormix::cli
