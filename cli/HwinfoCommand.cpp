// hwinfo: the printer and serial ports of this machine, and which real-port backend can
// reach each, or why not.
#include <ostream>

#include "cli/Commands.h"
#include "platform/linux/HardwareInfo.h"
#include "session/Format.h"

#ifdef TORMIX_QT_SETTINGS
#include "platform/qt/QtSettingsRegistry.h"
#include "ports/PortSettingsStore.h"
#endif

namespace tormix::cli {

namespace {

// The device nodes the settings give port names, as the direct backend's settings hold
// them (the ppdev backend's may differ; they are shown when it is named).
std::map<std::string, std::string> ConfiguredPaths(const CommandLine& line) {
#ifdef TORMIX_QT_SETTINGS
  QtSettingsRegistry store(QtSettingsRegistry::UserConfigDirectory());
  store.SelectBackend(line.Value("backend").value_or("direct"));
  return ReadDevicePaths(store);
#else
  (void)line;
  return {};
#endif
}

int RunHwinfo(CommandContext& context) {
  for (const linuxpc::PortReport& port : linuxpc::ProbePorts(ConfiguredPaths(context.line))) {
    context.out << (port.name.empty() ? "(no name)" : port.name) << ": " << port.path;
    if (!port.present) {
      context.out << ", absent\n";
      continue;
    }
    if (port.base != 0) context.out << ", base " << FormatHex(port.base);
    context.out << '\n';
    for (const std::string& way : port.usable) context.out << "  usable: " << way << '\n';
    for (const std::string& why : port.notUsable) context.out << "  not usable: " << why << '\n';
    if (port.name.empty()) {
      context.out << "  give it a port name with the setting COMnDevice = " << port.path
                  << " in the \"Controller\" section\n";
    }
  }
  return kExitSuccess;
}

}  // namespace

Command HwinfoCommand() {
  return {"hwinfo", "", "list this machine's printer and serial ports and which backend can use each", {},
          &RunHwinfo, "tormix-cli hwinfo"};
}

}  // namespace tormix::cli
