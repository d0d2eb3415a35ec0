#pragma once

#include <cstdint>

#include "app/OptionsForm.h"
#include "session/Session.h"

namespace tormix {

// "SizeBuffer" in section "Analyser", as the analyser window reads it when made and writes
// it at exit.
std::uint32_t StoredSizeBuffer(Session& session);
void StoreSizeBuffer(Session& session, std::uint32_t events);

// The options' targets as the settings store holds them, for a front end without the
// windows: the hex editor's display settings in "HexEditor", SizeBuffer in "Analyser".
class StoredOptionsTargets : public OptionsTargets {
 public:
  explicit StoredOptionsTargets(Session& session) : session_(session) {}
  HexDisplaySettings HexEditorDisplay() override;
  void SetHexEditorDisplay(const HexDisplaySettings& display) override;
  std::uint32_t SizeBuffer() override { return StoredSizeBuffer(session_); }
  void SetSizeBuffer(std::uint32_t events) override { StoreSizeBuffer(session_, events); }

 private:
  Session& session_;
};

}  // namespace tormix
