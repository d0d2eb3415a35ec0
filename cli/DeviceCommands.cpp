// read, program, verify, blank and erase: one device operation on the chosen device, with
// the image in a binary file, reported with the lines the message window shows.
#include <optional>
#include <ostream>

#include "session/Format.h"
#include "cli/BreakOnInterrupt.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/ImageFiles.h"
#include "cli/RunFiles.h"
#include "cli/VisibleText.h"
#include "ports/CalibrationWarning.h"
#include "devices/eeprom/e2Base.h"
#include "devices/programmer.h"

namespace tormix::cli {

namespace {

enum class Operation { Read, Program, Verify, Blank, Erase };

std::optional<std::int64_t> ParseHexOption(const CommandLine& line, const std::string& name) {
  const auto text = line.Value(name);
  if (!text) return std::nullopt;
  const auto value = ParseHex(*text);
  if (!value) throw UsageError("--" + name + " takes a hexadecimal address, not \"" + *text + "\"");
  return value;
}

// Puts the options' range on the module, with the rules of its range fields.
void ApplyRange(const CommandLine& line, TE2BaseFrame& module, const TE2Info& info) {
  const std::string device(info.Name);
  const std::string whole = "0 - " + FormatHex(static_cast<std::uint32_t>(info.Size - 1));
  if (auto end = ParseHexOption(line, "end")) {
    if (*end >= info.Size) throw UsageError("--end lies outside the " + device + " (" + whole + ")");
    module.EndAddress = static_cast<std::int32_t>(*end);
  }
  if (auto start = ParseHexOption(line, "start")) {
    if (*start > module.EndAddress) throw UsageError("--start lies above the end of the range");
    module.StartAddress = static_cast<std::int32_t>(*start);
  }
}

int RunDevice(CommandContext& context, Operation operation) {
  const CommandLine& line = context.line;
  const std::string& device = line.Require(0, "the device name (see tormix-cli devices)");
  const int found = FindRowByName(device);
  if (found < 0) throw UsageError("unknown device \"" + device + "\" (see tormix-cli devices)");
  const auto row = static_cast<DeviceRow>(found);
  const TE2Info& info = DeviceInfo(row);
  if (!info.Categories.Has(kCatAllDevices)) throw UsageError("\"" + device + "\" is no device");
  if (line.Positional().size() > 1) throw UsageError("unexpected \"" + line.Positional()[1] + "\" after the device name");
  CheckRunFiles(line);

  std::optional<std::string> output;
  std::vector<std::uint8_t> input;
  if (operation == Operation::Read) {
    output = line.Value("output");
    if (!output) throw UsageError("read needs -o FILE (--output FILE)");
  }
  if (operation == Operation::Program || operation == Operation::Verify) {
    const auto path = line.Value("input");
    if (!path) throw UsageError("this command needs -i FILE (--input FILE)");
    input = ReadImageFile(*path, LargestDeviceSize());
    if (input.size() != static_cast<std::size_t>(info.Size)) {
      context.err << "note: " << VisibleText(*path) << " holds " << input.size() << " bytes, the " << device << " " << info.Size
                  << "; the image is cut or filled with 00 to the device\n";
    }
  }

  CliSession cli(context, "auto");
  Session* session = cli.Get();
  if (!session) return kExitUsage;
  if (NeedsCalibration(session->portSettings)) ShowWarning(session->Ui(), kCalibrationWarningText);
  BreakOnInterrupt interrupt(session->BreakFlag);
  HexDocument image;
  if (!input.empty()) {
    // ReadImageFile keeps the length within the table's largest device, so it fits.
    image.NewImage(*line.Value("input"), static_cast<std::int32_t>(input.size()) - 1);
    std::copy(input.begin(), input.end(), image.Data());
  }
  context.operationBegun = true;
  TProgrammerFrame programmer(*session);
  programmer.SetHexEdit(&image);
  programmer.Dispatch(row);
  auto* module = dynamic_cast<TE2BaseFrame*>(programmer.ModuleFor(info.FamilyCode()));
  if (!module) throw UsageError("the " + device + " belongs to a family this program cannot drive yet");
  if (operation == Operation::Erase && !info.HasCapability(kCapEraseAll)) {
    throw UsageError("the " + device + " has no Erase All");
  }
  ApplyRange(line, *module, info);

  bool done = false;
  switch (operation) {
    case Operation::Read: done = module->ReadDevice(); break;
    case Operation::Program: done = module->ProgramDevice(); break;
    case Operation::Verify: done = module->VerifyDevice(); break;
    case Operation::Blank: done = module->BlankCheck(); break;
    case Operation::Erase: done = module->EraseDevice(); break;
  }
  const bool saved = SaveRunFiles(context.err, *session, done ? output : std::nullopt, image);
  return done && saved ? kExitSuccess : kExitDeviceFailure;
}

std::vector<OptionSpec> DeviceOptions(std::vector<OptionSpec> own) {
  own.push_back({"start", "HEX", "first address of the range (default 0)"});
  own.push_back({"end", "HEX", "last address of the range (default: the device's last)"});
  own.push_back({"chip", "NAME", "the bench's socket: auto (the device's own part, the default), none, or a part"});
  own.push_back({"chip-image", "FILE", "the socket chip's memory as raw bytes, kept between runs"});
  return own;
}

Command DeviceCommand(std::string name, std::string summary, std::vector<OptionSpec> own, Operation operation) {
  return {std::move(name), "DEVICE", std::move(summary), DeviceOptions(std::move(own)),
          [operation](CommandContext& context) { return RunDevice(context, operation); }};
}

}  // namespace

Command ReadCommand() {
  return DeviceCommand("read", "read the device into a binary file", {{"output", "FILE", "where the image goes", 'o'}},
                       Operation::Read);
}
Command ProgramCommand() {
  return DeviceCommand("program", "program the device from a binary file", {{"input", "FILE", "the image", 'i'}},
                       Operation::Program);
}
Command VerifyCommand() {
  return DeviceCommand("verify", "compare the device with a binary file", {{"input", "FILE", "the image", 'i'}},
                       Operation::Verify);
}
Command BlankCommand() { return DeviceCommand("blank", "check that the device is erased", {}, Operation::Blank); }
Command EraseCommand() { return DeviceCommand("erase", "erase the whole device", {}, Operation::Erase); }

}  // namespace tormix::cli
