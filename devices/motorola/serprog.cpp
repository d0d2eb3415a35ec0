#include "devices/motorola/serprog.h"

#include <string>

#include "platform/SerialPorts.h"
#include "ports/ComPort.h"
#include "ports/Delays.h"

namespace tormix {

namespace {

constexpr std::uint32_t kLinkBaud = 38400;
constexpr std::uint64_t kDtrSettleMicroseconds = 100'000;

// 10 ms between bytes, 10 ms per byte and 10 ms more: 90 ms at most for one reply.
bool SetReplyTimeouts(Session& session) { return SetComTimeouts(session, 10, 10, 10, 1, 1); }

// Everything already received and not read: replies of the line commands that are never
// read, and anything a disturbed frame brought. Left in the system's buffer, a stale reply
// would be taken for the answer to the next command.
void DropUnread(Session& session) {
  SetComTimeouts(session, serial::kMaxTimeout, 0, 0, 1, 1);  // a read returns at once
  std::array<std::uint8_t, 64> sink{};
  while (ComReadApi(session, sink) != 0) {
  }
  SetReplyTimeouts(session);
}

void SendSetOutput1(Session& session) { SerProgSend(session, spcSetOutput1); }
void SendClearOutput1(Session& session) { SerProgSend(session, spcClearOutput1); }
// As pin operations these have no result; a refused one shows in what the device answers.
void SendSetOutput2(Session& session) { SerProgCommand(session, spcSetOutput2); }
void SendClearOutput2(Session& session) { SerProgCommand(session, spcClearOutput2); }

}  // namespace

std::optional<SerProgParameters> BdmSpeedParameters(std::uint32_t crystalKHz) {
  switch (crystalKHz) {
    case 4000: return SerProgParameters{0x00, 0x08, 0x02, 0x03, 0xC8};
    case 8000: return SerProgParameters{0x00, 0x04, 0x01, 0x01, 0x64};
    case 16000: return SerProgParameters{0x01, 0x00, 0x00, 0x00, 0x32};
    default: return std::nullopt;
  }
}

SerProgParameters BdmParameters(BdmOpcode opcode, std::uint16_t address, std::uint16_t data) {
  SerProgParameters parameters{static_cast<std::uint8_t>(opcode), 0, 0, 0, 0};
  if (opcode == BdmOpcode::Background) return parameters;
  parameters[1] = static_cast<std::uint8_t>(address & 0xFF);
  parameters[2] = static_cast<std::uint8_t>(address >> 8);
  if (opcode == BdmOpcode::WriteByte) {
    parameters[3] = static_cast<std::uint8_t>(data & 0xFF);
  } else if (opcode == BdmOpcode::WriteWord) {
    parameters[3] = static_cast<std::uint8_t>(data >> 8);
    parameters[4] = static_cast<std::uint8_t>(data & 0xFF);
  }
  return parameters;
}

void SerProgSend(Session& session, std::uint8_t command, const SerProgParameters& parameters) {
  std::array<std::uint8_t, 9>& frame = SerProgLink::Of(session).Frame;
  frame[0] = 0x55;
  frame[1] = 0x75;
  frame[2] = command;
  for (std::size_t i = 0; i < parameters.size(); ++i) frame[3 + i] = parameters[i];
  std::uint8_t sum = 0;
  for (std::size_t i = 1; i <= 7; ++i) sum = static_cast<std::uint8_t>(sum + frame[i]);
  frame[8] = sum;
  for (const std::uint8_t byte : frame) {
    if (!ComWriteByte(session, byte)) return;  // a closed port or a stuck transmitter
  }
}

bool SerProgReadReply(Session& session) {
  return ComReadApi(session, SerProgLink::Of(session).ReplyBytes()) == 8;
}

bool SerProgCommand(Session& session, std::uint8_t command, const SerProgParameters& parameters) {
  DropUnread(session);
  SerProgSend(session, command, parameters);
  return SerProgReadReply(session) && SerProgLink::Of(session).Reply(1) == kSerProgAccepted;
}

bool SerProgConnect(Session& session) {
  CloseComPort(session);
  OpenComPort(session);
  // Checked before anything touches the port's state or its lines: a port that did not
  // open has no state to set, and its DTR may belong to someone else.
  if (session.Com.ComHandle == kInvalidFileHandle) return false;
  SetComState(session, kLinkBaud, 8, serial::kNoParity, serial::kOneStopBit);
  SetReplyTimeouts(session);
  DtrOn(session);
  DelayMicroseconds(session, kDtrSettleMicroseconds);
  DropUnread(session);
  if (!SerProgCommand(session, spcIdentify, kIdentifyParameters)) return false;
  if (!SerProgCommand(session, spcVersion)) return false;
  const SerProgLink& link = SerProgLink::Of(session);
  std::string version;
  for (std::size_t r = 3; r <= 6; ++r) version += (r > 3 ? "." : "") + std::to_string(unsigned{link.Reply(r)});
  session.SerProgVersion = version;
  return true;
}

bool SerProgFind(Session& session) {
  if (SerProgConnect(session)) return true;
  DtrOff(session);
  CloseComPort(session);
  session.Ui().ShowMessage({kSerProgNotFoundText, "Error", DialogIcon::Error, {DialogButton::Ok}, DialogButton::Ok});
  return false;
}

const SerialProgrammerLines& SerialProgrammerLineMap() {
  static constexpr SerialProgrammerLines kLines{
      SendSetOutput1, SendClearOutput1, SendSetOutput2, SendClearOutput2, TxdBreakOn, TxdBreakOff,
      DtrOff,         DtrOn,            RtsOn,          RtsOff,           ReadCtsInverted,
  };
  return kLines;
}

}  // namespace tormix
