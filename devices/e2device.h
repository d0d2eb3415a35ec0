#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tormix {

// A device row: the index of a row of the device table, 0 .. kDeviceRowCount - 1.
using DeviceRow = std::uint16_t;
inline constexpr int kDeviceRowCount = 347;

// A set of the elements 0..39, kept as the five bytes of the table's record (element n is
// bit n % 8 of byte n / 8).
class ElementSet {
 public:
  static constexpr int kElements = 40;

  constexpr ElementSet() = default;
  // Elements as numbers or as a family's capability enumerators.
  template <typename... Elements>
    requires(sizeof...(Elements) > 0 && ((std::is_integral_v<Elements> || std::is_enum_v<Elements>) && ...))
  constexpr ElementSet(Elements... elements) {
    ((bits_ |= Bit(static_cast<int>(elements))), ...);
  }

  constexpr bool Has(int element) const { return element >= 0 && element < kElements && (bits_ & Bit(element)) != 0; }
  constexpr bool ContainsAll(ElementSet other) const { return (bits_ & other.bits_) == other.bits_; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr ElementSet operator|(ElementSet other) const { return FromBits(bits_ | other.bits_); }
  constexpr bool operator==(const ElementSet&) const = default;
  std::vector<int> Elements() const;
  std::array<std::uint8_t, 5> Bytes() const;

 private:
  // An element outside 0..39 makes a table entry fail to compile.
  static constexpr std::uint64_t Bit(int element) {
    if (element < 0 || element >= kElements) throw std::out_of_range("set element outside 0..39");
    return std::uint64_t{1} << element;
  }
  static constexpr ElementSet FromBits(std::uint64_t bits) {
    ElementSet set;
    set.bits_ = bits;
    return set;
  }
  std::uint64_t bits_ = 0;
};

// Elements of Capabilities that the common code reads. Every other element means what its
// family says: each family's capability enumeration lives in its folder (E2Cap, PicCap ...),
// and the same number means different things in different families.
inline constexpr int kCapMonitor = 0;   // listed in the analyser's protocol-monitor selector
inline constexpr int kCapEmulator = 4;  // listed on the programmer's "Emulator" page
inline constexpr int kCapGroup = 9;     // group row: listed in the top-level selector

// Categories (the elements of GroupSelect and Categories).
inline constexpr int kCatI2c = 10;
inline constexpr int kCatMicrowire = 11;
inline constexpr int kCatSpi = 12;
inline constexpr int kCatMotorola = 13;
inline constexpr int kCatPic = 14;
inline constexpr int kCatMiscEeprom = 15;
inline constexpr int kCatHcs = 16;
inline constexpr int kCatAllDevices = 17;
inline constexpr int kCatFlash29 = 19;
inline constexpr int kCatEeprom28 = 20;
inline constexpr int kCatEprom27 = 21;
inline constexpr int kCatBackRow = 22;
inline constexpr int kCatAtmel = 24;

// One row of the device table. The seventeen family parameters are numbered 1..17 in the
// accessors' comments, as the families name them ("the third family parameter").
struct TE2Info {
  std::string_view Code;  // at most 11 characters; the first four are the family code
  std::string_view Name;  // unique: the key of the selectors
  std::int32_t BitCount = 0;
  std::int32_t Size = 0;
  std::int32_t WordBits = 0;
  std::string_view Description;
  ElementSet Capabilities;
  ElementSet GroupSelect;
  ElementSet Categories;
  std::int32_t WriteWait = 0;   // microseconds
  std::int32_t ClockDelay = 0;  // microseconds
  std::array<std::uint32_t, 17> Parameters{};

  std::string_view FamilyCode() const { return Code.substr(0, 4); }
  bool HasCapability(int element) const { return Capabilities.Has(element); }
  // A family's capability, by its enumeration (row.Has(PicCap::ChipErase)).
  template <typename Cap>
    requires std::is_enum_v<Cap>
  constexpr bool Has(Cap cap) const {
    return Capabilities.Has(static_cast<int>(cap));
  }
  // Family parameter 1..17.
  constexpr std::uint32_t Parameter(int number) const { return Parameters.at(static_cast<std::size_t>(number - 1)); }
};

// A family code and the module that serves its rows.
struct DeviceFamily {
  std::string_view Code;
  std::string_view ModuleClass;
  // The categories a member row carries one of, besides 17; empty for the rows that are
  // no device.
  ElementSet Categories;
};

// The whole table, rows 0..346 in order.
const std::array<TE2Info, kDeviceRowCount>& DeviceTable();
// Throws std::out_of_range for a row outside the table (such as a row number that came from outside).
const TE2Info& DeviceInfo(int row);
// Every family code with its module, in the programmer's dispatch order.
const std::vector<DeviceFamily>& DeviceFamilies();
// The family of a code's first four characters, or null.
const DeviceFamily* FindFamily(std::string_view code);

// Look-ups: linear scans, first match wins.
std::optional<DeviceRow> FindRowByName(std::string_view name);
int FindRowByCode(std::string_view code);  // -1 when none
std::string_view NameOfCode(std::string_view code);  // "Undefined" when none
// Rows whose Capabilities contain every element of the set, in table order.
std::vector<DeviceRow> RowsWithCapabilities(ElementSet elements);
// Rows whose Categories contain every element of the group row's GroupSelect, in table
// order; none for a row that is no group (its GroupSelect is empty).
std::vector<DeviceRow> RowsInGroup(DeviceRow groupRow);

}  // namespace tormix
