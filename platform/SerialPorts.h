#pragma once

#include <cstdint>
#include <optional>

#include "platform/Files.h"

namespace tormix {

// The codes the system's serial API uses for parity and stop bits (they reach the program
// as numbers, e.g. from scripts).
namespace serial {
constexpr std::uint8_t kNoParity = 0;
constexpr std::uint8_t kOddParity = 1;
constexpr std::uint8_t kEvenParity = 2;
constexpr std::uint8_t kMarkParity = 3;
constexpr std::uint8_t kSpaceParity = 4;

constexpr std::uint8_t kOneStopBit = 0;
constexpr std::uint8_t kOne5StopBits = 1;  // only with 5 data bits
constexpr std::uint8_t kTwoStopBits = 2;   // not with 5 data bits

constexpr std::uint32_t kMaxTimeout = 0xFFFFFFFF;
}  // namespace serial

// What the driver does with RTS while the port is open: hold it low or high (the serial
// functions below still set and clear it by hand).
enum class RtsControl : std::uint8_t { Disable, Enable };

struct SerialState {
  std::uint32_t baudRate = 9600;
  std::uint8_t byteSize = 8;  // 5..8
  std::uint8_t parity = serial::kNoParity;
  std::uint8_t stopBits = serial::kOneStopBit;
  RtsControl rtsControl = RtsControl::Enable;
};

// Time-outs in milliseconds, with the system's meaning:
// - a read waits at most readTotalMultiplier × bytes asked + readTotalConstant (both 0: no
//   total limit) and, once a byte has come, at most readInterval between two bytes (0: no
//   interval limit);
// - readInterval = kMaxTimeout with both totals 0: a read returns at once with what is
//   there;
// - readInterval and readTotalMultiplier = kMaxTimeout, 0 < readTotalConstant < kMaxTimeout:
//   a read returns as soon as a byte is there, and gives up after readTotalConstant;
// - a write waits at most writeTotalMultiplier × bytes + writeTotalConstant (both 0: no
//   limit).
// A time-out is not a failure: the call succeeds with fewer bytes transferred.
struct SerialTimeouts {
  std::uint32_t readInterval = 0;
  std::uint32_t readTotalMultiplier = 0;
  std::uint32_t readTotalConstant = 0;
  std::uint32_t writeTotalMultiplier = 0;
  std::uint32_t writeTotalConstant = 0;
};

// The system's extended functions on the modem-control lines.
enum class SerialFunction { SetRts, ClearRts, SetDtr, ClearDtr };

// The system's serial API on a serial port opened by name through Files ("COM1".."COM4").
// A failed call returns false and leaves its reason in LastError() of the calling thread:
// an invalid handle for a handle that is not open, an invalid function for an open device
// that is no serial port, an invalid parameter for a state the port cannot take.
class SerialPorts {
 public:
  virtual ~SerialPorts() = default;
  virtual bool GetState(FileHandle handle, SerialState* state) = 0;
  virtual bool SetState(FileHandle handle, const SerialState& state) = 0;
  virtual bool GetTimeouts(FileHandle handle, SerialTimeouts* timeouts) = 0;
  virtual bool SetTimeouts(FileHandle handle, const SerialTimeouts& timeouts) = 0;
  virtual bool EscapeFunction(FileHandle handle, SerialFunction function) = 0;
  // Blocking, bounded by the time-outs; `*transferred` says how many bytes moved.
  virtual bool Read(FileHandle handle, void* buffer, std::uint32_t size, std::uint32_t* transferred) = 0;
  virtual bool Write(FileHandle handle, const void* buffer, std::uint32_t size,
                     std::uint32_t* transferred) = 0;
  virtual std::uint32_t LastError() const = 0;
};

// Whether a port may take `state`'s frame (data bits, parity, stop bits); the baud rate is
// each port's own business.
bool IsValidSerialFrame(const SerialState& state);

// When a read ends, from the time-outs and the number of bytes asked; shared by every
// implementation so that they end reads alike. Times are nanoseconds on the caller's clock.
class SerialReadRule {
 public:
  SerialReadRule(const SerialTimeouts& timeouts, std::uint32_t size);
  // Return with whatever is there, without waiting.
  bool ReturnAtOnce() const { return atOnce_; }
  // Whether `received` bytes end the read.
  bool Satisfied(std::uint32_t received) const {
    return received >= size_ || (firstByteEnds_ && received > 0);
  }
  // The time by which the read gives up, given its start and the arrival of its latest
  // byte (none yet: empty); empty when it may wait for ever.
  std::optional<std::uint64_t> Deadline(std::uint64_t start, std::optional<std::uint64_t> lastByte) const;

 private:
  std::uint32_t size_;
  bool atOnce_ = false;
  bool firstByteEnds_ = false;
  std::optional<std::uint64_t> totalNs_;
  std::optional<std::uint64_t> intervalNs_;
};

// The time by which a write of `size` bytes started at `start` gives up; empty: never.
std::optional<std::uint64_t> SerialWriteDeadline(const SerialTimeouts& timeouts, std::uint32_t size,
                                                 std::uint64_t start);

}  // namespace tormix
