/*
 * Lists rows of the device table for the devices command. The handler gathers rows first, from the
 * named group or from a query that asks for no capability, then drops those without the element
 * given by --capability, and prints what is left. The helpers above it turn option texts into a
 * row or an element and throw UsageError on a bad one, so a refused call has printed no rows.
 */
#include <cstdio>
#include <ostream>
#include <string>

#include "cli/Commands.h"
#include "devices/e2device.h"

namespace tormix::cli {
namespace {

// The group row named by --group; a device's name or an unknown name is a usage error.
DeviceRow GroupNamed(const std::string& name) {
  const std::optional<DeviceRow> row = FindRowByName(name);
  if (!row) throw UsageError("no group named \"" + name + "\"");
  if (!DeviceInfo(*row).HasCapability(kCapGroup)) throw UsageError("\"" + name + "\" is a device, not a group");
  return *row;
}

// Only a text that stoi reads to its last character passes: "4x" stops with used at 1 of 2
// characters and is refused.
int CapabilityElement(const std::string& text) {
  std::size_t used = 0;
  int element = -1;
  try {
    element = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // An empty text makes stoi throw, which leaves used at 0, equal to the text's size; the element
  // still being -1 is what refuses it.
  if (used != text.size() || element < 0 || element >= ElementSet::kElements) {
    throw UsageError("--capability takes an element from 0 to 39, not \"" + text + "\"");
  }
  return element;
}

void PrintRow(std::ostream& out, DeviceRow row) {
  const TE2Info& info = DeviceInfo(row);
  char line[160];
  // Code and Name are passed with their lengths, so the format does not depend on a terminating
  // zero.
  std::snprintf(line, sizeof line, "%3u  %-11.*s  %-24.*s  %7d  %2d  ", static_cast<unsigned>(row),
                static_cast<int>(info.Code.size()), info.Code.data(), static_cast<int>(info.Name.size()),
                info.Name.data(), info.Size, info.WordBits);
  std::string text = line + std::string(info.Description);
  // An empty description would leave the two spaces that end the format, so they are cut here.
  text.erase(text.find_last_not_of(' ') + 1);
  out << text << '\n';
}

}  // namespace

Command DevicesCommand() {
  return {"devices",
          "",
          "list the device table: row, code, name, size, word bits, description",
          {{"group", "NAME", "only the members of a group (\"EEPROM I2C\", \"Motorola MCU\" ...)"},
           {"capability", "N", "only the rows whose capabilities hold element N (0..39)"},
           {"names", "", "only the rows' names, one a line"}},
          [](CommandContext& context) {
            std::vector<DeviceRow> rows;
            if (const auto group = context.line.Value("group")) {
              rows = RowsInGroup(GroupNamed(*group));
            } else {
              rows = RowsWithCapabilities({});
            }
            if (const auto capability = context.line.Value("capability")) {
              const int element = CapabilityElement(*capability);
              // Runs on the rows already chosen, so --group and --capability together list only
              // rows that meet both.
              std::erase_if(rows, [element](DeviceRow row) { return !DeviceInfo(row).HasCapability(element); });
            }
            const bool namesOnly = context.line.Flag("names");
            for (const DeviceRow row : rows) {
              if (namesOnly) {
                context.out << DeviceInfo(row).Name << '\n';
              } else {
                PrintRow(context.out, row);
              }
            }
            return kExitSuccess;
          },
          "tormix-cli devices --group \"EEPROM I2C\""};
}

}  // namespace tormix::cli
