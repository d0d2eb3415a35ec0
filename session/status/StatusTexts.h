#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tormix {

// What an operation tells the status and message windows it is doing. The numbers are the
// codes the device modules pass; each chooses a status text and a message prefix.
enum class OperationCode : std::uint8_t {
  BlankChecking = 0,
  Reading = 1,
  Programming = 2,
  Verifying = 3,
  Erasing = 4,
  ReadStatusRegister = 5,
  SaveStatusRegister = 6,
  Connecting = 7,
  Emulating = 8,
  SettingUpBaudRate = 9,
  ReadProtectRegister = 10,
  WriteProtectRegister = 11,
  ClearProtectRegister = 12,
  DisableBdmLockout = 13,
  EnableBdmLockout = 14,
};

// The status window's text while the operation runs (" Reading...").
std::string_view StatusText(OperationCode code);
// The start of the operation's result line in the message window ("Reading: "), empty for
// the operations that have none.
std::string_view MessagePrefix(OperationCode code);

// The range label: "%x - %x" of first and last.
std::string RangeText(std::uint32_t first, std::uint32_t last);

// What the status window appends to the operation's text when it ends. A break wins, then
// any error count, so that an operation that found errors never reports " Success" even
// when its last transfer went through.
std::string ResultText(OperationCode code, bool success, bool cancelled, std::uint32_t errorCount);

// The message window's result line, and whether it brings the window up (failures do).
struct ResultLine {
  std::string text;
  bool showWindow = false;
};
ResultLine FormatResultLine(OperationCode code, std::string_view deviceName, std::uint32_t errorCount,
                            std::uint32_t last, std::uint32_t first, bool cancelled, bool success);

// "Verify Error [%x] = %2.2x Read %2.2x": the offset, the image's value, the value read.
std::string VerifyErrorLine(std::uint32_t offset, std::uint32_t imageValue, std::uint32_t deviceValue);
// "Programming: Error Device:<name> Address:<hex>h <text>".
std::string ProgrammingErrorLine(std::string_view deviceName, std::uint32_t address, std::string_view text);

}  // namespace tormix
