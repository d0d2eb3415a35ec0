#include "shell/QtDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <algorithm>
#include <utility>

#include "shell/FileFilter.h"
#include "shell/QtText.h"

namespace tormix {

namespace {

constexpr std::pair<DialogButton, QMessageBox::StandardButton> kButtons[] = {
    {DialogButton::Ok, QMessageBox::Ok},         {DialogButton::Cancel, QMessageBox::Cancel},
    {DialogButton::Yes, QMessageBox::Yes},       {DialogButton::No, QMessageBox::No},
    {DialogButton::Abort, QMessageBox::Abort},   {DialogButton::Retry, QMessageBox::Retry},
    {DialogButton::Ignore, QMessageBox::Ignore},
};

QMessageBox::StandardButton ToQt(DialogButton button) {
  for (const auto& [ours, qt] : kButtons) {
    if (ours == button) return qt;
  }
  return QMessageBox::NoButton;
}

DialogButton FromQt(int button) {
  for (const auto& [ours, qt] : kButtons) {
    if (qt == button) return ours;
  }
  return DialogButton::None;
}

QMessageBox::Icon ToQt(DialogIcon icon) {
  switch (icon) {
    case DialogIcon::Information:
      return QMessageBox::Information;
    case DialogIcon::Warning:
      return QMessageBox::Warning;
    case DialogIcon::Error:
      return QMessageBox::Critical;
    case DialogIcon::Confirmation:
      return QMessageBox::Question;
    case DialogIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// Runs a file dialog for the request; `readOnlyBox` is added below Qt's own controls.
FileDialogAnswer RunFileDialog(QFileDialog& dialog, const FileDialogRequest& request, QCheckBox* readOnlyBox) {
  dialog.setWindowTitle(ToQString(request.caption));
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite |
                    QFileDialog::HideNameFilterDetails);
  const QStringList filters = QtFileFilter(request.filter).split(";;", Qt::SkipEmptyParts);
  dialog.setNameFilters(filters);
  if (!request.fileName.empty()) dialog.selectFile(ToQString(request.fileName));
  if (readOnlyBox) {
    readOnlyBox->setParent(&dialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) grid->addWidget(readOnlyBox, grid->rowCount(), 0, 1, -1);
  }
  FileDialogAnswer answer;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
  answer.fileName = ToStdString(dialog.selectedFiles().front());
  answer.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  answer.readOnly = readOnlyBox && readOnlyBox->isChecked();
  return answer;
}

}  // namespace

FileDialogAnswer QtDialogs::AskOpenFileName(const FileDialogRequest& request) {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return RunFileDialog(dialog, request, request.offerReadOnly ? new QCheckBox("Open as read-only") : nullptr);
}

FileDialogAnswer QtDialogs::AskSaveFileName(const FileDialogRequest& request) {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  return RunFileDialog(dialog, request, nullptr);
}

DialogButton QtDialogs::ShowMessage(const MessageBoxRequest& request) {
  QMessageBox box(ToQt(request.icon), ToQString(request.caption), MessageBoxText(request.text),
                  QMessageBox::NoButton, QApplication::activeWindow());
  std::vector<DialogButton> buttons = request.buttons;
  if (buttons.empty()) buttons.push_back(DialogButton::Ok);
  for (DialogButton button : buttons) {
    if (ToQt(button) != QMessageBox::NoButton) box.addButton(ToQt(button));
  }
  if (ToQt(request.defaultButton) != QMessageBox::NoButton &&
      std::find(buttons.begin(), buttons.end(), request.defaultButton) != buttons.end()) {
    box.setDefaultButton(ToQt(request.defaultButton));
  }
  const DialogButton answer = FromQt(box.exec());
  // A box closed without a button of its own (by the window manager) answers as Esc would:
  // Cancel where there is one, else the default.
  if (answer != DialogButton::None) return answer;
  const bool hasCancel = std::find(buttons.begin(), buttons.end(), DialogButton::Cancel) != buttons.end();
  return hasCancel ? DialogButton::Cancel : request.defaultButton;
}

void QtDialogs::ShowGeneralError(const std::string& text) {
  ShowMessage({text, "General Error", DialogIcon::Error, {DialogButton::Ok}, DialogButton::Ok});
}

void QtDialogs::Beep() { QApplication::beep(); }

}  // namespace tormix
