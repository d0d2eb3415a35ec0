#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "session/Session.h"
#include "session/StopFlag.h"

namespace tormix {

// The serial port, used two ways on one handle: through the system (open, line settings,
// time-outs, RTS) and straight through the UART's registers, which bypass the system's
// driver once the port is open. The state is the session's Com; "open" is always
// Com.ComHandle != -1 (0 is a valid handle). A serial base of 0 means there is no UART:
// register operations then touch no port, and those with a result give false.

// The text after the port name in the box shown when the port does not open.
inline constexpr char kComPortNotOpenText[] = " is not open! See Options Com Port.";
// How often a receive or transmit wait polls the line-status register before giving up.
inline constexpr std::uint32_t kComPollLimit = 1'048'575;

// Sets the serial base and the register addresses derived from it.
void SetComRegisters(Session& session, std::uint16_t base);

// Opens the port named by the "ComPort" setting (unless open: then its handle, with nothing changed) at `baud`, 8 data
// bits, no parity, one stop bit, then sets the UART for direct access: line control 3
// (8N1, divisor latch off) and no UART interrupts, so that the system's driver no longer
// takes received bytes. A port that does not open is reported in a warning box; one that
// does not take the settings is closed again quietly. Returns the handle, or -1.
FileHandle OpenComPortDirect(Session& session, std::uint32_t baud);
FileHandle OpenComPortDirect9600(Session& session);
// As OpenComPortDirect(9600) with RTS control disabled, leaving the UART to the system's
// driver: for callers that read and write through the system.
FileHandle OpenComPort(Session& session);
void CloseComPort(Session& session);

// Through the system, on the open port; false when closed or refused. Parity and stop bits
// are the system's codes (platform/SerialPorts.h).
bool SetComState(Session& session, std::uint32_t baud, std::uint8_t dataBits, std::uint8_t parity,
                 std::uint8_t stopBits);
// Time-outs in milliseconds (SerialTimeouts has their meaning).
bool SetComTimeouts(Session& session, std::uint32_t readInterval, std::uint32_t readTotalMultiplier,
                    std::uint32_t readTotalConstant, std::uint32_t writeTotalMultiplier,
                    std::uint32_t writeTotalConstant);
bool RtsOnApi(Session& session);
bool RtsOffApi(Session& session);
// One read call through the system into `buffer`, bounded by the time-outs: how many bytes
// came (0 when the port is closed or the call failed).
std::uint32_t ComReadApi(Session& session, std::span<std::uint8_t> buffer);

// The divisor of the UART's 1.8432 MHz clock for `baud`: the fixed table of the usual
// rates, otherwise round(1 843 320 / (16 × baud)), ties to even. Empty for 0 baud and for a
// divisor of 0 or above 65535, which the UART cannot take.
std::optional<std::uint16_t> ComDivisorForBaud(std::uint32_t baud);
// Writes that divisor through the divisor latch, leaving line control as it was. False
// when the port is closed, there is no UART or the rate is refused.
bool SetComDivisor(Session& session, std::uint32_t baud);

// Straight through the registers, on the open port. ComWriteByte reads the receive buffer
// once (a pending byte is dropped), waits for an empty transmit holding register and
// writes the byte. ComReadByte waits for a received byte. Each wait polls the line-status
// register at most kComPollLimit times, and gives false past that.
bool ComWriteByte(Session& session, std::uint8_t byte);
// As ComWriteByte, and its wait also ends (false) once `stop` is set: for a script, whose
// Stop must not wait out a million polls.
bool ComWriteByte(Session& session, std::uint8_t byte, const StopFlag& stop);
bool ComReadByte(Session& session, std::uint8_t& byte);
// As ComReadByte with at most count - 1 polls: count 0 and 1 give false without a poll.
bool ComReadByteTimeout(Session& session, std::uint8_t& byte, std::uint32_t count);

// Line operations: one read-modify-write of one register, whether or not the port is open
// (power-off drops DTR even with the port closed). Device protocols call them through
// routine pointers of this type for every edge.
using ComLineOperation = void (*)(Session& session);
void RtsOn(Session& session);
void RtsOff(Session& session);
void DtrOn(Session& session);
void DtrOff(Session& session);
void TxdBreakOn(Session& session);   // TxD held at space
void TxdBreakOff(Session& session);
// True when CTS is not asserted (modem-status bit 4 is 0).
bool ReadCtsInverted(Session& session);

}  // namespace tormix
