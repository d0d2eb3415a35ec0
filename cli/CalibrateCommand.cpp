#include <ostream>

#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "ports/Calibration.h"
#include "ports/PortSettingsStore.h"

namespace tormix::cli {

Command CalibrateCommand() {
  return {"calibrate", "", "measure Delay and CycleTime against the real-time clock",
          {{"save", "", "store the measured values in the settings"}},
          [](CommandContext& context) {
            CliSession cli(context);
            Session* session = cli.Get();
            if (!session) return kExitUsage;
            auto calibration = Calibrate(*session, session->portSettings.PrinterPortAddress);
            if (!calibration) return kExitDeviceFailure;
            context.out << "Delay: " << calibration->delay << "\nCycleTime: " << calibration->cycleTime << " ns\n";
            if (context.line.Flag("save")) {
              session->portSettings.Delay = calibration->delay;
              session->portSettings.CycleTime = calibration->cycleTime;
              SavePortSettings(*session);
              session->Settings().Flush();
            }
            return kExitSuccess;
          },
          "tormix-cli calibrate --save --backend ppdev"};
}

}  // namespace tormix::cli
