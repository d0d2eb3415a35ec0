#include "shell/PendingWindows.h"

namespace tormix {

TPendingForm::TPendingForm(const char* componentName, const char* caption, QWidget* parent) : QDialog(parent) {
  setObjectName(componentName);
  setWindowTitle(caption);
  resize(420, 300);
}

}  // namespace tormix
