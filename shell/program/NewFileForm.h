#pragma once

#include <QDialog>

#include "editor/newfile.h"
#include "session/Session.h"
#include "shell/e2Main.h"

namespace tormix {

// "New File", shown modally by the main window's New: a picture with its label for each
// kind of document; a click on either closes the dialog and has the analyser window, the
// script editor or the hex editor window make a new document. The windows are looked up
// in the main window's targets when chosen, so a window made later is the one used.
//
// Controls: AnalyserBtn, ScriptBtn, HexEditorBtn.
class TNewFileForm : public QDialog {
  Q_OBJECT

 public:
  TNewFileForm(Session& session, const MainWindowTargets& targets, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void NewDocument(NewFile::Kind kind);

  const MainWindowTargets& targets_;
  NewFile model_;
};

}  // namespace tormix
