#include "devices/ui/ProgrammerView.h"

#include <QFrame>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>


namespace tormix {

TProgrammerFrameView::TProgrammerFrameView(Session& session, QWidget* parent)
    : QWidget(parent), model_(std::make_unique<TProgrammerFrame>(session)) {
  setObjectName(QStringLiteral("ProgrammerFrame1"));

  pageControl_ = new QTabWidget(this);
  pageControl_->setObjectName(QStringLiteral("PageControl1"));
  auto* programmerPage = new QWidget;
  programmerPage->setObjectName(QStringLiteral("TabSheet1"));
  auto* emulatorPage = new QWidget;
  emulatorPage->setObjectName(QStringLiteral("TabSheet2"));
  pageControl_->addTab(programmerPage, QStringLiteral("Programmer"));
  pageControl_->addTab(emulatorPage, QStringLiteral("Emulator"));

  selector_ = new TPanelView(session, model_->DeviceFrame1.Panel, BindDeviceFrame(model_->DeviceFrame1), programmerPage);
  // The selector keeps to its own height; the module's panel below takes the rest.
  selector_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  selector_->layout()->setContentsMargins(0, 0, 0, 0);

  auto* rule = new QFrame(programmerPage);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);

  modulePages_ = new QStackedWidget(programmerPage);
  modulePages_->setObjectName(QStringLiteral("ModulePages"));
  for (TFamilyFrame* module : model_->Modules()) {
    auto* panel = new TPanelView(session, module->Panel, model_->PanelBindingOf(*module), modulePages_);
    panel->layout()->setContentsMargins(0, 0, 0, 0);
    modulePages_->addWidget(panel);
    panels_.emplace(module, panel);
  }

  auto* page = new QVBoxLayout(programmerPage);
  page->addWidget(selector_);
  page->addWidget(rule);
  page->addWidget(modulePages_, 1);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(pageControl_);

  // The core chose its first page while it was made; from now on the view follows it.
  if (TFamilyFrame* front = model_->Front()) ShowFront(*front);
  model_->OnFrontChanged = [this](TFamilyFrame& module) { ShowFront(module); };
}

TProgrammerFrameView::~TProgrammerFrameView() {
  model_->OnFrontChanged = nullptr;
  // The panels listen to the modules: they go first, while the modules still exist.
  delete pageControl_;
}

TPanelView* TProgrammerFrameView::PanelOf(const TFamilyFrame& module) const {
  auto found = panels_.find(&module);
  return found == panels_.end() ? nullptr : found->second;
}

TPanelView* TProgrammerFrameView::FrontPanel() const { return qobject_cast<TPanelView*>(modulePages_->currentWidget()); }

void TProgrammerFrameView::ShowFront(TFamilyFrame& module) {
  if (TPanelView* panel = PanelOf(module)) modulePages_->setCurrentWidget(panel);
}

}  // namespace tormix
