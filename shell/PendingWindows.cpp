#include "shell/PendingWindows.h"

#include "shell/QtText.h"

namespace tormix {

TPendingForm::TPendingForm(const char* componentName, const char* caption, QWidget* parent) : QDialog(parent) {
  setObjectName(componentName);
  setWindowTitle(caption);
  resize(420, 300);
}

TPendingDocumentForm::TPendingDocumentForm(Session& session, const char* componentName, const char* caption)
    : TPendingForm(componentName, caption), session_(session) {}

bool TPendingDocumentForm::OpenDocument(const std::string& fileName) {
  show();
  raise();
  ShowWarning(session_.Ui(), fileName + " was not opened:\rthe " + ToStdString(windowTitle()) +
                                 " window cannot open files yet.");
  return false;
}

void TPendingDocumentForm::NewDocument() {
  show();
  raise();
  ShowWarning(session_.Ui(), "The " + ToStdString(windowTitle()) + " window cannot make documents yet.");
}

}  // namespace tormix
