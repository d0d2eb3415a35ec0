/*
 * Ties the device selector to the decoders and keeps the resulting list. The selector's callback
 * sets chosen_, RunMonitor decodes with it and stores lines, line ends and the first event, and
 * LineSelection turns a line back into events from these.
 */
#include "analyser/MonitorPanel.h"

#include <algorithm>

#include "analyser/MonitorDecode.h"

namespace tormix {

MonitorPanel::MonitorPanel() {
  // The callback holds this panel's address, so the panel must stay in place as long as the
  // selector can call it.
  DeviceFrame1.OnChangeDevice = [this](TDeviceFrame&, DeviceRow row) { chosen_ = &DeviceInfo(row); };
  DeviceFrame1.FillWithCapabilities({kCapMonitor});
  DeviceFrame1.Panel.SetVisible("RunButton", true);
}

void MonitorPanel::RunMonitor(Recording& recording, const std::optional<EventRange>& selection) {
  RunMonitor(recording, chosen_, selection);
}

void MonitorPanel::AfterLoad(Recording& recording) {
  const int row = FindRowByCode(recording.DeviceId());
  if (row < 0) return;
  const TE2Info& entry = DeviceInfo(static_cast<DeviceRow>(row));
  if (!entry.HasCapability(kCapMonitor)) return;
  // Has to come before the run, which goes by chosen_ and not by `entry`.
  if (!DeviceFrame1.SelectByName(entry.Name)) return;
  RunMonitor(recording, std::nullopt);
}

void MonitorPanel::RunMonitor(Recording& recording, const TE2Info* entry, const std::optional<EventRange>& selection) {
  if (entry == nullptr || recording.SampleCount() == 0) return;
  const EventRange range = selection.value_or(EventRange{0, recording.SampleCount() - 1});
  MonitorList list = DecodeMonitor(recording, range.first, range.last, *entry, log_);
  lines_ = std::move(list.Lines);
  lineEnds_ = std::move(list.LineEnds);
  rangeFirst_ = range.first;
  // Cut to the field's length before comparing; a longer code would otherwise differ from the
  // stored one on every run and mark the recording modified each time.
  const std::string_view id = entry->Code.substr(0, Recording::kDeviceChars);
  if (recording.DeviceId() != id) {
    recording.SetDeviceId(id);
    recording.SetModified(true);
  }
}

std::optional<EventRange> MonitorPanel::LineSelection(std::size_t line, const Recording& recording) const {
  if (line >= lineEnds_.size() || recording.SampleCount() == 0) return std::nullopt;
  const std::uint32_t lastEvent = recording.SampleCount() - 1;
  // The recording may have become shorter since the decode, so the stored end is cut to its last
  // event.
  const std::uint32_t last = std::min(lineEnds_[line], lastEvent);
  const std::uint32_t first = line == 0 ? rangeFirst_ : lineEnds_[line - 1] + 1;
  // With line ends 10 and 25, the second line selects 11 to 25. If both ended at 25, the start
  // would be 26, and the minimum makes it the single event 25.
  return EventRange{std::min(first, last), last};
}

std::string MonitorPanel::ListText() const {
  std::size_t size = 0;
  for (const std::string& line : lines_) size += line.size() + 1;
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines_) {
    text += line;
    text += '\n';
  }
  return text;
}

FileResult MonitorPanel::SaveList(const std::string& path) const {
  const std::string text = ListText();
  // The span only points into `text`, which therefore has to live until SaveFile returns.
  return SaveFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void MonitorPanel::ClearList() {
  lines_.clear();
  lineEnds_.clear();
}

}  // namespace tormix
