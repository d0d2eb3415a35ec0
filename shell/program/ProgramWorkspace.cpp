#include "shell/program/ProgramWorkspace.h"

#include <QTabWidget>

#include "shell/program/HexEditForm.h"

namespace tormix {

ProgramWorkspace::ProgramWorkspace(THexEditForm& images, QWidget& messages) : images_(images), messages_(messages) {
  // Opening, closing or choosing a document page makes another page the active one.
  if (auto* pages = images.findChild<QTabWidget*>("PageControl1")) {
    pagesChanged_ = QObject::connect(pages, &QTabWidget::currentChanged, &images, [this] { Renew(); });
  }
  Renew();
}

ProgramWorkspace::~ProgramWorkspace() { QObject::disconnect(pagesChanged_); }

void ProgramWorkspace::Renew() {
  THexForm* form = images_.ActiveHexForm();
  std::shared_ptr<HexDocument> image = form ? form->SharedImage() : nullptr;
  std::shared_ptr<SharedRecording> recording = activeRecording ? activeRecording() : nullptr;
  const std::lock_guard lock(mutex_);
  image_ = std::move(image);
  recording_ = std::move(recording);
}

HexDocument* ProgramWorkspace::ActiveDocument() { return images_.ActiveDocument(); }

std::shared_ptr<SharedRecording> ProgramWorkspace::ActiveRecording() {
  const std::lock_guard lock(mutex_);
  return recording_;
}

std::shared_ptr<HexDocument> ProgramWorkspace::ActiveImage() {
  const std::lock_guard lock(mutex_);
  return image_;
}

void ProgramWorkspace::ShowHexEditor(bool visible) {
  images_.setVisible(visible);
  if (visible) images_.raise();
}

}  // namespace tormix
