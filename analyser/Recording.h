#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tormix {

// The recording of one analyser page: a list of events, each the levels the four inputs
// had up to (not including) its end time, and the header that names them. Event i lasts
// from the end of event i-1 (sample clock 0 for the first) to SampleTimes[i]; a value has
// Input1 in bit 7 ... Input4 in bit 4, bits 3..0 clear. A marker is two characters, the
// first in the high byte; 0 is none.
class Recording {
 public:
  static constexpr std::size_t kDescriptionChars = 16;
  static constexpr std::size_t kInputNameChars = 8;
  static constexpr std::size_t kDeviceChars = 16;
  // The header as a file keeps it, bytes the fields do not use included, so a recording
  // that is loaded and saved again keeps every byte it had.
  static constexpr std::size_t kHeaderBlockBytes = 260;
  using HeaderBlock = std::array<std::uint8_t, kHeaderBlockBytes>;

  // A new page's recording: no events, the inputs named "Input1" ... "Input4".
  explicit Recording(std::uint32_t cycleTime = 0);

  std::uint32_t SampleCount() const { return static_cast<std::uint32_t>(values_.size()); }
  const std::vector<std::uint8_t>& SampleValues() const { return values_; }
  const std::vector<std::uint32_t>& SampleTimes() const { return times_; }
  const std::vector<std::uint16_t>& SampleMarkers() const { return markers_; }
  // Replaces the events as a whole; the three arrays must be of one length (markers may be
  // empty: none). Throws std::invalid_argument otherwise.
  void SetEvents(std::vector<std::uint8_t> values, std::vector<std::uint32_t> times, std::vector<std::uint16_t> markers = {});
  void SetMarker(std::uint32_t event, std::uint16_t marker) { markers_.at(event) = marker; }
  void SetValue(std::uint32_t event, std::uint8_t value) { values_.at(event) = value; }

  // Nanoseconds per sample clock, as the recording was made.
  std::uint32_t CycleTime = 0;
  // Sample clock -> nanoseconds, in 64 bits; saturates rather than wraps.
  std::uint64_t TimeOf(std::uint64_t clock) const;
  // The sample clock at which event i began (0 for the first).
  std::uint32_t StartOf(std::uint32_t event) const { return event == 0 ? 0 : times_.at(event - 1); }
  // How many sample clocks event i lasted; 0, never a wrapped count, where a loaded file's
  // times go back.
  std::uint32_t ClocksOf(std::uint32_t event) const;
  // The whole recording: TimeOf the last event's end, 0 without events.
  std::uint64_t Duration() const { return times_.empty() ? 0 : TimeOf(times_.back()); }

  // The header fields, each cut to what its field holds.
  const std::string& Description() const { return description_; }
  const std::string& InputName(std::size_t input) const { return inputNames_.at(input); }
  const std::string& DeviceId() const { return deviceId_; }
  void SetDescription(std::string_view text) { description_ = std::string(text.substr(0, kDescriptionChars)); }
  void SetInputName(std::size_t input, std::string_view name) { inputNames_.at(input) = std::string(name.substr(0, kInputNameChars)); }
  void SetDeviceId(std::string_view id) { deviceId_ = std::string(id.substr(0, kDeviceChars)); }
  // The header's bytes besides its fields, as the last file loaded held them (zero for a
  // new page).
  const HeaderBlock& HeaderBytes() const { return headerBytes_; }
  void SetHeaderBytes(const HeaderBlock& bytes) { headerBytes_ = bytes; }

  // The file the recording was last loaded from or saved to; an "Untitled" name before.
  std::string FileName;

  // Changed since it was loaded or saved. The listener hears every change of the flag.
  bool Modified() const { return modified_; }
  void SetModified(bool modified);
  void SetModifiedListener(std::function<void(bool)> listener) { onModified_ = std::move(listener); }

  // Exchanges what a file holds (events, CycleTime, header), but not the file name, the
  // modified flag or the listener: a load swaps a whole new recording in this way.
  void SwapContents(Recording& other);

 private:
  std::vector<std::uint8_t> values_;
  std::vector<std::uint32_t> times_;
  std::vector<std::uint16_t> markers_;
  std::string description_;
  std::array<std::string, 4> inputNames_;
  std::string deviceId_;
  HeaderBlock headerBytes_{};
  bool modified_ = false;
  std::function<void(bool)> onModified_;
};

}  // namespace tormix
