#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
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
  constexpr ElementSet(std::initializer_list<int> elements) {
    for (const int element : elements) bits_ |= Bit(element);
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

// Elements of Capabilities that the common code reads. Every other element means what
// its family says (the constants below each family's accessors).
inline constexpr int kCapMonitor = 0;   // listed in the analyser's protocol-monitor selector
inline constexpr int kCapEraseAll = 3;  // serial EEPROMs: "Erase All"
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

// Microcontroller families: the data EEPROM, flash and protection elements.
inline constexpr int kCapHasEeprom = 6;           // Motorola, Atmel, PIC (flag 0x40)
inline constexpr int kCapCalibration = 7;         // Atmel calibration byte, PIC calibration word (flag 0x80)
inline constexpr int kCapSecurityTicked = 8;      // HC908: "Security Bytes" ticked by default
inline constexpr int kCapFlashProgrammable = 23;  // HC908: flash programmable
inline constexpr int kCapBdmLockout = 33;         // HC12: the BDM lockout buttons
inline constexpr int kCapInitee = 34;             // HC12: EEPROM mapped by INITEE
inline constexpr int kCapSecondEeprom = 35;       // HC908: EEPROM 2 registers at 0xFF7x; HC05P3: the -1E25B images
inline constexpr int kCapEeprom1Divider = 36;     // HC908: EEPROM 1 divider must be set
inline constexpr int kCapEeprom2Divider = 37;     // HC908: EEPROM 2 divider must be set
// Atmel.
inline constexpr int kCapAt89 = 25;          // 8051 type: reversed reset, shadow 0x18
inline constexpr int kCapLockLb3 = 26;       // lock dialog: third box "LB3", last three disabled
inline constexpr int kCapLockTwoBits = 27;   // lock dialog: boxes three to six disabled
inline constexpr int kCapLockBootBits = 28;  // lock dialog: third box "BLB01", all six enabled
inline constexpr int kCapLockNoRead = 29;    // lock dialog: "Read" disabled
inline constexpr int kCapFuseBits = 30;      // "Fuse Bits" shown
inline constexpr int kCapPageWrite = 31;     // program memory written page by page
// PIC (the record's flag bytes are the first three bytes of Capabilities).
inline constexpr int kCapPicEndProgramming = 3;     // flag 0x08: End Programming, bulk erase
inline constexpr int kCapPicDisableSequence = 8;    // second flag byte 0x01: "Disable Protection"
inline constexpr int kCapPicChipErase = 16;         // third flag byte 0x01: "Chip Erase"
// Parallel memories.
inline constexpr int kCapFlashChipErase = 3;   // "Chip Erase" enabled
inline constexpr int kCapFlashProgram = 5;     // "Program" enabled
inline constexpr int kCapFlashProtection = 8;  // " Software Protection " shown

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
  // Family parameter 1..17.
  std::uint32_t Parameter(int number) const { return Parameters.at(static_cast<std::size_t>(number - 1)); }

  // Shared by the microcontroller families.
  std::uint32_t EEPROMStart() const { return Parameter(3); }
  std::uint32_t MemorySize() const { return Parameter(4); }
  std::uint32_t PageWords() const { return Parameter(11); }
  std::uint32_t CrystalKHz() const { return Parameter(12); }
  std::uint32_t DividerFlag() const { return Parameter(16); }
  // The I2C families: the third byte of parameter 15.
  std::uint8_t Pin7Open() const { return static_cast<std::uint8_t>((Parameter(15) >> 16) & 0xFF); }

  // Parallel memories ("fl32"); the write cycle time is WriteWait.
  std::uint32_t FlashPageSize() const { return Parameter(1); }
  std::uint32_t FlashStrobeTime() const { return Parameter(2); }
  std::uint32_t FlashEraseTime() const { return Parameter(3); }
  std::uint32_t FlashCommandAddress1() const { return Parameter(4); }
  std::uint32_t FlashCommandAddress2() const { return Parameter(5); }
  std::uint32_t FlashCommandType() const { return Parameter(6); }
  std::uint32_t FlashPackage() const { return Parameter(7); }

  // PIC families: word width is BitCount, EEPROM size Size, program time WriteWait,
  // clock time ClockDelay; the EEPROM start and the image size are the shared
  // EEPROMStart and MemorySize.
  std::uint32_t PicProgramStart() const { return Parameter(1); }
  std::uint32_t PicProgramSize() const { return Parameter(2); }
  std::uint32_t PicImageSize() const { return Parameter(4); }
  std::uint32_t PicConfigAddress() const { return Parameter(5); }
  std::uint32_t PicIdStart() const { return Parameter(6); }
  std::uint32_t PicIdSize() const { return Parameter(7); }
  std::uint32_t PicCalibrationAddress() const { return Parameter(8); }
  std::uint32_t PicEraseTime() const { return Parameter(9); }
  // 0 stands for 100000.
  std::uint32_t PicResetWait() const { return Parameter(10); }
  std::uint32_t PicConfigTable() const { return Parameter(13); }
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
// Throws std::out_of_range for a row outside the table (such as the -1 of a failed look-up).
const TE2Info& DeviceInfo(int row);
// Every family code with its module, in the programmer's dispatch order.
const std::vector<DeviceFamily>& DeviceFamilies();
// The family of a code's first four characters, or null.
const DeviceFamily* FindFamily(std::string_view code);

// Look-ups: linear scans, first match wins.
int FindRowByName(std::string_view name);  // -1 when none
int FindRowByCode(std::string_view code);  // -1 when none
std::string_view NameOfCode(std::string_view code);  // "Undefined" when none
// Rows whose Capabilities contain every element of the set, in table order.
std::vector<DeviceRow> RowsWithCapabilities(ElementSet elements);
// Rows whose Categories contain every element of the group row's GroupSelect, in table
// order; none for a row that is no group (its GroupSelect is empty).
std::vector<DeviceRow> RowsInGroup(DeviceRow groupRow);

}  // namespace tormix
