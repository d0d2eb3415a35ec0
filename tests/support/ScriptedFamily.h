#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devices/eeprom/e2Base.h"

namespace tormix::fixtures {

// A serial-EEPROM family whose Transfer is a script: every call is recorded as
// "<letter> <address>", and the script decides the answer (all succeed without one).
// Header only: the test programs that use it link the device modules themselves.
class ScriptedFamily : public TE2BaseFrame {
 public:
  using Script = std::function<bool(char, std::uint16_t&, std::uint32_t)>;
  explicit ScriptedFamily(Session& session) : TE2BaseFrame(session) {}

  bool Transfer(E2Command command, std::uint16_t& word, DeviceRow, std::uint32_t address) override {
    const char letter = static_cast<char>(command);
    calls.push_back(std::string(1, letter) + " " + std::to_string(address));
    return script ? script(letter, word, address) : true;
  }

  Script script;
  std::vector<std::string> calls;
};

}  // namespace tormix::fixtures
