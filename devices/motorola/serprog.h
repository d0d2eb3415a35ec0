#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "ports/PinRoutines.h"
#include "session/Session.h"

namespace tormix {

// The link to the Tormix Serial Programmer, the box on the COM port that stands in for the
// printer-port adapter in serial-programmer mode and serves as the BDM pod of the HC12 and
// S12 parts. The program sends 9-byte command frames
//   55 75 command P1 P2 P3 P4 P5 checksum   (checksum: bytes 1..7 summed, low 8 bits)
// and reads 8-byte replies R0..R7, of which it looks only at R1 (0x12: accepted) and the
// data in R3..R6. The link keeps no connection state: every user finds the programmer anew.

enum SerProgCommandCode : std::uint8_t {
  spcIdentify = 0x1C,
  spcVersion = 0x15,
  spcSetOutput1 = 0x1E,    // sent without reading a reply
  spcClearOutput1 = 0x1F,  // sent without reading a reply
  spcSetOutput2 = 0x1A,
  spcClearOutput2 = 0x1B,
  spcBdmSpeed = 0x19,
  spcBdm = 0x13,
};

inline constexpr std::uint8_t kSerProgAccepted = 0x12;
inline constexpr char kSerProgNotFoundText[] = "Tormix Serial Programmer not found!";

using SerProgParameters = std::array<std::uint8_t, 5>;  // P1..P5

inline constexpr SerProgParameters kIdentifyParameters{0x00, 0xFC, 0xFF, 0x00, 0x00};

// The commands of the HC12 background-debug mode that spcBdm carries in P1.
enum class BdmOpcode : std::uint8_t {
  Background = 0x90,
  WriteByte = 0xC0,
  WriteWord = 0xC8,
  ReadByte = 0xE0,  // the byte comes back in R5
  ReadWord = 0xE8,  // high byte in R5, low byte in R6
};

// spcBdmSpeed's parameters for the target's crystal in kHz; empty for a crystal the
// programmer has no timing for (then the command is not sent).
std::optional<SerProgParameters> BdmSpeedParameters(std::uint32_t crystalKHz);
// spcBdm's parameters: the opcode, the address low and high, and the data where the
// opcode writes (a byte in P4; a word high byte in P4, low byte in P5).
SerProgParameters BdmParameters(BdmOpcode opcode, std::uint16_t address = 0, std::uint16_t data = 0);

// The one frame buffer of the link: commands go out of it and replies come into it at the
// place of the command's byte 1, so after a command Reply(n) is R(n).
class SerProgLink {
 public:
  static SerProgLink& Of(Session& session) { return session.Shared<SerProgLink>(); }

  std::array<std::uint8_t, 9> Frame{};
  std::uint8_t Reply(std::size_t index) const { return Frame[1 + index]; }
  std::span<std::uint8_t, 8> ReplyBytes() { return std::span<std::uint8_t, 8>(Frame.data() + 1, 8); }
};

// Builds the frame and writes its 9 bytes straight into the UART; reads nothing.
void SerProgSend(Session& session, std::uint8_t command, const SerProgParameters& parameters = {});
// One system read of 8 bytes into the frame buffer; true only when all 8 came.
bool SerProgReadReply(Session& session);
// Drops what is left unread, sends, and reads the reply: true only when it came whole
// with R1 = 0x12. No retries.
bool SerProgCommand(Session& session, std::uint8_t command, const SerProgParameters& parameters = {});
// Reopens the COM port for the programmer (38400 8N1, DTR on), drops whatever was left
// unread, identifies the programmer and reads its version into Session::SerProgVersion.
// Shows nothing beyond the port's own warning.
bool SerProgConnect(Session& session);
// SerProgConnect, and on failure DTR off, the port closed and "Tormix Serial Programmer
// not found!".
bool SerProgFind(Session& session);

// What each of the printer-port adapter's pin operations becomes when the serial
// programmer stands in for it (a set output pulls its line low, as on the adapter).
struct SerialProgrammerLines {
  PinOperation SetOutput1, ClearOutput1;  // line commands, no reply read
  PinOperation SetOutput2, ClearOutput2;  // line commands, acknowledged
  PinOperation SetOutput3, ClearOutput3;  // break on TxD
  PinOperation SetOutput4, ClearOutput4;  // DTR dropped / raised
  PinOperation SetOutput5, ClearOutput5;  // RTS raised / dropped
  PinQuery ReadDataInput;                 // CTS inverted, for ReadInput2/3Inverted
};
const SerialProgrammerLines& SerialProgrammerLineMap();

}  // namespace tormix
