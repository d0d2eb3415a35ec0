/*
 * Checks and replaces a recording's events and works out their times and lengths. SetEvents tests
 * every length before it moves anything, so a throw leaves the old events in place.
 */
#include "analyser/Recording.h"

#include <limits>
#include <stdexcept>

namespace tormix {

Recording::Recording(std::uint32_t cycleTime) : CycleTime(cycleTime), inputNames_{"Input1", "Input2", "Input3", "Input4"} {}

void Recording::SetEvents(std::vector<std::uint8_t> values, std::vector<std::uint32_t> times,
                          std::vector<std::uint16_t> markers) {
  if (times.size() != values.size() || (!markers.empty() && markers.size() != values.size())) {
    throw std::invalid_argument("a recording's values, times and markers are one per event");
  }
  // SampleCount() narrows the size to 32 bits, so a longer list would report too few events.
  if (values.size() > std::numeric_limits<std::uint32_t>::max()) throw std::invalid_argument("too many events");
  if (markers.empty()) markers.assign(values.size(), 0);
  values_ = std::move(values);
  times_ = std::move(times);
  markers_ = std::move(markers);
}

std::uint64_t Recording::TimeOf(std::uint64_t clock) const {
  // Dividing the maximum finds an overflow before the product is made; the zero test must come
  // first to avoid dividing by 0.
  if (CycleTime != 0 && clock > std::numeric_limits<std::uint64_t>::max() / CycleTime) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return clock * CycleTime;
}

std::uint32_t Recording::ClocksOf(std::uint32_t event) const {
  const std::uint32_t end = times_.at(event);
  const std::uint32_t start = StartOf(event);
  // With end times 100 then 40, the second event lasts 0 clocks.
  return end > start ? end - start : 0;
}

void Recording::SetModified(bool modified) {
  // The flag is stored first, so a listener that calls Modified() gets the new value.
  modified_ = modified;
  if (onModified_) onModified_(modified);
}

void Recording::SwapContents(Recording& other) {
  values_.swap(other.values_);
  times_.swap(other.times_);
  markers_.swap(other.markers_);
  std::swap(CycleTime, other.CycleTime);
  description_.swap(other.description_);
  inputNames_.swap(other.inputNames_);
  deviceId_.swap(other.deviceId_);
  headerBytes_.swap(other.headerBytes_);
}

}  // namespace tormix
