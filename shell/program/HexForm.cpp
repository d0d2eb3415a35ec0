/*
 * Builds one hex document page: a splitter with the hex control on the left and the programmer
 * panel on the right, the panel working on the image the control gives out. Extra width goes to
 * the control, and neither side can be collapsed.
 */
#include "shell/program/HexForm.h"

#include <QHBoxLayout>
#include <QSplitter>

namespace tormix {

THexForm::THexForm(Session& session, QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("HexForm");
  setWindowTitle(kCaption);
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName("Splitter1");
  hexEdit_ = new TXHexEdit(session, splitter_);
  hexEdit_->setObjectName("XHexEdit1");
  programmer_ = new TProgrammerFrameView(session, splitter_);
  programmer_->SetHexEdit(&hexEdit_->Document());
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 0);
  splitter_->setChildrenCollapsible(false);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter_);
}

THexForm::~THexForm() {
  // The panel's modules hold the image: they go first.
  delete programmer_;
}

int THexForm::ProgrammerWidth() const { return splitter_->sizes().value(1); }

void THexForm::SetProgrammerWidth(int width) {
  // Leaves the image side at least 1 pixel: with a splitter 0 wide, width 300 gives sizes 1 and
  // 300.
  const int total = std::max(splitter_->width(), width + 1);
  splitter_->setSizes({total - width, width});
}

}  // namespace tormix
