// read, program, verify, blank and erase: one device operation on the chosen device, with
// the image in a binary, Intel HEX or S-record file, reported with the lines the message
// window shows.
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
#include "devices/programmer.h"
#include "editor/ImageFiles.h"

namespace tormix::cli {

namespace {

std::optional<std::int64_t> ParseHexOption(const CommandLine& line, const std::string& name) {
  const auto text = line.Value(name);
  if (!text) return std::nullopt;
  const auto value = ParseHex(*text);
  if (!value) throw UsageError("--" + name + " takes a hexadecimal address, not \"" + *text + "\"");
  return value;
}

std::optional<std::uint32_t> AddressOption(const CommandLine& line, const std::string& name) {
  const auto value = ParseHexOption(line, name);
  if (!value) return std::nullopt;
  return static_cast<std::uint32_t>(*value);  // at most eight hexadecimal digits
}

// Puts the options' range on the module, with the rules of its range fields.
void ApplyRange(const CommandLine& line, TFamilyFrame& module, const TE2Info& info) {
  switch (module.SetRange(AddressOption(line, "start"), AddressOption(line, "end"))) {
    case RangeError::None: return;
    case RangeError::EndOutsideDevice:
      throw UsageError("--end lies outside the " + std::string(info.Name) + " (0 - " +
                       FormatHex(module.RangeSize() - 1) + ")");
    case RangeError::StartAboveEnd: throw UsageError("--start lies above the end of the range");
  }
}

int RunDevice(CommandContext& context, DeviceOperation operation) {
  const CommandLine& line = context.line;
  const std::string& device = line.Require(0, "the device name (see tormix-cli devices)");
  const std::optional<DeviceRow> found = FindRowByName(device);
  if (!found) throw UsageError("unknown device \"" + device + "\" (see tormix-cli devices)");
  const DeviceRow row = *found;
  const TE2Info& info = DeviceInfo(row);
  if (!info.Categories.Has(kCatAllDevices)) throw UsageError("\"" + device + "\" is no device");
  if (line.Positional().size() > 1) throw UsageError("unexpected \"" + line.Positional()[1] + "\" after the device name");
  CheckRunFiles(line);

  std::optional<std::string> output;
  HexDocument image;
  if (operation == DeviceOperation::Read) {
    output = line.Value("output");
    if (!output) throw UsageError("read needs -o FILE (--output FILE)");
    if (const FileResult fits = CheckImageFits(*output, info.Size); !fits) {
      throw UsageError("cannot save -o to " + fits.problem);
    }
  }
  if (operation == DeviceOperation::Program || operation == DeviceOperation::Verify) {
    const auto path = line.Value("input");
    if (!path) throw UsageError("this command needs -i FILE (--input FILE)");
    LoadImageArgument(context.err, *path, static_cast<std::int64_t>(LargestDeviceSize()), image);
    if (image.DataSize() != info.Size) {
      context.err << "note: " << VisibleText(*path) << " holds " << image.DataSize() << " bytes, the " << device << " "
                  << info.Size << "; the image is cut or filled with 00 to the device\n";
    }
  }

  CliSession cli(context, "auto");
  Session* session = cli.Get();
  if (!session) return kExitUsage;
  // For this run only: the setting in the store stays as it is.
  if (line.Flag("serial-programmer")) session->portSettings.TormixSerialProgrammer = true;
  if (NeedsCalibration(session->portSettings)) ShowWarning(session->Ui(), kCalibrationWarningText);
  BreakOnInterrupt interrupt(session->BreakFlag);
  context.operationBegun = true;
  TProgrammerFrame programmer(*session);
  programmer.SetHexEdit(&image);
  programmer.Dispatch(row);
  TFamilyFrame* module = programmer.ModuleFor(info.FamilyCode());
  if (!module) throw UsageError("the " + device + " belongs to a family this program cannot drive yet");
  if (!module->Supports(operation)) {
    throw UsageError("the " + device + " has no " + (operation == DeviceOperation::Erase ? "Erase All" : "such operation"));
  }
  ApplyRange(line, *module, info);

  const bool done = module->Perform(operation) == OperationResult::Done;
  const bool saved = SaveRunFiles(context.err, *session, done ? output : std::nullopt, image);
  return done && saved ? kExitSuccess : kExitDeviceFailure;
}

std::vector<OptionSpec> DeviceOptions(std::vector<OptionSpec> own) {
  own.push_back({"start", "HEX", "first address of the range (default 0)"});
  own.push_back({"end", "HEX", "last address of the range (default: the device's last)"});
  own.push_back({"chip", "NAME", "the bench's socket: auto (the device's own part, the default), none, or a part"});
  own.push_back({"chip-image", "FILE", "the socket chip's memory as raw bytes, kept between runs"});
  own.push_back({"serial-programmer", "", "drive the device through the Tormix Serial Programmer on the COM port, for this run"});
  return own;
}

Command DeviceCommand(std::string name, std::string summary, std::vector<OptionSpec> own, DeviceOperation operation,
                      std::string example) {
  return {std::move(name), "DEVICE", std::move(summary), DeviceOptions(std::move(own)),
          [operation](CommandContext& context) { return RunDevice(context, operation); }, std::move(example)};
}

}  // namespace

Command ReadCommand() {
  return DeviceCommand("read", "read the device into an image file (binary, .hex, .s19/.s28/.s37/.mot)",
                       {{"output", "FILE", "where the image goes", 'o'}}, DeviceOperation::Read,
                       "tormix-cli read 24C02 -o image.hex");
}
Command ProgramCommand() {
  return DeviceCommand("program", "program the device from an image file", {{"input", "FILE", "the image", 'i'}},
                       DeviceOperation::Program, "tormix-cli program 24C02 -i image.hex --chip-image chip.bin");
}
Command VerifyCommand() {
  return DeviceCommand("verify", "compare the device with an image file", {{"input", "FILE", "the image", 'i'}},
                       DeviceOperation::Verify, "tormix-cli verify 24C02 -i image.hex --chip-image chip.bin");
}
Command BlankCommand() {
  return DeviceCommand("blank", "check that the device is erased", {}, DeviceOperation::BlankCheck,
                       "tormix-cli blank 24C02 --chip-image chip.bin");
}
Command EraseCommand() {
  return DeviceCommand("erase", "erase the whole device", {}, DeviceOperation::Erase,
                       "tormix-cli erase 93C66 --chip-image chip.bin");
}

}  // namespace tormix::cli
