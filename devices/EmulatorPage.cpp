#include "devices/EmulatorPage.h"

#include <span>

#include "devices/programmer.h"

namespace tormix {

TEmulatorPage::TEmulatorPage(TProgrammerFrame& programmer) : DeviceFrame2("DeviceFrame2"), programmer_(programmer) {
  DeviceFrame2.FillWithCapabilities({kCapEmulator});
  // The button carries no glyph: a word says what it does.
  DeviceFrame2.Panel.SetText("RunButton", "Run");
  DeviceFrame2.OnChangeDevice = [this](TDeviceFrame&, DeviceRow row) { EmulatorRow = row; };
}

void TEmulatorPage::RunButtonClick() {
  TFamilyFrame* module = programmer_.ModuleFor(DeviceInfo(EmulatorRow).FamilyCode());
  if (!module) return;
  const std::size_t before = lines_.size();
  // A family that cannot emulate (the "File" row's) runs nothing and lists nothing.
  module->Emulate(EmulatorRow, lines_);
  if (lines_.size() != before && OnLinesChanged) OnLinesChanged();
}

void TEmulatorPage::ClearList() {
  lines_.clear();
  if (OnLinesChanged) OnLinesChanged();
}

FileResult TEmulatorPage::SaveList(const std::string& path) const {
  std::string text;
  for (const std::string& line : lines_) text += line + '\n';
  return SaveFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

PanelBinding BindEmulatorPage(TEmulatorPage& page) {
  PanelBinding binding = BindDeviceFrame(page.DeviceFrame2);
  binding.clicks["RunButton"] = [&page] { page.RunButtonClick(); };
  return binding;
}

}  // namespace tormix
