#pragma once

#include "devices/FamilyFrame.h"

namespace tormix {

// The empty panel of the "File" row: choosing it leaves the image as it is.
class TFileFrame : public TFamilyFrame {
 public:
  explicit TFileFrame(Session& session) : TFamilyFrame(session, "FileFrame") {}
  void SetDevice(DeviceRow row) override {
    DeviceIndex = row;
    BringToFront();
  }
};

}  // namespace tormix
