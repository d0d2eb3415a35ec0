#pragma once

// What passes between the program and the tormixio driver: the control codes, the byte
// layout of each request's input and of what a read returns. Standard C++ only, so that
// the driver (which sees nothing of the program) and its client (which sees nothing of the
// kernel) share one definition, as a kernel and its user space share an API header.
//
// A request's input is a byte string, not a structure: every field is little-endian and
// may lie at any alignment, and the input's length is exactly what the driver checks. An
// input shorter than its layout fails with an invalid-parameter status (error 87) and
// changes nothing; a known request that fits succeeds, and so does an unknown code.

#include <cstddef>
#include <cstdint>

namespace tormix::tormixio {

// ---- Control codes, compared by the driver as raw numbers ------------------------------

constexpr std::uint32_t IOCTL_GRANT_IO = 4;
constexpr std::uint32_t IOCTL_GET_LPT1_BASE = 8;
constexpr std::uint32_t IOCTL_WRITE_PORT = 12;
constexpr std::uint32_t IOCTL_DENY_ALL_PORTS = 16;  // no input
constexpr std::uint32_t IOCTL_ALLOW_ALL_PORTS = 20;  // no input
constexpr std::uint32_t IOCTL_SET_MAP_BYTE = 24;
constexpr std::uint32_t IOCTL_SETUP_CAPTURE = 32;
constexpr std::uint32_t IOCTL_SETUP_TIMING = 34;
constexpr std::uint32_t IOCTL_SETUP_FLAG_READ = 36;

// ---- Request inputs: each field's offset, and the input's length -------------------------

// Request 4: installs the driver's port map for a process, which must be the caller.
namespace grantio {
constexpr std::size_t kProcessId = 0;  // u32
constexpr std::uint32_t kBytes = 4;
}  // namespace grantio

// Request 8 has no input; its output is the u16 base the firmware recorded for the first
// printer port, 0 where it recorded none.
namespace lpt1base {
constexpr std::uint32_t kBytes = 2;
}  // namespace lpt1base

// Request 12: one port write, made from kernel mode past any map.
namespace writeport {
constexpr std::size_t kPort = 0;   // u16
constexpr std::size_t kValue = 2;  // u8
constexpr std::uint32_t kBytes = 3;
}  // namespace writeport

// Request 24: one byte of the map (a set bit denies its port). An index past the map's
// 8192 bytes is refused.
namespace setmapbyte {
constexpr std::size_t kIndex = 0;  // u16
constexpr std::size_t kValue = 2;  // u8
constexpr std::uint32_t kBytes = 3;
}  // namespace setmapbyte

// Request 32: the next read captures the status lines of the printer port at `kPort`, N
// samples at most, each status byte s recorded as (s XOR xor mask) AND and mask. An N
// below 2 keeps the read the last request chose; a capture read then takes no sample.
namespace setupcapture {
constexpr std::size_t kSampleCount = 0;  // u32 N
constexpr std::size_t kPort = 4;         // u16 printer-port base
constexpr std::size_t kAndMask = 6;      // u8
constexpr std::size_t kXorMask = 7;      // u8
constexpr std::uint32_t kBytes = 8;
}  // namespace setupcapture

// Request 34: the next read times the two calibration loops against the real-time clock.
// The clock word names the clock's index port (0x0070); the driver keeps it but always
// times against the PC's clock.
namespace setuptiming {
constexpr std::size_t kPort = 0;       // u16 printer-port base
constexpr std::size_t kClockWord = 2;  // u16
constexpr std::uint32_t kBytes = 4;
}  // namespace setuptiming

// Request 36: the next read returns the flag word, 0x0040 with this byte in its high byte.
namespace setupflagread {
constexpr std::size_t kFlag = 0;  // u8
constexpr std::uint32_t kBytes = 1;
}  // namespace setupflagread

// ---- What a read returns -----------------------------------------------------------------
// A read answers the last of requests 32, 34 and 36; before any of them it returns count 0.
// A buffer shorter than the result fails with an insufficient-buffer status (error 122)
// and is left untouched.

// After request 32: count K, with entries 0..K valid in a buffer of Bytes(N): first N u32
// counters (the iteration at which each entry's run ended), then N value bytes.
namespace captureread {
constexpr std::uint64_t CounterAt(std::uint32_t entry) { return 4ull * entry; }
constexpr std::uint64_t ValueAt(std::uint32_t n, std::uint32_t entry) { return 4ull * n + entry; }
constexpr std::uint64_t Bytes(std::uint32_t n) { return 5ull * n; }
}  // namespace captureread

// After request 34: the iterations of each loop in one second; both 0 when the clock never
// ticked.
namespace timingread {
constexpr std::size_t kCount1 = 0;  // u32
constexpr std::size_t kCount2 = 4;  // u32
constexpr std::uint32_t kBytes = 8;
}  // namespace timingread

// After request 36: the u16 flag word.
namespace flagread {
constexpr std::uint32_t kBytes = 2;
}  // namespace flagread

// ---- Little-endian fields at any alignment ---------------------------------------------

constexpr std::uint16_t LoadU16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

constexpr std::uint32_t LoadU32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(LoadU16(bytes)) | (static_cast<std::uint32_t>(LoadU16(bytes + 2)) << 16);
}

constexpr void StoreU16(std::uint8_t* bytes, std::uint16_t value) {
  bytes[0] = static_cast<std::uint8_t>(value);
  bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

constexpr void StoreU32(std::uint8_t* bytes, std::uint32_t value) {
  StoreU16(bytes, static_cast<std::uint16_t>(value));
  StoreU16(bytes + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace tormix::tormixio
