#include "devices/e2device.h"

#include <stdexcept>
#include <string>

namespace tormix {

std::vector<int> ElementSet::Elements() const {
  std::vector<int> elements;
  for (int element = 0; element < kElements; ++element) {
    if (Has(element)) elements.push_back(element);
  }
  return elements;
}

std::array<std::uint8_t, 5> ElementSet::Bytes() const {
  std::array<std::uint8_t, 5> bytes{};
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    bytes[index] = static_cast<std::uint8_t>(bits_ >> (8 * index));
  }
  return bytes;
}

const TE2Info& DeviceInfo(int row) {
  if (row < 0 || row >= kDeviceRowCount) throw std::out_of_range("device row " + std::to_string(row) + " is not in the table");
  return DeviceTable()[row];
}

const DeviceFamily* FindFamily(std::string_view code) {
  const std::string_view family = code.substr(0, 4);
  for (const DeviceFamily& candidate : DeviceFamilies()) {
    if (candidate.Code == family) return &candidate;
  }
  return nullptr;
}

std::optional<DeviceRow> FindRowByName(std::string_view name) {
  const auto& table = DeviceTable();
  for (int row = 0; row < kDeviceRowCount; ++row) {
    if (table[row].Name == name) return static_cast<DeviceRow>(row);
  }
  return std::nullopt;
}

int FindRowByCode(std::string_view code) {
  const auto& table = DeviceTable();
  for (int row = 0; row < kDeviceRowCount; ++row) {
    if (table[row].Code == code) return row;
  }
  return -1;
}

std::string_view NameOfCode(std::string_view code) {
  const int row = FindRowByCode(code);
  return row < 0 ? std::string_view("Undefined") : DeviceTable()[row].Name;
}

std::vector<DeviceRow> RowsWithCapabilities(ElementSet elements) {
  std::vector<DeviceRow> rows;
  const auto& table = DeviceTable();
  for (int row = 0; row < kDeviceRowCount; ++row) {
    if (table[row].Capabilities.ContainsAll(elements)) rows.push_back(static_cast<DeviceRow>(row));
  }
  return rows;
}

std::vector<DeviceRow> RowsInGroup(DeviceRow groupRow) {
  std::vector<DeviceRow> rows;
  const ElementSet selects = DeviceInfo(groupRow).GroupSelect;
  // Every row would contain an empty set: a row that is no group lists nothing.
  if (selects.Empty()) return rows;
  const auto& table = DeviceTable();
  for (int row = 0; row < kDeviceRowCount; ++row) {
    if (table[row].Categories.ContainsAll(selects)) rows.push_back(static_cast<DeviceRow>(row));
  }
  return rows;
}

}  // namespace tormix
