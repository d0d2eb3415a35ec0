#include "shell/program/HexForm.h"

#include <QHBoxLayout>

namespace tormix {

THexForm::THexForm(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), image_(std::make_unique<HexDocument>()) {
  setObjectName("HexForm");
  setWindowTitle(kCaption);
  programmer_ = new TProgrammerFrameView(session, this);
  programmer_->SetHexEdit(image_.get());
  auto* layout = new QHBoxLayout(this);
  layout->addStretch(1);
  layout->addWidget(programmer_);
}

THexForm::~THexForm() {
  // The panel's modules hold the image: they go first.
  delete programmer_;
}

}  // namespace tormix
