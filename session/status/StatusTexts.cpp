#include "session/status/StatusTexts.h"

#include <array>

#include "session/Format.h"

namespace tormix {

namespace {

struct OperationTexts {
  std::string_view status;
  std::string_view prefix;
};

// Indexed by the operation code.
constexpr std::array<OperationTexts, 15> kOperations{{
    {" Blank Checking...", "Blank Checking: "},
    {" Reading...", "Reading: "},
    {" Programming...", "Programming: "},
    {" Verifying...", "Verifying: "},
    {" Erasing...", "Erasing: "},
    {" Read Status Register...", ""},
    {" Save Status Register...", ""},
    {" Connecting...", "Connecting: "},
    {" Emulating...", ""},
    {" Setting up Baud Rate...", "Setting up baud rate: "},
    {" Read Protect Register...", ""},
    {" Write Protect Register...", ""},
    {" Clear Protect Register...", ""},
    {" Disable BDM Lockout...", " Disable BDM Lockout..."},
    {" Enable BDM Lockout...", " Enable BDM Lockout..."},
}};

const OperationTexts& TextsOf(OperationCode code) {
  static constexpr OperationTexts kUnknown{};
  const auto index = static_cast<std::size_t>(code);
  return index < kOperations.size() ? kOperations[index] : kUnknown;
}

std::string ErrorCountText(std::uint32_t errorCount) { return " " + std::to_string(errorCount); }

}  // namespace

std::string_view StatusText(OperationCode code) { return TextsOf(code).status; }

std::string_view MessagePrefix(OperationCode code) { return TextsOf(code).prefix; }

std::string RangeText(std::uint32_t first, std::uint32_t last) {
  return FormatHex(first) + " - " + FormatHex(last);
}

std::string ResultText(OperationCode code, bool success, bool cancelled, std::uint32_t errorCount) {
  if (cancelled) return " User Break";
  if (errorCount > 0) return ErrorCountText(errorCount) + " Errors Found";
  if (success) return " Success";
  if (code == OperationCode::SettingUpBaudRate) return " No Echo Byte";
  return " Errors Found";
}

ResultLine FormatResultLine(OperationCode code, std::string_view deviceName, std::uint32_t errorCount,
                            std::uint32_t last, std::uint32_t first, bool cancelled, bool success) {
  const std::string prefix(MessagePrefix(code));
  const std::string device = "  Device: " + std::string(deviceName);
  const std::string rangePart = device + " Range: " + FormatHex(first) + " - " + FormatHex(last, 2);
  if (errorCount > 0) return {prefix + ErrorCountText(errorCount) + " Errors Found" + rangePart, true};
  if (cancelled) return {prefix + "User Break" + rangePart, false};
  if (success) return {prefix + "Success" + rangePart, false};
  if (code == OperationCode::SettingUpBaudRate) return {prefix + "Error No Echo Byte" + device, true};
  return {prefix + "Errors Found" + rangePart, true};
}

std::string VerifyErrorLine(std::uint32_t offset, std::uint32_t imageValue, std::uint32_t deviceValue) {
  return "Verify Error [" + FormatHex(offset) + "] = " + FormatHex(imageValue, 2) + " Read " +
         FormatHex(deviceValue, 2);
}

std::string ProgrammingErrorLine(std::string_view deviceName, std::uint32_t address, std::string_view text) {
  return "Programming: Error Device:" + std::string(deviceName) + " Address:" + FormatHex(address, 2) + "h " +
         std::string(text);
}

}  // namespace tormix
