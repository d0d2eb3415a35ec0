// emulate: the adapter plays an I2C or Microwire EEPROM on a target's bus, with an image
// as its cells, until the Stop Button; prints the message window's lines and then the
// emulator's log as the Emulator page lists it.
#include <optional>
#include <ostream>

#include "cli/BreakOnInterrupt.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/ImageFiles.h"
#include "cli/RunFiles.h"
#include "cli/VisibleText.h"
#include "devices/eeprom/E2Row.h"
#include "devices/programmer.h"
#include "editor/ImageFiles.h"
#include "ports/CalibrationWarning.h"

namespace tormix::cli {

namespace {

// The bench's target system for the row: its bus, and for Microwire the memory's address
// and word bits, which its master needs to frame its commands.
std::string BusTargetFor(const TE2Info& info, const std::string& script) {
  if (info.FamilyCode() == "i2cn") return "i2c " + script;
  const MicrowireParams part = MicrowireOf(info);
  return "microwire " + std::to_string(part.addressBits) + " " + std::to_string(part.dataBits) + " " + script;
}

int RunEmulate(CommandContext& context) {
  const CommandLine& line = context.line;
  const std::string& device = line.Require(0, "the emulated device (see tormix-cli devices --capability 4)");
  const std::optional<DeviceRow> found = FindRowByName(device);
  if (!found) throw UsageError("unknown device \"" + device + "\" (see tormix-cli devices --capability 4)");
  const DeviceRow row = *found;
  const TE2Info& info = DeviceInfo(row);
  if (!info.Capabilities.Has(kCapEmulator)) {
    throw UsageError("the " + device + " cannot be emulated (see tormix-cli devices --capability 4)");
  }
  if (line.Positional().size() > 1) throw UsageError("unexpected \"" + line.Positional()[1] + "\" after the device name");
  const auto script = line.Value("target");
  CheckRunFiles(line);

  HexDocument image;
  if (const auto input = line.Value("input")) {
    LoadImageArgument(context.err, *input, static_cast<std::int64_t>(LargestDeviceSize()), image);
  }
  const std::optional<std::string> output = line.Value("output");
  if (output) {
    if (const FileResult fits = CheckImageFits(*output, info.Size); !fits) throw UsageError("cannot save -o to " + fits.problem);
  }

  CliSession cli(context, {}, {}, script ? BusTargetFor(info, *script) : std::string());
  Session* session = cli.Get();
  if (!session) return kExitUsage;
  // The backend is known only now: named by --backend or, without it, the stored choice.
  if (session->Platform().Name() == "sim" && !script && !line.Value("bench")) {
    throw UsageError("emulate needs --target FILE, the target system's script (or a bench profile with a target)");
  }
  if (NeedsCalibration(session->portSettings)) ShowWarning(session->Ui(), kCalibrationWarningText);
  // Ctrl-C ends the emulation as the Stop Button does.
  BreakOnInterrupt interrupt(session->BreakFlag);
  context.operationBegun = true;
  TProgrammerFrame programmer(*session);
  programmer.SetHexEdit(&image);
  TFamilyFrame* module = programmer.ModuleFor(info.FamilyCode());
  std::vector<std::string> lines;
  const OperationResult result = module ? module->Emulate(row, lines) : OperationResult::NotSupported;
  if (result == OperationResult::NotSupported) throw UsageError("the " + device + " cannot be emulated");
  for (const std::string& text : lines) context.out << text << '\n';
  const bool saved = SaveRunFiles(context.err, *session, output, image);
  return result == OperationResult::Done && saved ? kExitSuccess : kExitDeviceFailure;
}

}  // namespace

Command EmulateCommand() {
  return {"emulate",
          "DEVICE",
          "play an I2C or Microwire EEPROM on a target's bus until the Stop Button (Ctrl-C), and list the traffic",
          {{"target", "FILE", "the target system's script, played by the bench"},
           {"input", "FILE", "the memory's cells before the run (any image format; default: a new document's one byte)", 'i'},
           {"output", "FILE", "the memory's cells after the run", 'o'},
           {"rate", "HZ", "the target's bit clock on SCL or SK (default 10000)"},
           {"target-log", "FILE", "what the target read, one line per script line"}},
          RunEmulate,
          "tormix-cli emulate 24C02 --target t.txt -o after.bin"};
}

}  // namespace tormix::cli
