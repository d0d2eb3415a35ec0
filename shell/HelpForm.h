#pragma once

#include <QWidget>
#include <string>

class QTextBrowser;

namespace tormix {

// The program's help: an HTML file that lies beside the program, shown in a window of its
// own. Help > Contents opens it at its beginning.
//
// Controls: HelpBrowser.
class THelpForm : public QWidget {
  Q_OBJECT

 public:
  // The help file's name in the program's directory.
  static constexpr const char* kHelpFileName = "tormix23.html";

  explicit THelpForm(QWidget* parent = nullptr);

  // Shows the file from its top; false (and nothing shown) when it cannot be read.
  bool OpenContents(const std::string& path);

 private:
  QTextBrowser* browser_;
};

// The help file of the program in `programDirectory` (beside it, or in the installed data
// directory: ProgramFilesOf).
std::string HelpFilePath(const std::string& programDirectory);

}  // namespace tormix
