#pragma once

#include <QWidget>
#include <memory>

#include "devices/ui/ProgrammerView.h"
#include "editor/HexDocument.h"
#include "editor/ui/XHexEdit.h"
#include "session/Session.h"

class QSplitter;

namespace tormix {

// A hex editor document: the control "XHexEdit1" over its memory image and, on its right
// behind a splitter, the programmer panel "ProgrammerFrame1" whose modules read into and
// program from that image. The hex editor window holds one per page; the program also
// makes one at start-up, hidden and outside the window's documents, for the work that
// needs an image of its own without a document the user sees.
class THexForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Hex Editor-Programmer ";

  explicit THexForm(Session& session, QWidget* parent = nullptr);
  ~THexForm() override;

  TXHexEdit& XHexEdit1() { return *hexEdit_; }
  HexDocument& Image() { return hexEdit_->Document(); }
  // The image for a script, which holds it for each of its calls.
  std::shared_ptr<HexDocument> SharedImage() const { return hexEdit_->SharedDocument(); }
  TProgrammerFrameView& ProgrammerFrame1() { return *programmer_; }

  // The width of the programmer panel beside the image.
  int ProgrammerWidth() const;
  void SetProgrammerWidth(int width);

 private:
  QSplitter* splitter_;
  TXHexEdit* hexEdit_;
  TProgrammerFrameView* programmer_;
};

}  // namespace tormix
