#pragma once

#include "devices/FamilyDescriptor.h"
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

// The panel has no controls, so nothing to bind.
inline PanelBinding BindFilePanel(TFileFrame&) { return {}; }
inline const FamilyDescriptor kFileFamily{"file", "TFileFrame", &MakeModule<TFileFrame>,
                                          &BindPanelOf<TFileFrame, TFileFrame, &BindFilePanel>};

}  // namespace tormix
