#pragma once

#include "app/OptionsForm.h"
#include "shell/program/HexEditForm.h"

namespace tormix {

// What the options dialog edits in the desktop program: the hex editor window's display
// settings, and the analyser's "SizeBuffer" setting, which every new capture reads.
class ProgramOptionsTargets : public OptionsTargets {
 public:
  ProgramOptionsTargets(Session& session, THexEditForm& hexEditor) : session_(session), hexEditor_(hexEditor) {}
  HexDisplaySettings HexEditorDisplay() override { return hexEditor_.DisplaySettings(); }
  void SetHexEditorDisplay(const HexDisplaySettings& display) override { hexEditor_.SetDisplaySettings(display); }
  std::uint32_t SizeBuffer() override;
  void SetSizeBuffer(std::uint32_t events) override;

 private:
  Session& session_;
  THexEditForm& hexEditor_;
};

}  // namespace tormix
