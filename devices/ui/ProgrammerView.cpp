#include "devices/ui/ProgrammerView.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "shell/GeneralError.h"
#include "shell/QtText.h"

namespace tormix {

TProgrammerFrameView::TProgrammerFrameView(Session& session, QWidget* parent)
    : QWidget(parent), model_(std::make_unique<TProgrammerFrame>(session)), session_(session) {
  setObjectName(QStringLiteral("ProgrammerFrame1"));

  pageControl_ = new QTabWidget(this);
  pageControl_->setObjectName(QStringLiteral("PageControl1"));
  auto* programmerPage = new QWidget;
  programmerPage->setObjectName(QStringLiteral("TabSheet1"));
  pageControl_->addTab(programmerPage, QStringLiteral("Programmer"));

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

  // Made after the "Programmer" page, whose selector is the first "SelectDeviceBox" a
  // search of the panel finds.
  pageControl_->addTab(MakeEmulatorPage(), QStringLiteral("Emulator"));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(pageControl_);

  // The core chose its first page while it was made; from now on the view follows it.
  if (TFamilyFrame* front = model_->Front()) ShowFront(*front);
  model_->OnFrontChanged = [this](TFamilyFrame& module) { ShowFront(module); };
}

TProgrammerFrameView::~TProgrammerFrameView() {
  model_->OnFrontChanged = nullptr;
  model_->Emulator().OnLinesChanged = nullptr;
  // The panels listen to the modules: they go first, while the modules still exist.
  delete pageControl_;
}

TPanelView* TProgrammerFrameView::PanelOf(const TFamilyFrame& module) const {
  auto found = panels_.find(&module);
  return found == panels_.end() ? nullptr : found->second;
}

TPanelView* TProgrammerFrameView::FrontPanel() const { return qobject_cast<TPanelView*>(modulePages_->currentWidget()); }

QWidget* TProgrammerFrameView::MakeEmulatorPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet2"));
  TEmulatorPage& emulator = model_->Emulator();
  auto* selector = new TPanelView(session_, emulator.DeviceFrame2.Panel, BindEmulatorPage(emulator), page);
  selector->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  selector->layout()->setContentsMargins(0, 0, 0, 0);

  emulatorLog_ = new QListWidget(page);
  emulatorLog_->setObjectName(QStringLiteral("ListBox1"));
  emulatorLog_->setUniformItemSizes(true);  // a long emulation lists many thousand lines
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  emulatorLog_->setFont(fixed);
  emulatorLog_->setContextMenuPolicy(Qt::CustomContextMenu);
  emulatorMenu_ = new QMenu(emulatorLog_);
  emulatorMenu_->setObjectName(QStringLiteral("PopupMenu1"));
  connect(emulatorMenu_->addAction(QStringLiteral("Clear List")), &QAction::triggered, this,
          Guarded(session_, [this] { model_->Emulator().ClearList(); }));
  connect(emulatorMenu_->addAction(QStringLiteral("Save")), &QAction::triggered, this,
          Guarded(session_, [this] { SaveEmulatorList(); }));
  connect(emulatorLog_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { emulatorMenu_->popup(emulatorLog_->viewport()->mapToGlobal(at)); });
  emulator.OnLinesChanged = [this] { ShowEmulatorLines(); };

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(selector);
  layout->addWidget(emulatorLog_, 1);
  return page;
}

void TProgrammerFrameView::ShowEmulatorLines() {
  const auto& lines = model_->Emulator().Lines();
  // The log only grows between clears: new lines are appended, a clear starts over.
  if (static_cast<std::size_t>(emulatorLog_->count()) > lines.size()) emulatorLog_->clear();
  for (auto i = static_cast<std::size_t>(emulatorLog_->count()); i < lines.size(); ++i) emulatorLog_->addItem(ToQString(lines[i]));
  emulatorLog_->scrollToBottom();
}

void TProgrammerFrameView::SaveEmulatorList() {
  QString name;
  if (saveQuestion_) {
    name = saveQuestion_();
  } else {
    QFileDialog dialog(this, QStringLiteral("Save"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilters({QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)")});
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) name = dialog.selectedFiles().front();
  }
  if (name.isEmpty()) return;
  if (const FileResult saved = model_->Emulator().SaveList(ToStdString(name)); !saved) {
    session_.Ui().ShowGeneralError(saved.problem);
  }
}

void TProgrammerFrameView::ShowFront(TFamilyFrame& module) {
  if (TPanelView* panel = PanelOf(module)) modulePages_->setCurrentWidget(panel);
}

}  // namespace tormix
