// decode: a recording through the protocol monitor of a device row, as the analyser
// page's monitor panel lists it. No session starts: nothing of the hardware is needed.
#include <ostream>

#include "analyser/MonitorDecode.h"
#include "analyser/MonitorPanel.h"
#include "cli/Commands.h"
#include "cli/RecordingFiles.h"
#include "cli/VisibleText.h"

namespace tormix::cli {

namespace {

std::optional<std::uint32_t> EventIndex(const CommandLine& line, const std::string& name) {
  const auto text = line.Value(name);
  if (!text) return std::nullopt;
  std::size_t used = 0;
  long long index = -1;
  try {
    index = std::stoll(*text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text->size() || index < 0 || index > 0xFFFFFFFFll) {
    throw UsageError("--" + name + " takes an event index, not \"" + *text + "\"");
  }
  return static_cast<std::uint32_t>(index);
}

const TE2Info& MonitorRow(const CommandLine& line) {
  const auto name = line.Value("device");
  if (!name) throw UsageError("decode needs --device NAME (tormix-cli devices --capability 0 lists them)");
  const auto row = FindRowByName(*name);
  if (!row) throw UsageError("no device is named \"" + VisibleText(*name) + "\"");
  const TE2Info& entry = DeviceInfo(*row);
  if (!entry.HasCapability(kCapMonitor)) {
    throw UsageError(VisibleText(*name) + " has no protocol monitor (tormix-cli devices --capability 0 lists those that have)");
  }
  return entry;
}

int RunDecode(CommandContext& context) {
  const CommandLine& line = context.line;
  const std::string& path = line.Require(0, "the recording file");
  if (line.Positional().size() > 1) throw UsageError("unexpected \"" + line.Positional()[1] + "\" after the file");
  const TE2Info& entry = MonitorRow(line);
  const auto from = EventIndex(line, "from");
  const auto to = EventIndex(line, "to");
  const auto output = line.Value("output");
  VcdImportOptions options = ParseImportOptions(line);
  options.busNames = MonitorBusNames(entry);
  Recording recording = LoadRecordingFile(path, options);

  std::optional<EventRange> selection;
  if (from || to) {
    if (recording.SampleCount() == 0) throw UsageError(VisibleText(path) + " has no events to select");
    const std::uint32_t last = recording.SampleCount() - 1;
    selection = EventRange{from.value_or(0), to.value_or(last)};
    if (selection->first > selection->last || selection->last > last) {
      throw UsageError("--from and --to select events 0 to " + std::to_string(last) + ", first to last");
    }
  }
  MonitorPanel panel;
  panel.RunMonitor(recording, &entry, selection);
  if (line.Flag("events")) {
    std::vector<std::string> annotated;
    for (std::size_t i = 0; i < panel.Lines().size(); ++i) {
      std::string text = panel.Lines()[i];
      if (const auto range = panel.LineSelection(i, recording)) {
        text += '\t' + std::to_string(range->first) + '-' + std::to_string(range->last);
      }
      annotated.push_back(std::move(text));
    }
    panel.ClearList();
    for (std::string& text : annotated) panel.AppendLine(std::move(text));
  }
  if (output) {
    if (const FileResult saved = panel.SaveList(*output); !saved) throw UsageError("cannot write " + VisibleText(saved.problem));
    return kExitSuccess;
  }
  context.out << panel.ListText();
  return kExitSuccess;
}

}  // namespace

Command DecodeCommand() {
  return {"decode", "FILE",
          "list a recording (.ltf, or .vcd from any tool) as the protocol monitor of a device decodes it",
          {{"device", "NAME", "the monitor's device row, by its name (tormix-cli devices --capability 0)"},
           {"from", "N", "decode from event N on (as if events were selected)"},
           {"to", "N", "decode up to event N, that one included"},
           {"events", "", "end each line with a tab and the events a click on it selects (FIRST-LAST)"},
           {"output", "FILE.txt", "write the lines to a file, as the list's Save does", 'o'},
           MapOption(),
           CycleOption()},
          RunDecode, "tormix-cli decode capture.ltf --device \"I2C Protocol\" --events"};
}

}  // namespace tormix::cli
