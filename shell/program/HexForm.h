#pragma once

#include <QWidget>
#include <memory>

#include "devices/ui/ProgrammerView.h"
#include "editor/HexDocument.h"
#include "session/Session.h"

namespace tormix {

// A hex editor document: its memory image and the programmer panel whose modules work on
// that image ("ProgrammerFrame1"). The program makes one at start-up, hidden and outside
// the hex editor window's documents, for the work that needs an image of its own without
// a document the user sees; it is not asked when the program closes.
class THexForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Hex Editor-Programmer ";

  explicit THexForm(Session& session, QWidget* parent = nullptr);
  ~THexForm() override;

  HexDocument& Image() { return *image_; }
  TProgrammerFrameView& ProgrammerFrame1() { return *programmer_; }

 private:
  std::unique_ptr<HexDocument> image_;
  TProgrammerFrameView* programmer_;
};

}  // namespace tormix
