#include "ports/PortSettingsStore.h"

#include <limits>

#include "session/SettingsKeys.h"
#include "ports/ComPort.h"

namespace tormix {

namespace {

struct NamedBase {
  const char* name;
  std::uint16_t base;
};
constexpr NamedBase kBases[] = {
    {"LPT1", 0x378}, {"LPT2", 0x278}, {"LPT3", 0x3BC}, {"LPT4", 0},
    {"COM1", 0x3F8}, {"COM2", 0x2F8}, {"COM3", 0x3E8}, {"COM4", 0x2E8},
};

// A stored integer outside the field's range (a hand-edited value) reads as 0, which the
// start-up then reports as a missing setting.
template <typename Field>
Field InRange(std::int64_t value) {
  if (value < 0 || value > static_cast<std::int64_t>(std::numeric_limits<Field>::max())) return 0;
  return static_cast<Field>(value);
}

}  // namespace

std::string ControllerKey() { return std::string(kSettingsKey) + "\\Controller"; }

std::uint16_t PortAddressFromName(Files& files, const std::string& name) {
  std::uint16_t base = 0;
  for (const NamedBase& entry : kBases) {
    if (name == entry.name) base = entry.base;
  }
  const FileHandle handle = files.Open(name);
  if (handle == kInvalidFileHandle) return 0;
  files.Close(handle);
  return base;
}

void LoadPortSettings(Session& session) {
  RegistrySection section(session.Settings(), Hive::CurrentUser, ControllerKey());
  PortSettings& settings = session.portSettings;
  settings.CycleTime = InRange<std::uint32_t>(section.ReadInteger("CycleTime", 0));
  settings.Delay = InRange<std::uint32_t>(section.ReadInteger("Delay", 0));
  settings.PrinterPort = section.ReadString("PrinterPort", "LPT1");
  settings.PrinterPortAddress = InRange<std::uint16_t>(section.ReadInteger("PrinterPortAddress", 0));
  if (settings.PrinterPortAddress == 0) {
    settings.PrinterPortAddress = PortAddressFromName(session.FileSystem(), settings.PrinterPort);
  }
  settings.ComPort = section.ReadString("ComPort", "COM2");
  settings.ComPortAddress = InRange<std::uint16_t>(section.ReadInteger("ComPortAddress", 0));
  if (settings.ComPortAddress == 0) {
    settings.ComPortAddress = PortAddressFromName(session.FileSystem(), settings.ComPort);
  }
  SetComRegisters(session, settings.ComPortAddress);
  settings.TormixSerialProgrammer = section.ReadBool("TormixSerialProgrammer", false);
  UsePortSettings(session);
}

void UsePortSettings(Session& session) {
  const PortSettings& settings = session.portSettings;
  session.Platform().UsePorts({settings.PrinterPort, settings.PrinterPortAddress, settings.ComPort, settings.ComPortAddress});
}

std::map<std::string, std::string> ReadDevicePaths(const Registry& settings) {
  std::map<std::string, std::string> paths;
  for (const char* name : {"LPT1", "LPT2", "LPT3", "LPT4", "COM1", "COM2", "COM3", "COM4"}) {
    const auto value = settings.Read(Hive::CurrentUser, ControllerKey(), std::string(name) + kDeviceValueSuffix);
    if (!value) continue;
    if (const auto* path = std::get_if<std::string>(&*value); path && !path->empty()) paths[name] = *path;
  }
  return paths;
}

void SavePortSettings(Session& session) {
  RegistrySection section(session.Settings(), Hive::CurrentUser, ControllerKey());
  const PortSettings& settings = session.portSettings;
  section.WriteInteger("CycleTime", settings.CycleTime);
  section.WriteInteger("Delay", settings.Delay);
  section.WriteString("PrinterPort", settings.PrinterPort);
  section.WriteString("ComPort", settings.ComPort);
  section.WriteInteger("PrinterPortAddress", settings.PrinterPortAddress);
  section.WriteInteger("ComPortAddress", settings.ComPortAddress);
  section.WriteBool("TormixSerialProgrammer", settings.TormixSerialProgrammer);
}

}  // namespace tormix
