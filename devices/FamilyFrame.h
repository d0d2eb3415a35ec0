#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "session/Session.h"
#include "devices/PanelModel.h"
#include "devices/e2device.h"
#include "editor/HexDocument.h"

namespace tormix {

// What every family module offers the programmer panel: the document's image it works
// on, the device row and range it is set to, its panel, and SetDevice.
class TFamilyFrame {
 public:
  TFamilyFrame(Session& session, std::string name) : Panel(std::move(name)), session_(session) {}
  virtual ~TFamilyFrame() = default;
  TFamilyFrame(const TFamilyFrame&) = delete;
  TFamilyFrame& operator=(const TFamilyFrame&) = delete;

  // Configures the module for `row` and brings its panel to the front.
  virtual void SetDevice(DeviceRow row) = 0;

  // Set by the document right after the programmer panel is made.
  HexDocument* HexEdit = nullptr;
  DeviceRow DeviceIndex = 0;
  std::int32_t StartAddress = 0;  // image offsets, inclusive
  std::int32_t EndAddress = 0;
  PanelModel Panel;

  // The programmer panel shows one module at a time: the one brought to the front last.
  void SetFrontHandler(std::function<void(TFamilyFrame&)> handler) { onFront_ = std::move(handler); }
  void BringToFront() {
    if (onFront_) onFront_(*this);
  }

 protected:
  Session& session_;

 private:
  std::function<void(TFamilyFrame&)> onFront_;
};

}  // namespace tormix
