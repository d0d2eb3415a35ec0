// serprog: finds the Tormix Serial Programmer on the configured COM port and shows its
// firmware version, as the Options dialog's Test button does.
#include <ostream>

#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/VisibleText.h"
#include "devices/motorola/serprog.h"
#include "ports/ComPort.h"

namespace tormix::cli {

Command SerialProgrammerCommand() {
  return {"serprog", "", "find the Tormix Serial Programmer on the COM port and show its firmware version", {},
          [](CommandContext& context) {
            if (!context.line.Positional().empty()) {
              throw UsageError("unexpected \"" + context.line.Positional()[0] + "\"");
            }
            CliSession cli(context);
            Session* session = cli.Get();
            if (!session) return kExitUsage;
            context.operationBegun = true;
            const bool found = SerProgFind(*session);
            if (found) {
              context.out << "Tormix Serial Programmer version " << VisibleText(session->SerProgVersion) << " on "
                          << VisibleText(session->portSettings.ComPort) << '\n';
            }
            DtrOff(*session);
            CloseComPort(*session);
            return found ? kExitSuccess : kExitDeviceFailure;
          },
          "tormix-cli serprog --bench box.profile"};
}

}  // namespace tormix::cli
