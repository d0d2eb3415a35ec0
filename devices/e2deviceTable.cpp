// The device table: every device the program can read, program or monitor, one row per
// line in table order. A row's place is part of its identity (rows are passed around and
// shown by index), so rows are never reordered. How each family uses the seventeen family
// parameters, and which values are our choices rather than given, is written down in
// docs/device-table.md; where a maker's datasheet gave a value, it is named beside its block.

#include "devices/e2device.h"
#include "devices/McuRow.h"
#include "devices/atmel/AtmelRow.h"
#include "devices/eeprom/E2Row.h"
#include "devices/motorola/MotorolaRow.h"
#include "devices/parallel/FlashRow.h"
#include "devices/pic/PicRow.h"

namespace tormix {
namespace {

using Params = std::array<std::uint32_t, 17>;

constexpr TE2Info Record(std::string_view code, std::string_view name, std::int32_t bitCount, std::int32_t size,
                         std::int32_t wordBits, std::string_view description, ElementSet capabilities,
                         ElementSet groupSelect, ElementSet categories, std::int32_t writeWait,
                         std::int32_t clockDelay, Params parameters = {}) {
  TE2Info info;
  info.Code = code;
  info.Name = name;
  info.BitCount = bitCount;
  info.Size = size;
  info.WordBits = wordBits;
  info.Description = description;
  info.Capabilities = capabilities;
  info.GroupSelect = groupSelect;
  info.Categories = categories;
  info.WriteWait = writeWait;
  info.ClockDelay = clockDelay;
  info.Parameters = parameters;
  return info;
}

constexpr ElementSet Device(int category) { return {kCatAllDevices, category}; }

// --- Rows 0..16 ------------------------------------------------------------------------

constexpr TE2Info FileRow() { return Record("file", "File", 0, 0, 8, "", {1, 2}, {}, {}, 0, 0); }
constexpr TE2Info Group(std::string_view name, int selects, std::string_view prompt) {
  return Record("gdev", name, 0, 0, 0, prompt, {kCapGroup}, {selects}, {}, 0, 0);
}
constexpr TE2Info BackRow() { return Record("exit", "...", 0, 0, 0, "", {}, {}, {kCatBackRow}, 0, 0); }
constexpr TE2Info Protocol(std::string_view code, std::string_view name) {
  return Record(code, name, 0, 0, 8, "", {kCapMonitor}, {}, {}, 0, 0);
}

// --- Serial memories -----------------------------------------------------------------
// Memory(code, name, category, BitCount, Size, WordBits, ClockDelay, WriteWait,
//        Capabilities, Description[, Flag]); Flag is Pin7Open on the I2C rows and Answers
//        on the Microwire rows (the third byte of parameter 15).
constexpr TE2Info Memory(std::string_view code, std::string_view name, int category, std::int32_t bitCount,
                         std::int32_t size, std::int32_t wordBits, std::int32_t clockDelay, std::int32_t writeWait,
                         ElementSet capabilities, std::string_view description, std::uint32_t flag = 0) {
  Params parameters{};
  parameters[14] = flag << 16;
  return Record(code, name, bitCount, size, wordBits, description, capabilities, {}, Device(category), writeWait,
                clockDelay, parameters);
}

// --- Parallel memories ---------------------------------------------------------------
// Flash(code, name, category, Size, page, write us, strobe us, erase us, command address
//       1, 2, command type, package, Capabilities, Description); BitCount is the number of
//       address bits the size needs.
constexpr std::int32_t AddressBits(std::int32_t size) {
  std::int32_t bits = 0;
  while ((std::int32_t{1} << bits) < size) ++bits;
  return bits;
}
constexpr TE2Info Flash(std::string_view code, std::string_view name, int category, std::int32_t size,
                        std::uint32_t pageSize, std::int32_t writeUs, std::uint32_t strobeUs, std::uint32_t eraseUs,
                        std::uint32_t command1, std::uint32_t command2, std::uint32_t commandType,
                        std::uint32_t package, ElementSet capabilities, std::string_view description) {
  const Params parameters{pageSize, strobeUs, eraseUs, command1, command2, commandType, package};
  return Record(code, name, AddressBits(size), size, 8, description, capabilities, {}, Device(category), writeUs, 0,
                parameters);
}
constexpr ElementSet kReadOnly{};
constexpr ElementSet kProgramProtect{FlashCap::Program, FlashCap::Protection};
constexpr ElementSet kProgramErase{FlashCap::Program, FlashCap::ChipErase};
constexpr ElementSet kProgramProtectErase{FlashCap::Program, FlashCap::Protection, FlashCap::ChipErase};

// --- Microcontrollers ----------------------------------------------------------------
// Motorola(code, name, EEPROM size, EEPROMStart, MemorySize, CrystalKHz, WriteWait,
//          Capabilities[, DividerFlag])
constexpr TE2Info Motorola(std::string_view code, std::string_view name, std::int32_t eepromSize,
                           std::uint32_t eepromStart, std::uint32_t memorySize, std::uint32_t crystalKHz,
                           std::int32_t writeWait, ElementSet capabilities, std::uint32_t dividerFlag = 0) {
  Params parameters{};
  parameters[2] = eepromStart;
  parameters[3] = memorySize;
  parameters[11] = crystalKHz;
  parameters[15] = dividerFlag;
  return Record(code, name, 0, eepromSize, 8, "", capabilities, {}, Device(kCatMotorola), writeWait, 0, parameters);
}

// Atmel(code, name, WordBits, EEPROM size, MemorySize (program bytes), PageWords,
//       Capabilities); every Atmel row writes with 10000 us and clocks with 100 us.
constexpr TE2Info Atmel(std::string_view code, std::string_view name, std::int32_t wordBits,
                        std::int32_t eepromSize, std::uint32_t programBytes, std::uint32_t pageWords,
                        ElementSet capabilities) {
  Params parameters{};
  parameters[3] = programBytes;
  parameters[10] = pageWords;
  return Record(code, name, 0, eepromSize, wordBits, "", capabilities, {}, Device(kCatAtmel), 10000, 100, parameters);
}

// Pic(code, name, word width, program start, program size, EEPROM start, EEPROM size,
//     image size, configuration address, ID start, ID size, calibration address,
//     program time, erase time, reset wait, configuration table, flags); the clock time
//     is 10 us on every PIC row.
constexpr TE2Info Pic(std::string_view code, std::string_view name, std::int32_t wordWidth,
                      std::uint32_t programStart, std::uint32_t programSize, std::uint32_t eepromStart,
                      std::int32_t eepromSize, std::uint32_t imageSize, std::uint32_t configAddress,
                      std::uint32_t idStart, std::uint32_t idSize, std::uint32_t calibrationAddress,
                      std::int32_t programTime, std::uint32_t eraseTime, std::uint32_t resetWait,
                      std::uint32_t configTable, ElementSet flags) {
  Params parameters{};
  parameters[0] = programStart;
  parameters[1] = programSize;
  parameters[2] = eepromStart;
  parameters[3] = imageSize;
  parameters[4] = configAddress;
  parameters[5] = idStart;
  parameters[6] = idSize;
  parameters[7] = calibrationAddress;
  parameters[8] = eraseTime;
  parameters[9] = resetWait;
  parameters[12] = configTable;
  return Record(code, name, wordWidth, eepromSize, 16, "", flags, {}, Device(kCatPic), programTime, 10, parameters);
}

// HCS encoders: 12 words of configuration EEPROM.
constexpr TE2Info Hcs(std::string_view code, std::string_view name) {
  return Record(code, name, 0, 24, 16, "", {}, {}, Device(kCatHcs), 0, 0);
}

constexpr ElementSet kMonitorEmulator{kCapMonitor, kCapEmulator};
constexpr ElementSet kMonitor{kCapMonitor};
constexpr ElementSet kMicrowire93C{kCapMonitor, kCapEmulator, E2Cap::EraseAll};
constexpr ElementSet kNone{};

constexpr int kI2c = kCatI2c;
constexpr int kMw = kCatMicrowire;
constexpr int kSpi = kCatSpi;
constexpr int kMisc = kCatMiscEeprom;
constexpr int k28 = kCatEeprom28;
constexpr int k29 = kCatFlash29;
constexpr int k27 = kCatEprom27;

// Flags of the PIC records.
constexpr ElementSet kPicOtp12{McuCap::Calibration};
constexpr ElementSet kPicFlash7x{PicCap::EndProgramming};
constexpr ElementSet kPicFlashEeprom{McuCap::HasEeprom, PicCap::DisableSequence};
constexpr ElementSet kPicF81x{McuCap::HasEeprom, PicCap::EndProgramming};
constexpr ElementSet kPic12F{McuCap::HasEeprom, McuCap::Calibration, PicCap::ChipErase};
constexpr ElementSet kPic18{McuCap::HasEeprom, PicCap::EndProgramming};

constexpr ElementSet kEeprom{McuCap::HasEeprom};
constexpr ElementSet kHc908Flash{McuCap::HasEeprom, MotorolaCap::SecurityTicked, MotorolaCap::FlashProgrammable};
constexpr ElementSet kHc908AZ32A{McuCap::HasEeprom, MotorolaCap::Eeprom1Divider};
constexpr ElementSet kHc908AZ60A{McuCap::HasEeprom, MotorolaCap::SecurityTicked, MotorolaCap::FlashProgrammable, MotorolaCap::SecondEeprom,
                                 MotorolaCap::Eeprom1Divider, MotorolaCap::Eeprom2Divider};
constexpr ElementSet kHc12Lockout{McuCap::HasEeprom, MotorolaCap::BdmLockout};
constexpr ElementSet kHc12DG256{McuCap::HasEeprom, MotorolaCap::BdmLockout, MotorolaCap::Initee};

// clang-format off
constexpr std::array<TE2Info, kDeviceRowCount> kRows{{
    // 0..16: the file row, the groups, the back row and the analyser's protocol rows.
    FileRow(),
    Group("All Devices", kCatAllDevices, "Select a device"),
    Group("EEPROM I2C", kCatI2c, "Select a I2C device"),
    Group("EEPROM Microwire", kCatMicrowire, "Select a Microwire device"),
    Group("EEPROM SPI", kCatSpi, "Select a SPI device"),
    Group("EEPROM Miscellaneous", kCatMiscEeprom, "Select a EEPROM device"),
    Group("Atmel MCU", kCatAtmel, "Select a MCU device"),
    Group("Motorola MCU", kCatMotorola, "Select a MCU device"),
    Group("Microchip MCU (PIC's)", kCatPic, "Select a MCU device"),
    Group("Microchip Encoders (HCS)", kCatHcs, "Select a device"),
    Group("EPROM 27", kCatEprom27, "Select a device"),
    Group("Parallel EEPROM 28", kCatEeprom28, "Select a device"),
    Group("Parallel Flash 29", kCatFlash29, "Select a device"),
    BackRow(),
    Protocol("i2cnpro", "I2C Protocol"),
    Protocol("spipro", "SPI Protocol 0,0"),
    Protocol("spi2pro", "SPI Protocol 0,1"),

    // "fl32": code, name, category, size, page, write, strobe, erase, cmd 1, cmd 2, type, package
    Flash("fl32e04",    "28C04",      k28,    512,   1, 10000, 10,       0,      0,      0, 0, 24, kProgramProtect, "512 x 8 bits EEPROM"),
    Flash("fl32e16",    "28C16",      k28,   2048,   1,  6000, 10,       0,      0,      0, 0, 24, kProgramProtect, "2K x 8 bits EEPROM"),
    Flash("fl32e64",    "28C64",      k28,   8192,   1,  6000, 10,       0, 0x1555, 0x0AAA, 0, 28, kProgramProtect, "8K x 8 bits EEPROM"),
    Flash("fl32e256",   "28C256",     k28,  32768,   1,  3000, 10,       0, 0x5555, 0x2AAA, 0, 28, kProgramProtect, "32K x 8 bits EEPROM"),
    Flash("fl32e512",   "28C512",     k28,  65536,   1,  1000, 10,       0, 0x5555, 0x2AAA, 0,  0, kProgramProtect, "64K x 8 bits EEPROM"),
    Flash("fl32e010",   "28C010",     k28, 131072,   1,  1000, 10,       0, 0x5555, 0x2AAA, 0,  0, kProgramProtect, "128K x 8 bits EEPROM"),
    Flash("fl32e020",   "28C020",     k28, 262144,   1,  1000, 10,       0, 0x5555, 0x2AAA, 0,  0, kProgramProtect, "256K x 8 bits EEPROM"),
    Flash("fl32e040",   "28C040",     k28, 524288,   1,  1000, 10,       0, 0x5555, 0x2AAA, 0,  0, kProgramProtect, "512K x 8 bits EEPROM"),
    Flash("fl32c256",   "29C256",     k29,  32768,  64, 10000, 10,       0, 0x5555, 0x2AAA, 0, 28, kProgramProtect, "32K x 8 bits Flash"),
    Flash("fl32c512",   "29C512",     k29,  65536, 128, 10000, 10,       0, 0x5555, 0x2AAA, 0,  0, kProgramProtect, "64K x 8 bits Flash"),
    Flash("fl32c010",   "29C010",     k29, 131072, 128, 10000, 10,       0, 0x5555, 0x2AAA, 0,  0, kProgramProtect, "128K x 8 bits Flash"),
    Flash("fl32c020",   "29C020",     k29, 262144, 256, 10000, 10,       0, 0x5555, 0x2AAA, 0,  0, kProgramProtect, "256K x 8 bits Flash"),
    Flash("fl32c040",   "29C040",     k29, 524288, 256, 10000, 10,       0, 0x5555, 0x2AAA, 0,  0, kProgramProtect, "512K x 8 bits Flash"),
    Flash("fl32f512",   "29F512",     k29,  65536,   1,     1, 10, 2000000,      0,      0, 2,  0, kProgramErase, "64K x 8 bits Flash"),
    Flash("fl32f512A",  "29F512A",    k29,  65536,   1,    10, 10, 2000000, 0x5555, 0x2AAA, 1,  0, kProgramErase, "64K x 8 bits Flash"),
    Flash("fl32f512B",  "29F512B",    k29,  65536,   1,    10, 10, 2000000, 0x5555, 0x2AAA, 1,  0, kProgramErase, "64K x 8 bits Flash"),
    Flash("fl32f010",   "29F010",     k29, 131072,   1,     1, 10, 5000000,      0,      0, 2,  0, kProgramErase, "128K x 8 bits Flash"),
    Flash("fl32f010A",  "29F010A",    k29, 131072,   1,    10, 10, 5000000, 0x5555, 0x2AAA, 1,  0, kProgramErase, "128K x 8 bits Flash"),
    Flash("fl32f010B",  "29F010B",    k29, 131072,   1,    10, 10, 5000000, 0x5555, 0x2AAA, 1,  0, kProgramErase, "128K x 8 bits Flash"),
    Flash("fl32f020",   "29F020",     k29, 262144,   1,     1,  1, 7000000,      0,      0, 2,  0, kProgramErase, "256K x 8 bits Flash"),
    Flash("fl32f020A",  "29F020A",    k29, 262144,   1,    10, 10, 7000000, 0x5555, 0x2AAA, 1,  0, kProgramErase, "256K x 8 bits Flash"),
    Flash("fl32f020B",  "29F020B",    k29, 262144,   1,    10, 10, 7000000, 0x5555, 0x2AAA, 1,  0, kProgramErase, "256K x 8 bits Flash"),
    Flash("fl32f040",   "29F040",     k29, 524288,   1,     1, 10, 9000000,      0,      0, 2,  0, kProgramErase, "512K x 8 bits Flash"),
    Flash("fl32f040A",  "29F040A",    k29, 524288,   1,    10, 10, 9000000, 0x5555, 0x2AAA, 1,  0, kProgramErase, "512K x 8 bits Flash"),
    Flash("fl32f040B",  "29F040B",    k29, 524288,   1,    10, 10, 9000000, 0x5555, 0x2AAA, 1,  0, kProgramErase, "512K x 8 bits Flash"),
    Flash("fl32s010",   "MPF39SF010", k29, 131072,   1,     1, 10, 2000000,      0,      0, 2,  0, kProgramErase, "128K x 8 bits Flash"),
    Flash("fl32s020",   "MPF39SF020", k29, 262144,   1,     1,  1, 2000000,      0,      0, 2,  0, kProgramErase, "256K x 8 bits Flash"),
    Flash("fl32s040",   "MPF39SF040", k29, 524288,   1,     1, 10, 2000000,      0,      0, 2,  0, kProgramErase, "512K x 8 bits Flash"),
    Flash("fl32mx001T", "MX29F001T",  k29, 131072,   1,    10, 10, 2000000,  0x555,  0x2AA, 1,  0, kProgramErase, "128K x 8 bits Flash"),
    Flash("fl32pm002T", "PMC29F002T", k29, 262144,   1,    10, 10, 2000000,  0x555,  0x2AA, 1,  0, kProgramErase, "256K x 8 bits Flash"),
    Flash("fl32w011",   "W29C011",    k29, 131072, 128, 10000, 10,       0, 0x5555, 0x2AAA, 0,  0, kProgramProtect, "128K x 8 bits Flash"),
    Flash("fl32we011",  "W29EE011",   k29, 131072, 128,  5000, 10,       0, 0x5555, 0x2AAA, 0,  0, kProgramProtect, "128K x 8 bits Flash"),
    Flash("fl32sst020", "SST29C020",  k29, 262144, 128,  7000, 10, 2000000, 0x5555, 0x2AAA, 0,  0, kProgramProtectErase, "256K x 8 bits Flash"),
    Flash("fl32p08",    "27C08",      k27,   1024,   1, 10000, 10,       0,      0,      0, 0, 24, kReadOnly, "1K x 8 bits EPROM"),
    Flash("fl32p16",    "27C16",      k27,   2048,   1, 10000, 10,       0,      0,      0, 0, 24, kReadOnly, "2K x 8 bits EPROM"),
    Flash("fl32p32",    "27C32",      k27,   4096,   1, 10000, 10,       0,      0,      0, 0, 24, kReadOnly, "4K x 8 bits EPROM"),
    Flash("fl32p64",    "27C64",      k27,   8192,   1, 10000, 10,       0,      0,      0, 0, 28, kReadOnly, "8K x 8 bits EPROM"),
    Flash("fl32p128",   "27C128",     k27,  16384,   1, 10000, 10,       0,      0,      0, 0, 28, kReadOnly, "16K x 8 bits EPROM"),
    Flash("fl32p256",   "27C256",     k27,  32768,   1, 10000, 10,       0,      0,      0, 0, 28, kReadOnly, "32K x 8 bits EPROM"),
    Flash("fl32p512",   "27C512",     k27,  65536,   1, 10000, 10,       0,      0,      0, 0, 28, kReadOnly, "64K x 8 bits EPROM"),
    Flash("fl32p010",   "27C010",     k27, 131072,   1, 10000, 10,       0,      0,      0, 0,  0, kReadOnly, "128K x 8 bits EPROM"),
    Flash("fl32p020",   "27C020",     k27, 262144,   1, 10000, 10,       0,      0,      0, 0,  0, kReadOnly, "256K x 8 bits EPROM"),
    Flash("fl32p040",   "27C040",     k27, 524288,   1, 10000, 10,       0,      0,      0, 0,  0, kReadOnly, "512K x 8 bits EPROM"),
    // Kept as given: 1 MB, of which the socket reaches 512 KB (19 address lines).
    Flash("fl32p080",   "27C080",     k27, 1048576,  1, 10000, 10,       0,      0,      0, 0,  0, kReadOnly, "1024K x 8 bits EPROM"),

    // "i2cn": code, name, category, address bits, size, word bits, clock us, write us, capabilities, description, pin 7 open
    // Sizes: Microchip 24C01A..24C16B and 85C72/82/92, Motorola MCM2814, Philips PCA8581/PCF8581,
    // PCF8582C-2, PCF8594C-2, PCF8598C-2, PCF85102C-2 and PCF85116-3, Siemens SDA 2516/2526/2546 and
    // SDA 3526/3546/3586 data sheets.
    Memory("i2cn01",     "24C01",     kI2c,  7,  128, 8, 200, 40000, kMonitorEmulator, "128 x 8 bits I2C"),
    Memory("i2cn02",     "24C02",     kI2c,  8,  256, 8, 100, 10000, kMonitorEmulator, "256 x 8 bits I2C"),
    Memory("i2cn04",     "24C04",     kI2c,  9,  512, 8,  50, 10000, kMonitorEmulator, "512 x 8 bits I2C"),
    Memory("i2cn08",     "24C08",     kI2c, 10, 1024, 8,  50, 10000, kMonitorEmulator, "1K x 8 bits I2C"),
    Memory("i2cn16",     "24C16",     kI2c, 11, 2048, 8,  50, 10000, {kCapEmulator}, "2K x 8 bits I2C"),
    Memory("i2cn85c72",  "85C72",     kI2c,  7,  128, 8, 200, 40000, kMonitorEmulator, "128 x 8 bits I2C"),
    Memory("i2cn85c82",  "85C82",     kI2c,  8,  256, 8, 100, 10000, kMonitorEmulator, "256 x 8 bits I2C"),
    Memory("i2cn85c92",  "85C92",     kI2c,  9,  512, 8,  50, 10000, kMonitorEmulator, "512 x 8 bits I2C"),
    Memory("i2cnkkz06f", "KKZ-06f",   kI2c,  8,  256, 8, 100, 40000, kMonitorEmulator, "256 x 8 bits I2C"),  // placeholder
    Memory("i2cn2814",   "MCM2814",   kI2c,  8,  256, 8, 100, 20000, kMonitorEmulator, "256 x 8 bits I2C PIN 7 must be OPEN!", 1),
    Memory("i2cna8581",  "PCA8581",   kI2c,  7,  128, 8, 200, 10000, kMonitorEmulator, "128 x 8 bits I2C"),
    Memory("i2cn8581",   "PCF8581",   kI2c,  7,  128, 8, 200, 10000, kMonitorEmulator, "128 x 8 bits I2C"),
    Memory("i2cn8582",   "PCF8582",   kI2c,  8,  256, 8, 100, 10000, kMonitorEmulator, "256 x 8 bits I2C PIN 7 must be OPEN!", 1),
    Memory("i2cn8594",   "PCF8594",   kI2c,  9,  512, 8,  50, 10000, kMonitorEmulator, "512 x 8 bits I2C PIN 7 must be OPEN!", 1),
    Memory("i2cn8598",   "PCF8598",   kI2c, 10, 1024, 8,  50, 10000, kMonitorEmulator, "1K x 8 bits I2C PIN 7 must be OPEN!", 1),
    Memory("i2cn85102",  "PCF85102",  kI2c,  8,  256, 8, 100, 10000, kMonitorEmulator, "256 x 8 bits I2C"),
    Memory("i2cn85116",  "PCF85116",  kI2c, 11, 2048, 8,  50, 10000, kMonitorEmulator, "2K x 8 bits I2C"),
    Memory("i2cn2516",   "SDA2516",   kI2c,  7,  128, 8, 200, 20000, kMonitorEmulator, "128 x 8 bits I2C"),
    Memory("i2cn2526",   "SDA2526",   kI2c,  8,  256, 8, 100, 20000, kMonitorEmulator, "256 x 8 bits I2C"),
    Memory("i2cn2546",   "SDA2546",   kI2c,  9,  512, 8,  50, 20000, kMonitorEmulator, "512 x 8 bits I2C"),
    Memory("i2cn3526",   "SDA3526",   kI2c,  8,  256, 8, 100, 10000, kMonitorEmulator, "256 x 8 bits I2C"),
    Memory("i2cn3546",   "SDA3546",   kI2c,  9,  512, 8,  50, 10000, kMonitorEmulator, "512 x 8 bits I2C"),
    Memory("i2cn3586",   "SDA3586",   kI2c, 10, 1024, 8,  50, 10000, kMonitorEmulator, "1K x 8 bits I2C"),
    Memory("i2cngrm003", "GRM-003",   kI2c,  8,  256, 8, 100, 10000, kMonitorEmulator, "256 x 8 bits I2C"),  // placeholder
    Memory("i2cngrm004", "GRM-004",   kI2c,  8,  256, 8, 100, 10000, kMonitorEmulator, "256 x 8 bits I2C"),  // placeholder
    Memory("i2cngrm005", "GRM-005",   kI2c,  8,  256, 8, 100, 10000, kMonitorEmulator, "256 x 8 bits I2C"),  // placeholder
    Memory("i2cn574252", "BAW574252", kI2c,  8,  256, 8, 100, 10000, kMonitorEmulator, "256 x 8 bits I2C PIN 7 must be OPEN!", 1),  // placeholder

    // "i2cx"
    Memory("i2cx32",     "24C32",     kI2c, 12,  4096, 8, 25, 10000, kNone, "4K x 8 bits I2C"),
    Memory("i2cx64",     "24C64",     kI2c, 13,  8192, 8, 25, 10000, kNone, "8K x 8 bits I2C"),
    Memory("i2cx128",    "24C128",    kI2c, 14, 16384, 8, 25, 10000, kNone, "16K x 8 bits I2C"),
    Memory("i2cx256",    "24C256",    kI2c, 15, 32768, 8, 25, 10000, kNone, "32K x 8 bits I2C"),
    Memory("i2cx512",    "24C512",    kI2c, 16, 65536, 8, 25, 10000, kNone, "64K x 8 bits I2C"),

    // "spi8" and "spis". Sizes: Microchip 25C010..25C256, ST M95010..M95640 and M25P10 data sheets.
    Memory("spi8010",    "25C010",    kSpi,  7,  128, 8, 100, 10000, kMonitor, "128 x 8 bits SPI"),
    Memory("spi8020",    "25C020",    kSpi,  8,  256, 8, 100, 10000, kMonitor, "256 x 8 bits SPI"),
    Memory("spi8040",    "25C040",    kSpi,  9,  512, 8, 100, 10000, kMonitor, "512 x 8 bits SPI"),
    Memory("spi895010",  "ST95010",   kSpi,  7,  128, 8, 100, 10000, kMonitor, "128 x 8 bits SPI"),
    Memory("spi895020",  "ST95020",   kSpi,  8,  256, 8, 100, 10000, kMonitor, "256 x 8 bits SPI"),
    Memory("spi895040",  "ST95040",   kSpi,  9,  512, 8, 100, 10000, kMonitor, "512 x 8 bits SPI"),
    Memory("spis080",    "25C080",    kSpi, 10,  1024, 8, 10, 10000, kMonitor, "1K x 8 bits SPI"),
    Memory("spis160",    "25C160",    kSpi, 11,  2048, 8, 100, 10000, kMonitor, "2K x 8 bits SPI"),
    Memory("spis320",    "25C320",    kSpi, 12,  4096, 8, 100, 10000, kMonitor, "4K x 8 bits SPI"),
    Memory("spis640",    "25C640",    kSpi, 13,  8192, 8, 100, 10000, kMonitor, "8K x 8 bits SPI"),
    Memory("spis128",    "25C128",    kSpi, 14, 16384, 8, 100, 10000, kMonitor, "16K x 8 bits SPI"),
    Memory("spis256",    "25C256",    kSpi, 15, 32768, 8, 100, 10000, kMonitor, "32K x 8 bits SPI"),
    Memory("spism25p10", "M25P10 - not tested", kSpi, 24, 131072, 8, 3, 5000, kNone, "128K x 8 bits SPI"),
    Memory("spis95080",  "ST95080",   kSpi, 10,  1024, 8, 10, 10000, kMonitor, "1K x 8 bits SPI"),
    Memory("spis95160",  "ST95160",   kSpi, 11,  2048, 8, 100, 10000, kMonitor, "2K x 8 bits SPI"),
    Memory("spis95320",  "ST95320",   kSpi, 12,  4096, 8, 100, 10000, kMonitor, "4K x 8 bits SPI"),
    Memory("spis95640",  "ST95640",   kSpi, 13,  8192, 8, 100, 10000, kMonitor, "8K x 8 bits SPI"),

    // "spi0"
    Memory("spi0lc10",   "CAT64LC10", kSpi, 6, 128, 16, 100, 20000, kNone, "64 x 16 bits SPI"),
    Memory("spi0lc20",   "CAT64LC20", kSpi, 7, 256, 16, 100, 20000, kNone, "128 x 16 bits SPI"),
    Memory("spi0lc40",   "CAT64LC40", kSpi, 8, 512, 16, 100, 20000, kNone, "256 x 16 bits SPI"),

    // "miwi": every row clocks with 100 us and writes with 20000 us. Sizes: National NMC93C06/93C14,
    // Microchip 93C46..93C86 and 93C57 data sheets.
    Memory("miwi06",      "93C06",     kMw,  6,   32, 16, 100, 20000, kMicrowire93C, "16 x 16 bits Microwire", 1),
    Memory("miwi14",      "93C14",     kMw,  6,  128, 16, 100, 20000, kMicrowire93C, "64 x 16 bits Microwire", 1),
    Memory("miwi46",      "93C46",     kMw,  7,  128,  8, 100, 20000, kMicrowire93C, "128 x 8 bits Microwire", 1),
    Memory("miwi46B",     "93C46 x16", kMw,  6,  128, 16, 100, 20000, kMicrowire93C, "64 x 16 bits Microwire", 1),
    Memory("miwi56",      "93C56",     kMw,  9,  256,  8, 100, 20000, kMicrowire93C, "256 x 8 bits Microwire", 1),
    Memory("miwi56B",     "93C56 x16", kMw,  8,  256, 16, 100, 20000, kMicrowire93C, "128 x 16 bits Microwire", 1),
    Memory("miwi57",      "93C57",     kMw,  8,  256,  8, 100, 20000, kMicrowire93C, "256 x 8 bits Microwire", 1),
    Memory("miwi66",      "93C66",     kMw,  9,  512,  8, 100, 20000, kMicrowire93C, "512 x 8 bits Microwire", 1),
    Memory("miwi66B",     "93C66 x16", kMw,  8,  512, 16, 100, 20000, kMicrowire93C, "256 x 16 bits Microwire", 1),
    Memory("miwi76",      "93C76",     kMw, 11, 1024,  8, 100, 20000, kMicrowire93C, "1K x 8 bits Microwire", 1),
    Memory("miwi76B",     "93C76 x16", kMw, 10, 1024, 16, 100, 20000, kMicrowire93C, "512 x 16 bits Microwire", 1),
    Memory("miwi86",      "93C86",     kMw, 11, 2048,  8, 100, 20000, kMicrowire93C, "2K x 8 bits Microwire", 1),
    Memory("miwi86B",     "93C86 x16", kMw, 10, 2048, 16, 100, 20000, kMicrowire93C, "1K x 16 bits Microwire", 1),
    Memory("miwi7002",    "7002MN010", kMw,  6,  128, 16, 100, 20000, kMonitorEmulator, "64 x 16 bits Microwire"),  // placeholder
    Memory("miwikkz01",   "KKZ-01",    kMw,  6,  128, 16, 100, 20000, kMonitorEmulator, "64 x 16 bits Microwire"),  // placeholder
    Memory("miwis220",    "S220",      kMw,  6,  128, 16, 100, 20000, kMonitorEmulator, "64 x 16 bits Microwire"),  // placeholder
    Memory("miwis2914",   "S2914",     kMw,  6,  128, 16, 100, 20000, kMonitorEmulator, "64 x 16 bits Microwire"),  // placeholder
    Memory("miwist61907", "ST61907",   kMw,  6,  128, 16, 100, 20000, kMonitorEmulator, "64 x 16 bits Microwire"),  // placeholder
    Memory("miwigrn001",  "GRN-001",   kMw,  6,  128, 16, 100, 20000, kMonitorEmulator, "64 x 16 bits Microwire"),  // placeholder
    Memory("miwigro002",  "GRO-002",   kMw,  6,  128, 16, 100, 20000, kMonitorEmulator, "64 x 16 bits Microwire"),  // placeholder

    // "miws"
    Memory("miws46",     "93S46",     kMw, 6, 128, 16, 100, 20000, kMonitor, "64 x 16 bits Microwire"),
    Memory("miws56",     "93S56",     kMw, 8, 256, 16, 100, 20000, kMonitor, "128 x 16 bits Microwire"),
    Memory("miws66",     "93S66",     kMw, 8, 512, 16, 100, 20000, kMonitor, "256 x 16 bits Microwire"),

    // The special serial memories.
    Memory("ford005",    "77005",     kMisc, 4,  32, 16, 100,  20000, kNone, "16 x 16 bits"),
    Memory("ford007",    "77007",     kMisc, 4,  32, 16, 100,  50000, kNone, "16 x 16 bits"),
    Memory("cxso11",     "CXK1011",   kMisc, 6,  64,  8, 100, 100000, kNone, "64 x 8 bits"),
    Memory("cxso12",     "CXK1012",   kMisc, 7, 128,  8, 100, 100000, kNone, "128 x 8 bits"),
    Memory("cxso13",     "CXK1013",   kMisc, 8, 256,  8, 100, 100000, kNone, "256 x 8 bits"),
    Memory("er1400",     "ER1400",    kMisc, 8, 200, 16,  35,  50000, kNone, "100 x 14 bits"),
    Memory("er14m657",   "M58657",    kMisc, 8, 200, 16,  35,  50000, kNone, "100 x 14 bits"),
    Memory("er14m5g",    "M5G1400",   kMisc, 8, 200, 16,  35,  50000, kNone, "100 x 14 bits"),
    Memory("m35080",     "M35080",    kSpi, 10, 1024, 8, 100, 10000, kMonitor, "1K x 8 bits 16 x 16 Counters SPI"),
    Memory("m6m80011",   "M6M80011",  kMisc, 8, 128, 16, 100,  20000, kNone, "64 x 16 bits"),
    Memory("m6m80021",   "M6M80021",  kMisc, 8, 256, 16, 100,  20000, kNone, "128 x 16 bits"),
    Memory("m6m80041",   "M6M80041",  kMisc, 8, 512, 16, 100,  20000, kNone, "256 x 16 bits"),
    Memory("sdes06",     "SDE2506",   kMisc, 7, 128,  8, 100,  20000, kNone, "128 x 8 bits"),
    Memory("tcto01",     "TC89101P",  kMisc, 8, 128,  8, 100,  20000, {E2Cap::EraseAll}, "128 x 8 bits"),
    Memory("tcto01B",    "TC89101P x16", kMisc, 8, 128, 16, 100, 20000, {E2Cap::EraseAll}, "64 x 16 bits"),
    Memory("tcto02",     "TC89102P",  kMisc, 8, 256,  8, 100,  20000, {E2Cap::EraseAll}, "256 x 8 bits"),
    Memory("tcto02B",    "TC89102P x16", kMisc, 8, 256, 16, 100, 20000, {E2Cap::EraseAll}, "128 x 16 bits"),
    Memory("i2cs00",     "X24C00",    kI2c, 4,  16,  8, 100,  10000, kNone, "16 x 8 bits I2C*"),
    Memory("i2co01",     "X24C01",    kI2c, 7, 128,  8, 100,  10000, kNone, "128 x 8 bits I2C*"),
    Memory("xxio30",     "X24C30",    kMisc, 3,   8,  8, 100,  10000, kNone, "8 x 8 bits"),
    Memory("xxio44",     "X24C44",    kMisc, 5,  32, 16, 100,  10000, kNone, "16 x 16 bits"),
    Memory("nvm3060",    "NVM3060",   kMisc, 9, 512,  8,  20,  40000, kNone, "512 x 8 bits"),

    // "90s2" and "89s5": code, name, word bits, EEPROM bytes, program bytes, page words.
    // Sizes and page sizes: Atmel AT89S51, AT89S52, AT89S53, AT89S8252, AT90S1200, AT90S2313,
    // AT90S2323/2343, AT90S2333/4433, AT90S4434/8535, AT90S8515, ATtiny12, ATtiny15L, ATmega8,
    // ATmega16, ATmega103, ATmega128, ATmega161, ATmega163 and ATmega323 data sheets.
    Atmel("90s2s51",  "AT89S51",   8,    0,   4096,   0, {AtmelCap::At89, AtmelCap::LockLb3}),
    Atmel("90s2s52",  "AT89S52",   8,    0,   8192,   0, {AtmelCap::At89, AtmelCap::LockLb3}),
    Atmel("90s21200", "AT90S1200", 16,  64,   1024,   0, {McuCap::HasEeprom, AtmelCap::LockTwoBits, AtmelCap::LockNoRead}),
    Atmel("90s22313", "AT90S2313", 16, 128,   2048,   0, {McuCap::HasEeprom, AtmelCap::LockTwoBits, AtmelCap::LockNoRead}),
    Atmel("90s22323", "AT90S2323", 16, 128,   2048,   0, {McuCap::HasEeprom, AtmelCap::LockTwoBits, AtmelCap::FuseBits}),
    Atmel("90s22333", "AT90S2333", 16, 128,   2048,   0, {McuCap::HasEeprom, AtmelCap::LockTwoBits, AtmelCap::FuseBits}),
    Atmel("90s22343", "AT90S2343", 16, 128,   2048,   0, {McuCap::HasEeprom, AtmelCap::LockTwoBits, AtmelCap::FuseBits}),
    Atmel("90s24433", "AT90S4433", 16, 256,   4096,   0, {McuCap::HasEeprom, AtmelCap::LockTwoBits, AtmelCap::FuseBits}),
    Atmel("90s24434", "AT90S4434", 16, 256,   4096,   0, {McuCap::HasEeprom, AtmelCap::LockTwoBits, AtmelCap::FuseBits}),
    Atmel("90s28515", "AT90S8515", 16, 512,   8192,   0, {McuCap::HasEeprom, AtmelCap::LockTwoBits, AtmelCap::LockNoRead}),
    Atmel("90s28535", "AT90S8535", 16, 512,   8192,   0, {McuCap::HasEeprom, AtmelCap::LockTwoBits, AtmelCap::FuseBits}),
    Atmel("90s2t12",  "ATtiny12",  16,  64,   1024,   0, {McuCap::HasEeprom, McuCap::Calibration, AtmelCap::LockTwoBits, AtmelCap::FuseBits}),
    Atmel("90s2t15",  "ATtiny15",  16,  64,   1024,   0, {McuCap::HasEeprom, McuCap::Calibration, AtmelCap::LockTwoBits, AtmelCap::FuseBits}),
    Atmel("90s2m8",   "ATmega8",   16, 512,   8192,  32, {McuCap::HasEeprom, McuCap::Calibration, AtmelCap::LockBootBits, AtmelCap::FuseBits, AtmelCap::PageWrite}),
    Atmel("90s2m16",  "ATmega16",  16, 512,  16384,  64, {McuCap::HasEeprom, McuCap::Calibration, AtmelCap::LockBootBits, AtmelCap::FuseBits, AtmelCap::PageWrite}),
    Atmel("90s2m103", "ATmega103", 16, 4096, 131072,  0, {McuCap::HasEeprom, AtmelCap::LockTwoBits, AtmelCap::FuseBits}),
    Atmel("90s2m128", "ATmega128", 16, 4096, 131072, 128, {McuCap::HasEeprom, McuCap::Calibration, AtmelCap::LockBootBits, AtmelCap::FuseBits, AtmelCap::PageWrite}),
    Atmel("90s2m16",  "ATmega161", 16, 512,  16384,  64, {McuCap::HasEeprom, AtmelCap::LockBootBits, AtmelCap::FuseBits, AtmelCap::PageWrite}),
    Atmel("90s2m163", "ATmega163", 16, 512,  16384,  64, {McuCap::HasEeprom, McuCap::Calibration, AtmelCap::LockBootBits, AtmelCap::FuseBits, AtmelCap::PageWrite}),
    Atmel("90s2m323", "ATmega323", 16, 1024, 32768,  64, {McuCap::HasEeprom, McuCap::Calibration, AtmelCap::LockBootBits, AtmelCap::FuseBits, AtmelCap::PageWrite}),
    Atmel("89s553",   "AT89S53",   8,    0,  12288,   0, {AtmelCap::At89, AtmelCap::LockLb3, AtmelCap::LockNoRead}),
    Atmel("89s58252", "AT89S8252", 8, 2048,   8192,   0, {McuCap::HasEeprom, AtmelCap::At89, AtmelCap::LockLb3, AtmelCap::LockNoRead}),

    // Motorola: code, name, EEPROM bytes, EEPROMStart, MemorySize, CrystalKHz, WriteWait, capabilities, DividerFlag.
    // HC05B: EEPROM at 0x0100 (none on the B4); maps from the MC68HC05B6 Technical Data (B-series).
    Motorola("mc05b4",     "MC68HC05B4/4MHz",  0,   0x0000, 0x2000, 4000, 0, kNone),
    Motorola("mc05b6",     "MC68HC05B6/4MHz",  256, 0x0100, 0x2000, 4000, 0, kEeprom),
    Motorola("mc05b8",     "MC68HC05B8/4MHz",  256, 0x0100, 0x2000, 4000, 0, kEeprom),
    Motorola("mc05b16",    "MC68HC05B16/4MHz", 256, 0x0100, 0x4000, 4000, 0, kEeprom),
    Motorola("mc05b32",    "MC68HC05B32/4MHz", 256, 0x0100, 0x8000, 4000, 0, kEeprom),
    Motorola("mc05x16",    "MC68HC05X16/4MHz", 256, 0x0100, 0x4000, 4000, 0, kEeprom),
    Motorola("mc05x32",    "MC68HC05X32/4MHz", 256, 0x0100, 0x8000, 4000, 0, kEeprom),
    // E6, H12, L28, P3: no EEPROM ("All Memory" only) until their data sheets say otherwise.
    Motorola("05e6052",    "MC68HC05E6/2MHz",   0, 0, 0x2000, 2000, 0, kNone),
    Motorola("05e6054",    "MC68HC05E6/4MHz",   0, 0, 0x2000, 4000, 0, kNone),
    Motorola("05e67052",   "MC68HC705E6/2MHz",  0, 0, 0x2000, 2000, 0, kNone),
    Motorola("05e67054",   "MC68HC705E6/4MHz",  0, 0, 0x2000, 4000, 0, kNone),
    Motorola("05h12_4",    "MC68HC05H12/4MHz",     0, 0, 0x4000, 4000, 0, kNone),
    Motorola("05h12_4194", "MC68HC05H12/4.194MHz", 0, 0, 0x4000, 4194, 0, kNone),
    Motorola("ml28l28",    "MC68HC05L28/4MHz",  0, 0, 0x8000, 4000, 0, kNone),
    Motorola("05p31e25b",  "MC68HC05P3/4MHz-1E25B",  0, 0, 0x2000, 4000, 0, {MotorolaCap::SecondEeprom}),
    Motorola("05p31f75b",  "MC68HC705P3/4MHz-1F75B", 0, 0, 0x2000, 4000, 0, kNone),
    Motorola("m705b16",    "MC68HC705B16/4MHz", 256, 0x0100, 0x4000, 4000, 0, kEeprom),
    // HC11: EEPROM and map as the HC11 members state them.
    Motorola("mc11a8_4",   "MC68HC11A8/4MHz",   512, 0xB600, 0x10000,  4000, 0, kEeprom),
    Motorola("mc11a8_8",   "MC68HC11A8/8MHz",   512, 0xB600, 0x10000,  8000, 0, kEeprom),
    Motorola("mc11f1_4",   "MC68HC11F1/4MHz",   512, 0xFE00, 0x10000,  4000, 0, kEeprom),
    Motorola("mc11f1_8",   "MC68HC11F1/8MHz",   512, 0xFE00, 0x10000,  8000, 0, kEeprom),
    Motorola("mc11f1_16",  "MC68HC11F1/16MHz",  512, 0xFE00, 0x10000, 16000, 0, kEeprom),  // inferred
    Motorola("mc11e9_4",   "MC68HC11E9/4MHz",   512, 0xB600, 0x10000,  4000, 0, kEeprom),
    Motorola("mc11e9_8",   "MC68HC11E9/8MHz",   512, 0xB600, 0x10000,  8000, 0, kEeprom),
    Motorola("mc11l6_4",   "MC68HC11L6/4MHz",   512, 0xB600, 0x10000,  4000, 0, kEeprom),
    Motorola("mc11l6_8",   "MC68HC11L6/8MHz",   512, 0xB600, 0x10000,  8000, 0, kEeprom),
    Motorola("11es8_4",    "MC68HC11A8/4MHz - old", 512, 0xB600, 0x10000, 4000, 0, kEeprom),
    Motorola("11es8_4",    "MC68HC11A8/8MHz - old", 512, 0xB600, 0x10000, 8000, 0, kEeprom),
    Motorola("11es9_4",    "MC68HC11E9/4MHz - old", 512, 0xB600, 0x10000, 4000, 0, kEeprom),
    Motorola("11es9_8",    "MC68HC11E9/8MHz - old", 512, 0xB600, 0x10000, 8000, 0, kEeprom),
    // MC68HC11EA9 Technical Data.
    Motorola("11ea9_4",    "MC68HC11EA9/4MHz",  512, 0xB600, 0x10000,  4000, 0, kEeprom),
    Motorola("11ea9_8",    "MC68HC11EA9/8MHz",  512, 0xB600, 0x10000,  8000, 0, kEeprom),
    // The 8 MHz crystal of these rows is inferred; KA4, KG4, PA8, PH8 take the K4/P2 EEPROM.
    Motorola("11k4k4_8",   "MC68HC11K4/8MHz",     640, 0x0D80, 0x10000,  8000, 0, kEeprom),  // inferred
    Motorola("11k4k4_8664","MC68HC11K4/8.664MHz", 640, 0x0D80, 0x10000,  8664, 0, kEeprom),  // inferred
    Motorola("11k4k4_16",  "MC68HC11K4/16MHz",    640, 0x0D80, 0x10000, 16000, 0, kEeprom),  // inferred
    Motorola("11k4ka4_8",  "MC68HC11KA4/8MHz",    640, 0x0D80, 0x10000,  8000, 0, kEeprom),
    Motorola("11k4kg4_8",  "MC68HC11KG4/8MHz",    640, 0x0D80, 0x10000,  8000, 0, kEeprom),
    Motorola("11k4p2_8",   "MC68HC11P2/8MHz",     640, 0x0D80, 0x10000,  8000, 0, kEeprom),
    Motorola("11k4pa8_8",  "MC68HC11PA8/8MHz",    640, 0x0D80, 0x10000,  8000, 0, kEeprom),
    Motorola("11k4ph8_8",  "MC68HC11PH8/8MHz",    640, 0x0D80, 0x10000,  8000, 0, kEeprom),
    // HC908: EEPROM 1 at 0x0800..0x09FF, EEPROM 2 at 0x0600..0x07FF on the 60K parts.
    Motorola("908az0",     "MC68HC08AZ0",          512, 0x0800, 0x10000,    0, 10000, kEeprom),
    Motorola("908az16",    "MC68HC08AZ16",         512, 0x0800, 0x10000,    0, 10000, kEeprom),
    Motorola("908az24",    "MC68HC08AZ24",         512, 0x0800, 0x10000,    0, 10000, kEeprom),
    Motorola("908as20",    "MC68HC08AS20",         512, 0x0800, 0x10000,    0, 10000, kEeprom),
    Motorola("908as32",    "MC68HC08AS32",         512, 0x0800, 0x10000,    0, 10000, kEeprom),
    Motorola("908az32",    "MC68HC08AZ32",         512, 0x0800, 0x10000,    0, 10000, kEeprom),
    Motorola("908az3A4",   "MC68HC08AZ32A/4MHz",   512, 0x0800, 0x10000, 4000, 10000, kHc908AZ32A),
    Motorola("908az32A",   "MC68HC08AZ32A/8MHz",   512, 0x0800, 0x10000, 8000, 10000, kHc908AZ32A),
    Motorola("908as60",    "MC68HC908AS60",       1024, 0x0600, 0x10000,    0, 10000, kHc908Flash),
    Motorola("908az60",    "MC68HC908AZ60",       1024, 0x0600, 0x10000,    0, 10000, kHc908Flash),
    Motorola("908az6A4",   "MC68HC908AZ60A/4MHz", 1024, 0x0600, 0x10000, 4000, 10000, kHc908AZ60A),
    Motorola("908az60A",   "MC68HC908AZ60A/8MHz", 1024, 0x0600, 0x10000, 8000, 10000, kHc908AZ60A),
    // HC12: EEPROM sizes from the MC68HC912B32, D60/D60A, DG128/DG128A/DC128A Technical Data; the
    // DG256's 4K EEPROM at 0x8000 as on the MC9S12DG256.
    Motorola("m912b3204",   "MC68HC912B32/4MHz",    768, 0x0D00, 0x10000,  4000, 12000, kEeprom),
    Motorola("m912b3208",   "MC68HC912B32/8MHz",    768, 0x0D00, 0x10000,  8000, 12000, kEeprom),
    Motorola("m912b3216",   "MC68HC912B32/16MHz",   768, 0x0D00, 0x10000, 16000, 12000, kEeprom),
    Motorola("m912d6004",   "MC68HC912D60/4MHz",   1024, 0x0C00, 0x10000,  4000, 12000, kHc12Lockout),
    Motorola("m912d6008",   "MC68HC912D60/8MHz",   1024, 0x0C00, 0x10000,  8000, 12000, kHc12Lockout),
    Motorola("m912d6016",   "MC68HC912D60/16MHz",  1024, 0x0C00, 0x10000, 16000, 12000, kHc12Lockout),
    Motorola("m912d60A04",  "MC68HC912D60A/4MHz",  1024, 0x0C00, 0x10000,  4000, 12000, kHc12Lockout, 1),
    Motorola("m912d60A08",  "MC68HC912D60A/8MHz",  1024, 0x0C00, 0x10000,  8000, 12000, kHc12Lockout, 1),
    Motorola("m912d60A16",  "MC68HC912D60A/16MHz", 1024, 0x0C00, 0x10000, 16000, 12000, kHc12Lockout, 1),
    Motorola("m912g12804",  "MC68HC912DG128/4MHz",   2048, 0x0800, 0x10000,  4000, 15000, kHc12Lockout),
    Motorola("m912g12808",  "MC68HC912DG128/8MHz",   2048, 0x0800, 0x10000,  8000, 15000, kHc12Lockout),
    Motorola("m912g12816",  "MC68HC912DG128/16MHz",  2048, 0x0800, 0x10000, 16000, 15000, kHc12Lockout),
    Motorola("m912g128A04", "MC68HC912DG128A/4MHz",  2048, 0x0800, 0x10000,  4000, 15000, kHc12Lockout, 1),
    Motorola("m912g128A08", "MC68HC912DG128A/8MHz",  2048, 0x0800, 0x10000,  8000, 15000, kHc12Lockout, 1),
    Motorola("m912g128A16", "MC68HC912DG128A/16MHz", 2048, 0x0800, 0x10000, 16000, 15000, kHc12Lockout, 1),
    Motorola("m912c128A04", "MC68HC912DC128A/4MHz",  2048, 0x0800, 0x10000,  4000, 15000, kHc12Lockout, 1),
    Motorola("m912c128A08", "MC68HC912DC128A/8MHz",  2048, 0x0800, 0x10000,  8000, 15000, kHc12Lockout, 1),
    Motorola("m912c128A16", "MC68HC912DC128A/16MHz", 2048, 0x0800, 0x10000, 16000, 15000, kHc12Lockout, 1),
    Motorola("m912g25604",  "MC68HC912DG256/4MHz",   4096, 0x8000, 0x10000,  4000, 15000, kHc12DG256),
    Motorola("m912g25608",  "MC68HC912DG256/8MHz",   4096, 0x8000, 0x10000,  8000, 15000, kHc12DG256),
    Motorola("m912g25616",  "MC68HC912DG256/16MHz",  4096, 0x8000, 0x10000, 16000, 15000, kHc12DG256),
    // S12: MC9S12DG256 (covers DG128) and MC9S12H256 (covers H128) Device User Guides.
    Motorola("9s12dg12804", "MC9S12DG128/4MHz",  2048, 0x8000, 0x10000,  4000, 15000, kEeprom, 1),
    Motorola("9s12dg12808", "MC9S12DG128/8MHz",  2048, 0x8000, 0x10000,  8000, 15000, kEeprom, 1),
    Motorola("9s12dg12816", "MC9S12DG128/16MHz", 2048, 0x8000, 0x10000, 16000, 15000, kEeprom, 1),
    Motorola("9s12dg25604", "MC9S12DG256/4MHz",  4096, 0x8000, 0x10000,  4000, 15000, kEeprom, 1),
    Motorola("9s12dg25608", "MC9S12DG256/8MHz",  4096, 0x8000, 0x10000,  8000, 15000, kEeprom, 1),
    Motorola("9s12dg25616", "MC9S12DG256/16MHz", 4096, 0x8000, 0x10000, 16000, 15000, kEeprom, 1),
    Motorola("9s12h12804",  "MC9S12H128/4MHz",   4096, 0x8000, 0x10000,  4000, 15000, kEeprom, 1),
    Motorola("9s12h12808",  "MC9S12H128/8MHz",   4096, 0x8000, 0x10000,  8000, 15000, kEeprom, 1),
    Motorola("9s12h12816",  "MC9S12H128/16MHz",  4096, 0x8000, 0x10000, 16000, 15000, kEeprom, 1),
    Motorola("9s12h25604",  "MC9S12H256/4MHz",   4096, 0x8000, 0x10000,  4000, 15000, kEeprom, 1),
    Motorola("9s12h25608",  "MC9S12H256/8MHz",   4096, 0x8000, 0x10000,  8000, 15000, kEeprom, 1),
    Motorola("9s12h25616",  "MC9S12H256/16MHz",  4096, 0x8000, 0x10000, 16000, 15000, kEeprom, 1),

    // PIC: code, name, width, prog start, prog size, EE start, EE size, image, config, ID start, ID size,
    //      calibration, program time, erase time, reset wait, config table, flags.
    // Program sizes: Microchip PIC12C5XX, PIC12C67X, PIC16C5X/55X, PIC16C6X, PIC16C7X, PIC16C62X,
    // PIC16CE62X, PIC16C71X, PIC16C77X, PIC16C92X, PIC16F7X, PIC16F62X, PIC16F8X, PIC16F87X,
    // PIC16F818/819, PIC12F629/675 and PIC18FXX2/XX8 data sheets.
    Pic("p12c508",  "PIC12C508",  12, 0, 0x03FE, 0,      0,    0x2000, 0x1FFE, 0x0400, 8, 0x03FE,   150,     0, 30, 0, kPicOtp12),
    Pic("p12c509",  "PIC12C509",  12, 0, 0x07FE, 0,      0,    0x2000, 0x1FFE, 0x0800, 8, 0x07FE,   150,     0, 30, 0, kPicOtp12),
    Pic("p12ce518", "PIC12CE518", 12, 0, 0x03FE, 0,      0,    0x2000, 0x1FFE, 0x0400, 8, 0x03FE,   150,     0, 30, 0, kPicOtp12),
    Pic("p12ce519", "PIC12CE519", 12, 0, 0x07FE, 0,      0,    0x2000, 0x1FFE, 0x0800, 8, 0x07FE,   150,     0, 30, 0, kPicOtp12),
    Pic("p12c671",  "PIC12C671",  12, 0, 0x07FE, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0x07FE,   150,     0, 30, 0, kPicOtp12),
    Pic("p12c672",  "PIC12C672",  12, 0, 0x0FFE, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0x0FFE,   150,     0, 30, 0, kPicOtp12),
    Pic("p12ce673", "PIC12CE673", 12, 0, 0x07FE, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0x07FE,   150,     0, 30, 0, kPicOtp12),
    Pic("p12ce674", "PIC12CE674", 12, 0, 0x0FFE, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0x0FFE,   150,     0, 30, 0, kPicOtp12),
    // Kept as given: 0xFF image bytes of EEPROM (the device's 128 bytes would be 0x100).
    Pic("p12f629",  "PIC12F629",  14, 0, 0x07FE, 0x4200, 0xFF, 0x42FF, 0x400E, 0x4000, 8, 0x07FE, 10000, 10000,  0, 8, kPic12F),
    Pic("p12f675",  "PIC12F675",  14, 0, 0x07FE, 0x4200, 0xFF, 0x42FF, 0x400E, 0x4000, 8, 0x07FE, 10000, 10000,  0, 8, kPic12F),
    Pic("p16c554",  "PIC16C554",  14, 0, 0x0400, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c556",  "PIC16C556",  14, 0, 0x0800, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c558",  "PIC16C558",  14, 0, 0x1000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c61",   "PIC16C61",   14, 0, 0x0800, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c62",   "PIC16C62",   14, 0, 0x1000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c63",   "PIC16C63",   14, 0, 0x2000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c64",   "PIC16C64",   14, 0, 0x1000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c65",   "PIC16C65",   14, 0, 0x2000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c66",   "PIC16C66",   14, 0, 0x4000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c67",   "PIC16C67",   14, 0, 0x4000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c71",   "PIC16C71",   14, 0, 0x0800, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c72",   "PIC16C72",   14, 0, 0x1000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c73",   "PIC16C73",   14, 0, 0x2000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c74",   "PIC16C74",   14, 0, 0x2000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c75",   "PIC16C75",   14, 0, 0x2000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),  // sized as the PIC16C74
    Pic("p16c76",   "PIC16C76",   14, 0, 0x4000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c77",   "PIC16C77",   14, 0, 0x4000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16f72",   "PIC16F72",   14, 0, 0x1000, 0x4100, 0,    0x4100, 0x400E, 0x4000, 8, 0,      10000, 40000,  0, 6, kPicFlash7x),
    Pic("p16f73",   "PIC16F73",   14, 0, 0x2000, 0x4100, 0,    0x4100, 0x400E, 0x4000, 8, 0,      10000, 40000,  0, 6, kPicFlash7x),
    Pic("p16f74",   "PIC16F74",   14, 0, 0x2000, 0x4100, 0,    0x4100, 0x400E, 0x4000, 8, 0,      10000, 30000,  0, 6, kPicFlash7x),
    Pic("p16f76",   "PIC16F76",   14, 0, 0x4000, 0x4100, 0,    0x4100, 0x400E, 0x4000, 8, 0,      10000, 30000,  0, 6, kPicFlash7x),
    Pic("p16f77",   "PIC16F77",   14, 0, 0x4000, 0x4100, 0,    0x4100, 0x400E, 0x4000, 8, 0,      10000, 30000,  0, 6, kPicFlash7x),
    Pic("p16c620",  "PIC16C620",  14, 0, 0x0400, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c621",  "PIC16C621",  14, 0, 0x0800, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c622",  "PIC16C622",  14, 0, 0x1000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16ce623", "PIC16CE623", 14, 0, 0x0400, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16ce624", "PIC16CE624", 14, 0, 0x0800, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16ce625", "PIC16CE625", 14, 0, 0x1000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16f627",  "PIC16F627",  14, 0, 0x0800, 0x4200, 0x100, 0x4300, 0x400E, 0x4000, 8, 0,     10000,     0,  0, 0, kPicFlashEeprom),
    Pic("p16f628",  "PIC16F628",  14, 0, 0x1000, 0x4200, 0x100, 0x4300, 0x400E, 0x4000, 8, 0,     10000,     0,  0, 0, kPicFlashEeprom),
    Pic("p16c710",  "PIC16C710",  14, 0, 0x0400, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c711",  "PIC16C711",  14, 0, 0x0800, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c712",  "PIC16C712",  14, 0, 0x0800, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c713",  "PIC16C713",  14, 0, 0x0800, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),  // sized as the PIC16C712
    Pic("p16c714",  "PIC16C714",  14, 0, 0x1000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),  // sized as the PIC16C715
    Pic("p16c715",  "PIC16C715",  14, 0, 0x1000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c716",  "PIC16C716",  14, 0, 0x1000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c717",  "PIC16C717",  14, 0, 0x1000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c770",  "PIC16C770",  14, 0, 0x1000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c771",  "PIC16C771",  14, 0, 0x2000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c772",  "PIC16C772",  14, 0, 0x2000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),  // sized as the PIC16C771
    Pic("p16c773",  "PIC16C773",  14, 0, 0x2000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c774",  "PIC16C774",  14, 0, 0x2000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p168f818", "PIC16F818",  14, 0, 0x0800, 0x4200, 0x200, 0x4400, 0x400E, 0x4000, 8, 0,     10000, 40000,  0, 2, kPicF81x),
    Pic("p168f819", "PIC16F819",  14, 0, 0x1000, 0x4200, 0x200, 0x4400, 0x400E, 0x4000, 8, 0,     10000, 40000,  0, 2, kPicF81x),
    Pic("p16f83",   "PIC16F83",   14, 0, 0x0400, 0x4200, 0x80, 0x4280, 0x400E, 0x4000, 8, 0,      10000,     0,  0, 7, kPicFlashEeprom),
    Pic("p16f84",   "PIC16F84",   14, 0, 0x0800, 0x4200, 0x80, 0x4280, 0x400E, 0x4000, 8, 0,      10000,     0,  0, 7, kPicFlashEeprom),
    Pic("p16f870",  "PIC16F870",  14, 0, 0x1000, 0x4200, 0x80, 0x4280, 0x400E, 0x4000, 8, 0,      10000,     0,  0, 5, kPicFlashEeprom),
    Pic("p16f871",  "PIC16F871",  14, 0, 0x1000, 0x4200, 0x80, 0x4280, 0x400E, 0x4000, 8, 0,      10000,     0,  0, 5, kPicFlashEeprom),
    Pic("p16f872",  "PIC16F872",  14, 0, 0x1000, 0x4200, 0x80, 0x4280, 0x400E, 0x4000, 8, 0,      10000,     0,  0, 5, kPicFlashEeprom),
    Pic("p16f873",  "PIC16F873",  14, 0, 0x2000, 0x4200, 0x100, 0x4300, 0x400E, 0x4000, 8, 0,     10000,     0,  0, 4, kPicFlashEeprom),
    Pic("p16f874",  "PIC16F874",  14, 0, 0x2000, 0x4200, 0x100, 0x4300, 0x400E, 0x4000, 8, 0,     10000,     0,  0, 4, kPicFlashEeprom),
    Pic("p16f876",  "PIC16F876",  14, 0, 0x4000, 0x4200, 0x200, 0x4400, 0x400E, 0x4000, 8, 0,     10000,     0,  0, 3, kPicFlashEeprom),
    Pic("p16f877",  "PIC16F877",  14, 0, 0x4000, 0x4200, 0x200, 0x4400, 0x400E, 0x4000, 8, 0,     10000,     0,  0, 3, kPicFlashEeprom),
    Pic("p16c923",  "PIC16C923",  14, 0, 0x2000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p16c924",  "PIC16C924",  14, 0, 0x2000, 0,      0,    0x8000, 0x400E, 0x4000, 8, 0,        150,     0,  0, 0, kNone),
    Pic("p18f242",  "PIC18F242",  16, 0, 0x4000, 0xF00000, 0x100, 0xF00100, 0x300000, 0x200000, 8, 0, 10000, 10000, 0, 1, kPic18),
    Pic("p18f248",  "PIC18F248",  16, 0, 0x4000, 0xF00000, 0x100, 0xF00100, 0x300000, 0x200000, 8, 0, 10000, 10000, 0, 1, kPic18),
    Pic("p18f252",  "PIC18F252",  16, 0, 0x8000, 0xF00000, 0x100, 0xF00100, 0x300000, 0x200000, 8, 0, 10000, 10000, 0, 1, kPic18),
    Pic("p18f258",  "PIC18F258",  16, 0, 0x8000, 0xF00000, 0x100, 0xF00100, 0x300000, 0x200000, 8, 0, 10000, 10000, 0, 1, kPic18),
    Pic("p18f442",  "PIC18F442",  16, 0, 0x4000, 0xF00000, 0x100, 0xF00100, 0x300000, 0x200000, 8, 0, 10000, 10000, 0, 1, kPic18),
    Pic("p18f448",  "PIC18F448",  16, 0, 0x4000, 0xF00000, 0x100, 0xF00100, 0x300000, 0x200000, 8, 0, 10000, 10000, 0, 1, kPic18),
    Pic("p18f452",  "PIC18F452",  16, 0, 0x8000, 0xF00000, 0x100, 0xF00100, 0x300000, 0x200000, 8, 0, 10000, 10000, 0, 1, kPic18),
    Pic("p18f458",  "PIC18F458",  16, 0, 0x8000, 0xF00000, 0x100, 0xF00100, 0x300000, 0x200000, 8, 0, 10000, 10000, 0, 1, kPic18),

    // HCS encoders.
    Hcs("hcsxxx", "HCS101"),
    Hcs("hcs200", "HCS200"),
    Hcs("hcsxxx", "HCS201"),
    Hcs("hcsxxx", "HCS300"),
    Hcs("hcsxxx", "HCS301"),
    Hcs("hcsxxx", "HCS320"),
    Hcs("hcsxxx", "HCS360"),
    Hcs("hcsxxx", "HCS361"),
}};
// clang-format on

}  // namespace

const std::array<TE2Info, kDeviceRowCount>& DeviceTable() { return kRows; }

const std::vector<DeviceFamily>& DeviceFamilies() {
  // The family codes and the modules the programmer dispatches to.
  static const std::vector<DeviceFamily> families{
      {"i2cn", "TI2CFrame", {kCatI2c}},
      {"i2cx", "TI2CXFrame", {kCatI2c}},
      {"miwi", "TMicrowireFrame", {kCatMicrowire}},
      {"spis", "TSPIFrame", {kCatSpi}},
      {"spi8", "TSPI8Frame", {kCatSpi}},
      {"sdes", "TSDE2506Frame", {kCatMiscEeprom}},
      {"cxso", "TCXKFrame", {kCatMiscEeprom}},
      {"tcto", "TTC89Frame", {kCatMiscEeprom}},
      {"xxio", "TX2444Frame", {kCatMiscEeprom}},
      {"ford", "TF77007Frame", {kCatMiscEeprom}},
      {"i2cs", "TI2CSFrame", {kCatI2c}},
      {"i2co", "TI2COFrame", {kCatI2c}},
      {"m6m8", "TM6M800Frame", {kCatMiscEeprom}},
      {"m350", "TM35080Frame", {kCatSpi}},
      {"er14", "TER1400Frame", {kCatMiscEeprom}},
      {"spi0", "TSPI0Frame", {kCatSpi}},
      {"nvm3", "TNVM3060Frame", {kCatMiscEeprom}},
      {"miws", "TMicrowireSFrame", {kCatMicrowire}},
      {"mc05", "TM68HC05BFrame", {kCatMotorola}},
      {"mc11", "TM68HC11EFrame", {kCatMotorola}},
      {"11k4", "TM68HC11KFrame", {kCatMotorola}},
      {"ml28", "TM68HC05LFrame", {kCatMotorola}},
      {"m705", "TM68HC705B16Frame", {kCatMotorola}},
      {"m912", "TM68HC912Frame", {kCatMotorola}},
      {"11es", "TM68HC11SFrame", {kCatMotorola}},
      {"11ea", "TM68HC11EAFrame", {kCatMotorola}},
      {"05h1", "TM68HC05HFrame", {kCatMotorola}},
      {"05e6", "TM68HC05EFrame", {kCatMotorola}},
      {"05p3", "TM68HC05PFrame", {kCatMotorola}},
      {"9s12", "TM9S12Frame", {kCatMotorola}},
      {"908a", "TM68HC908AZFrame", {kCatMotorola}},
      {"90s2", "TAT90S23Frame", {kCatAtmel}},
      {"89s5", "TAT89S53Frame", {kCatAtmel}},
      {"p12c", "TPIC12CXXXFrame", {kCatPic}},
      {"p16c", "TPIC16CXXXFrame", {kCatPic}},
      {"p16f", "TPIC16FXXXFrame", {kCatPic}},
      {"p168", "TPIC16F819Frame", {kCatPic}},
      {"p12f", "TPIC12F629Frame", {kCatPic}},
      {"p18f", "TPIC18FXXXFrame", {kCatPic}},
      {"hcs2", "THCS200Frame", {kCatHcs}},
      {"hcsx", "THCSXXXFrame", {kCatHcs}},
      {"fl32", "TFlash32Frame", {kCatFlash29, kCatEeprom28, kCatEprom27}},
      {"file", "TFileFrame", {}},
      {"gdev", "TGroupDevFrame", {}},
      {"exit", "", {}},  // back to the group rows
  };
  return families;
}

}  // namespace tormix
