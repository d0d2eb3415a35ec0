#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analyser/ItemLog.h"
#include "analyser/Recording.h"
#include "devices/DeviceFrame.h"
#include "devices/e2device.h"
#include "platform/SafeSave.h"

namespace tormix {

// A stretch of events, both ends included.
struct EventRange {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  bool operator==(const EventRange&) const = default;
};

// The monitor panel of an analyser page, without its widgets: the device selector of the
// rows that have a monitor, the list a decode made, `LineEnds` (one entry per decoded line;
// lines added later have none), and the events each line selects. The decode has a log of
// its own, so pages never share one.
class MonitorPanel {
 public:
  MonitorPanel();
  MonitorPanel(const MonitorPanel&) = delete;
  MonitorPanel& operator=(const MonitorPanel&) = delete;

  // The selector, its run button shown; nothing is chosen at first.
  TDeviceFrame DeviceFrame1{"DeviceFrame1"};
  const TE2Info* Chosen() const { return chosen_; }

  // The selector's run button: RunMonitor with the chosen entry (nothing without one).
  void RunMonitor(Recording& recording, const std::optional<EventRange>& selection);
  // Decodes the selection (or the whole recording) with the entry's decoder, replaces the
  // list, and stores the entry's identifier in the recording (setting Modified) when it
  // differs. Nothing without an entry or events.
  void RunMonitor(Recording& recording, const TE2Info* entry, const std::optional<EventRange>& selection);
  // After a load: the selector takes the entry of the recording's stored identifier and
  // the monitor runs once. Where no entry matches, the selection stays and nothing runs
  // (a run would overwrite the identifier and mark the file just opened as modified).
  void AfterLoad(Recording& recording);

  const std::vector<std::string>& Lines() const { return lines_; }
  const std::vector<std::uint32_t>& LineEnds() const { return lineEnds_; }

  // The events a click on line `line` selects: from the end of the line before (the first
  // decoded event for the first line) to the end of its own item, inside the recording;
  // none for a line without a LineEnds entry.
  std::optional<EventRange> LineSelection(std::size_t line, const Recording& recording) const;

  // "Clear List", also for the script host: the lines and LineEnds go.
  void ClearList();
  // The lines with LF ends, as "Save" writes them.
  std::string ListText() const;
  // "Save": the list's text, written whole or not at all.
  FileResult SaveList(const std::string& path) const;
  // A script's line: it selects nothing.
  void AppendLine(std::string line) { lines_.push_back(std::move(line)); }

 private:
  const TE2Info* chosen_ = nullptr;
  ItemLog log_;
  std::vector<std::string> lines_;
  std::vector<std::uint32_t> lineEnds_;
  std::uint32_t rangeFirst_ = 0;
};

}  // namespace tormix
