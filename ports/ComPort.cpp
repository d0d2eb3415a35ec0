/*
 * Drives one serial port by two routes that share session.Com: system calls on its handle, and
 * direct access to the UART's registers. SetComRegisters has to supply the register addresses
 * before any direct operation, and either open call supplies the handle. Byte transfers and
 * divisor changes need both the handle and a nonzero base, line operations need only the base, and
 * the calls through the system only the handle. Where one is lacking, an operation does nothing
 * and reports false or zero if it has a result.
 */
#include "ports/ComPort.h"

#include <array>
#include <utility>

#include "session/Dialogs.h"

namespace tormix {

namespace {

constexpr std::uint8_t kLcrEightNoneOne = 0x03;
constexpr std::uint8_t kLcrBreak = 0x40;
constexpr std::uint8_t kLcrDivisorLatch = 0x80;
constexpr std::uint8_t kMcrDtr = 0x01;
constexpr std::uint8_t kMcrRts = 0x02;
constexpr std::uint8_t kLsrDataReady = 0x01;
constexpr std::uint8_t kLsrThrEmpty = 0x20;
constexpr std::uint8_t kMsrCts = 0x10;

// An exact match here wins over the rounding rule in ComDivisorForBaud, and the two can differ:
// 7800 baud gives 14 from the table, while the rule would round 14.77 up to 15.
constexpr std::array<std::pair<std::uint32_t, std::uint16_t>, 15> kDivisorTable{{
    {150, 768}, {300, 384}, {600, 192}, {1200, 96}, {1800, 64}, {2000, 58}, {2400, 48}, {3600, 32},
    {4800, 24}, {7200, 16}, {7800, 14}, {9600, 12}, {19200, 6}, {38400, 3}, {57600, 2},
}};
// Not the UART's 1 843 200 Hz: the rates outside the table have always been worked out
// from this constant, and boot loaders found by it expect its rounding.
constexpr std::uint64_t kDivisorRuleClock = 1'843'320;

bool IsOpen(const Session& session) { return session.Com.ComHandle != kInvalidFileHandle; }
bool HasUart(const Session& session) { return session.Com.Base != 0; }

// Reads the register back before writing, so the other bits keep their state: raising RTS leaves
// DTR as it was. The read and the write are two bus accesses, so a change made to the register
// between them would be overwritten.
void SetBits(Session& session, std::uint16_t port, std::uint8_t bits) {
  if (!HasUart(session)) return;
  PortBus& ports = session.Ports();
  ports.Out8(port, static_cast<std::uint8_t>(ports.In8(port) | bits));
}

void ClearBits(Session& session, std::uint16_t port, std::uint8_t bits) {
  if (!HasUart(session)) return;
  PortBus& ports = session.Ports();
  ports.Out8(port, static_cast<std::uint8_t>(ports.In8(port) & ~bits));
}

// Polls the line-status register up to `polls` times for `bits`, and no longer once `stop`
// (when given) is set.
bool PollLineStatus(Session& session, std::uint8_t bits, std::uint32_t polls, const StopFlag* stop = nullptr) {
  PortBus& ports = session.Ports();
  const std::uint16_t lineStatus = session.Com.LineStatusRegister;
  for (std::uint32_t i = 0; i < polls; ++i) {
    if (ports.In8(lineStatus) & bits) return true;
    // Tested after the poll, so a status bit that is already up wins even when the stop flag is
    // set.
    if (stop && stop->IsSet()) return false;
  }
  return false;
}

bool WriteByteWithin(Session& session, std::uint8_t byte, const StopFlag* stop) {
  if (!IsOpen(session) || !HasUart(session)) return false;
  PortBus& ports = session.Ports();
  // Reading the data register takes a waiting byte out of the receiver, so a later ComReadByte
  // does not mistake it for an answer to the byte sent here.
  ports.In8(session.Com.DataRegister);
  // Bounded, so that a transmitter that never empties cannot hang the program.
  if (!PollLineStatus(session, kLsrThrEmpty, kComPollLimit, stop)) return false;
  ports.Out8(session.Com.DataRegister, byte);
  return true;
}

// The open shared by both ways of using the port; the settings have 8N1 at `baud`.
FileHandle OpenWithSettings(Session& session, std::uint32_t baud, bool rtsDisabled) {
  ComPortState& com = session.Com;
  if (IsOpen(session)) return com.ComHandle;
  const FileHandle handle = session.FileSystem().Open(session.portSettings.ComPort);
  if (handle == kInvalidFileHandle) {
    ShowWarning(session.Ui(), session.portSettings.ComPort + kComPortNotOpenText);
    return kInvalidFileHandle;
  }
  SerialPorts& serial = session.SerialApi();
  SerialState state;
  // The current state is read first so that the fields not assigned below go back to the system
  // unchanged.
  bool applied = serial.GetState(handle, &state);
  if (applied) {
    state.baudRate = baud;
    state.byteSize = 8;
    state.parity = serial::kNoParity;
    state.stopBits = serial::kOneStopBit;
    if (rtsDisabled) state.rtsControl = RtsControl::Disable;
    applied = serial.SetState(handle, state);
  }
  if (!applied) {
    // Closed before com.ComHandle is assigned, so the session still counts as closed and a later
    // open can try again.
    session.FileSystem().Close(handle);
    return kInvalidFileHandle;
  }
  com.ComHandle = handle;
  return handle;
}

}  // namespace

// Only computes addresses and touches no port. A base of 0x3F8 puts line status at 0x3FD; a base
// of 0 leaves addresses 0 to 6, which is why the direct operations test HasUart first.
void SetComRegisters(Session& session, std::uint16_t base) {
  ComPortState& com = session.Com;
  com.Base = base;
  com.DataRegister = base;
  com.InterruptEnableRegister = static_cast<std::uint16_t>(base + 1);
  com.LineControlRegister = static_cast<std::uint16_t>(base + 3);
  com.ModemControlRegister = static_cast<std::uint16_t>(base + 4);
  com.LineStatusRegister = static_cast<std::uint16_t>(base + 5);
  com.ModemStatusRegister = static_cast<std::uint16_t>(base + 6);
}

FileHandle OpenComPortDirect(Session& session, std::uint32_t baud) {
  // OpenWithSettings would also return the existing handle, but the code after it would then
  // rewrite the UART's registers under a port already in use.
  if (IsOpen(session)) return session.Com.ComHandle;
  const FileHandle handle = OpenWithSettings(session, baud, false);
  if (handle != kInvalidFileHandle && HasUart(session)) {
    // Goes first because it clears the divisor latch bit: with the latch on, the next write would
    // land in the divisor's high byte instead of the interrupt enables.
    session.Ports().Out8(session.Com.LineControlRegister, kLcrEightNoneOne);
    session.Ports().Out8(session.Com.InterruptEnableRegister, 0);
  }
  return handle;
}

FileHandle OpenComPortDirect9600(Session& session) { return OpenComPortDirect(session, 9600); }

FileHandle OpenComPort(Session& session) { return OpenWithSettings(session, 9600, true); }

void CloseComPort(Session& session) {
  if (IsOpen(session)) session.FileSystem().Close(session.Com.ComHandle);
  // Resetting the handle is what marks the port closed, so a second call closes nothing. The
  // register addresses stay, and the line operations keep working.
  session.Com.ComHandle = kInvalidFileHandle;
}

bool SetComState(Session& session, std::uint32_t baud, std::uint8_t dataBits, std::uint8_t parity,
                 std::uint8_t stopBits) {
  if (!IsOpen(session)) return false;
  SerialPorts& serial = session.SerialApi();
  SerialState state;
  // Starts from the port's present state, so a setting outside these four, such as the RTS control
  // chosen at opening, is kept.
  if (!serial.GetState(session.Com.ComHandle, &state)) return false;
  state.baudRate = baud;
  state.byteSize = dataBits;
  state.parity = parity;
  state.stopBits = stopBits;
  return serial.SetState(session.Com.ComHandle, state);
}

bool SetComTimeouts(Session& session, std::uint32_t readInterval, std::uint32_t readTotalMultiplier,
                    std::uint32_t readTotalConstant, std::uint32_t writeTotalMultiplier,
                    std::uint32_t writeTotalConstant) {
  if (!IsOpen(session)) return false;
  const SerialTimeouts timeouts{readInterval, readTotalMultiplier, readTotalConstant, writeTotalMultiplier,
                                writeTotalConstant};
  return session.SerialApi().SetTimeouts(session.Com.ComHandle, timeouts);
}

bool RtsOnApi(Session& session) {
  return IsOpen(session) && session.SerialApi().EscapeFunction(session.Com.ComHandle, SerialFunction::SetRts);
}

bool RtsOffApi(Session& session) {
  return IsOpen(session) && session.SerialApi().EscapeFunction(session.Com.ComHandle, SerialFunction::ClearRts);
}

std::uint32_t ComReadApi(Session& session, std::span<std::uint8_t> buffer) {
  if (!IsOpen(session)) return 0;
  std::uint32_t transferred = 0;
  const bool read = session.SerialApi().Read(session.Com.ComHandle, buffer.data(),
                                             static_cast<std::uint32_t>(buffer.size()), &transferred);
  // A count left behind by a failed call is not passed on.
  return read ? transferred : 0;
}

std::optional<std::uint16_t> ComDivisorForBaud(std::uint32_t baud) {
  if (baud == 0) return std::nullopt;
  for (const auto& [rate, divisor] : kDivisorTable) {
    if (rate == baud) return divisor;
  }
  // round(clock / (16 × baud)) in integers, ties to even.
  const std::uint64_t denominator = 16 * std::uint64_t{baud};
  // For 9000 baud the denominator is 144000, the quotient 12 and the remainder 115320; twice that
  // exceeds the denominator, so the divisor becomes 13. The 64-bit type keeps 16 × baud from
  // overflowing at high rates.
  std::uint64_t divisor = kDivisorRuleClock / denominator;
  const std::uint64_t twiceRemainder = 2 * (kDivisorRuleClock % denominator);
  if (twiceRemainder > denominator || (twiceRemainder == denominator && (divisor & 1) != 0)) ++divisor;
  // 1 baud would need a divisor above 115000 and 300000 baud rounds to 0, so both are refused.
  if (divisor == 0 || divisor > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(divisor);
}

bool SetComDivisor(Session& session, std::uint32_t baud) {
  const std::optional<std::uint16_t> divisor = ComDivisorForBaud(baud);
  if (!divisor || !IsOpen(session) || !HasUart(session)) return false;
  PortBus& ports = session.Ports();
  const ComPortState& com = session.Com;
  const std::uint8_t lineControl = ports.In8(com.LineControlRegister);
  // While the latch bit is set, the data and interrupt-enable addresses reach the divisor's low
  // and high bytes. For 300 baud the divisor 384 is written as 0x80, then 0x01. Line control must
  // be restored last, or later byte transfers would hit the divisor instead of the data register.
  ports.Out8(com.LineControlRegister, static_cast<std::uint8_t>(lineControl | kLcrDivisorLatch));
  ports.Out8(com.DataRegister, static_cast<std::uint8_t>(*divisor & 0xFF));
  ports.Out8(com.InterruptEnableRegister, static_cast<std::uint8_t>(*divisor >> 8));
  ports.Out8(com.LineControlRegister, lineControl);
  return true;
}

bool ComWriteByte(Session& session, std::uint8_t byte) { return WriteByteWithin(session, byte, nullptr); }

bool ComWriteByte(Session& session, std::uint8_t byte, const StopFlag& stop) {
  return WriteByteWithin(session, byte, &stop);
}

bool ComReadByteTimeout(Session& session, std::uint8_t& byte, std::uint32_t count) {
  // Refusing counts below 2 also keeps count - 1 from wrapping to a huge number of polls when
  // count is 0.
  if (!IsOpen(session) || !HasUart(session) || count < 2) return false;
  if (!PollLineStatus(session, kLsrDataReady, count - 1)) return false;
  byte = session.Ports().In8(session.Com.DataRegister);
  return true;
}

bool ComReadByte(Session& session, std::uint8_t& byte) {
  // The extra 1 makes up for the count - 1 in the callee, giving exactly kComPollLimit polls.
  return ComReadByteTimeout(session, byte, kComPollLimit + 1);
}

void RtsOn(Session& session) { SetBits(session, session.Com.ModemControlRegister, kMcrRts); }
void RtsOff(Session& session) { ClearBits(session, session.Com.ModemControlRegister, kMcrRts); }
void DtrOn(Session& session) { SetBits(session, session.Com.ModemControlRegister, kMcrDtr); }
void DtrOff(Session& session) { ClearBits(session, session.Com.ModemControlRegister, kMcrDtr); }
// The break bit shares line control with the frame format, which the read-modify-write preserves.
void TxdBreakOn(Session& session) { SetBits(session, session.Com.LineControlRegister, kLcrBreak); }
void TxdBreakOff(Session& session) { ClearBits(session, session.Com.LineControlRegister, kLcrBreak); }

bool ReadCtsInverted(Session& session) {
  if (!HasUart(session)) return false;  // no UART: the lines read high, as an empty bus does
  // A status with bit 4 set gives false, and one with it clear gives true.
  return (session.Ports().In8(session.Com.ModemStatusRegister) & kMsrCts) == 0;
}

}  // namespace tormix
