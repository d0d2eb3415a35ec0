#pragma once

#include <cstdint>

#include "app/OptionsForm.h"
#include "session/Session.h"

namespace tormix {

// The options' targets as the settings store holds them, for a front end without the
// windows: the hex editor's display settings in "HexEditor", and "SizeBuffer" in
// "Analyser" as the analyser window reads it when made and writes it at exit.
class StoredOptionsTargets : public OptionsTargets {
 public:
  explicit StoredOptionsTargets(Session& session) : session_(session) {}
  HexDisplaySettings HexEditorDisplay() override;
  void SetHexEditorDisplay(const HexDisplaySettings& display) override;
  std::uint32_t SizeBuffer() override;
  void SetSizeBuffer(std::uint32_t events) override;

 private:
  Session& session_;
};

}  // namespace tormix
