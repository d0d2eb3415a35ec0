#include <ostream>

#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "ports/NTDriver.h"

namespace tormix::cli {

Command BenchCommand() {
  return {"bench", "", "show the PC the program runs on: ports, clock, pacing, the driver", {},
          [](CommandContext& context) {
            CliSession session(context);
            if (!session.Get()) return kExitUsage;
            context.out << session.Get()->Platform().Describe() << DescribePortAccess(*session.Get());
            return kExitSuccess;
          },
          "tormix-cli bench --bench lab.bench"};
}

}  // namespace tormix::cli
