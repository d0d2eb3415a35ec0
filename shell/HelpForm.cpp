#include "shell/HelpForm.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/ProgramFiles.h"
#include "shell/QtText.h"

namespace tormix {

THelpForm::THelpForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("HelpForm");
  setWindowTitle("Tormix Help");
  browser_ = new QTextBrowser(this);
  browser_->setObjectName("HelpBrowser");
  browser_->setOpenExternalLinks(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(640, 560);
}

bool THelpForm::OpenContents(const std::string& path) {
  const QFileInfo file(ToQString(path));
  if (!file.isFile() || !file.isReadable()) return false;
  browser_->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
  browser_->scrollToAnchor(QString());
  show();
  raise();
  activateWindow();
  return true;
}

std::string HelpFilePath(const std::string& programDirectory) {
  return programDirectory.empty() ? std::string(THelpForm::kHelpFileName)
                                  : ProgramFilesOf(programDirectory).dataDirectory + "/" + THelpForm::kHelpFileName;
}

}  // namespace tormix
