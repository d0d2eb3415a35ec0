#pragma once

#include "analyser/ui/AnalyserForm.h"
#include "app/OptionsForm.h"
#include "shell/program/HexEditForm.h"

namespace tormix {

// What the options dialog edits in the desktop program: the hex editor window's display
// settings and the analyser window's buffer size, which its next capture takes (each
// window stores its own at exit).
class ProgramOptionsTargets : public OptionsTargets {
 public:
  ProgramOptionsTargets(THexEditForm& hexEditor, TAnalyserForm& analyser) : hexEditor_(hexEditor), analyser_(analyser) {}
  HexDisplaySettings HexEditorDisplay() override { return hexEditor_.DisplaySettings(); }
  void SetHexEditorDisplay(const HexDisplaySettings& display) override { hexEditor_.SetDisplaySettings(display); }
  std::uint32_t SizeBuffer() override { return analyser_.SizeBuffer(); }
  void SetSizeBuffer(std::uint32_t events) override { analyser_.SetSizeBuffer(events); }

 private:
  THexEditForm& hexEditor_;
  TAnalyserForm& analyser_;
};

}  // namespace tormix
