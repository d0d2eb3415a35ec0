#pragma once

#include <QDialog>

#include "shell/ProgramVersion.h"

namespace tormix {

// The about box: the product title and the version line, each drawn in navy over a white
// copy of itself one pixel to the right and below, beside the program's icon. Made, shown
// modally and freed by the main window's Help > About.
//
// Controls: ProductLabel, VersionLabel, ProgramIcon, OkBtn.
class TAboutForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kProductTitle = "Veltrano";

  explicit TAboutForm(const ProgramVersion& version = OwnVersion(), QWidget* parent = nullptr);
};

}  // namespace tormix
