#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "session/Session.h"
#include "devices/programmer.h"
#include "devices/ui/PanelView.h"

class QListWidget;
class QMenu;
class QStackedWidget;
class QTabWidget;

namespace tormix {

// The programmer panel of a document ("ProgrammerFrame1"): the page control
// `PageControl1` with the pages `TabSheet1` "Programmer" and `TabSheet2` "Emulator". The
// "Programmer" page holds the device selector `DeviceFrame1` at the top and below it the
// panel of the module in front: the group page, the file page or a family's panel.
//
// It owns the panel's core (TProgrammerFrame, with one module of every family) and one
// TPanelView per module, made up front, so every panel exists as long as the document.
class TProgrammerFrameView : public QWidget {
  Q_OBJECT

 public:
  explicit TProgrammerFrameView(Session& session, QWidget* parent = nullptr);
  ~TProgrammerFrameView() override;
  TProgrammerFrameView(const TProgrammerFrameView&) = delete;
  TProgrammerFrameView& operator=(const TProgrammerFrameView&) = delete;

  TProgrammerFrame& Model() const { return *model_; }
  // The document's image, for every module that works on one.
  void SetHexEdit(HexDocument* image) { model_->SetHexEdit(image); }

  TPanelView& Selector() const { return *selector_; }
  // The panel of a module of this programmer, and the one in front.
  TPanelView* PanelOf(const TFamilyFrame& module) const;
  TPanelView* FrontPanel() const;

  // Where "Save" asks for the file name (the save dialog `SaveDialog` unless a test answers);
  // an empty name cancels.
  void SetSaveQuestion(std::function<QString()> question) { saveQuestion_ = std::move(question); }

 private:
  void ShowFront(TFamilyFrame& module);
  // The "Emulator" page: its selector `DeviceFrame2`, the log `ListBox1` and its context
  // menu `PopupMenu1` ("Clear List", "Save").
  QWidget* MakeEmulatorPage();
  void ShowEmulatorLines();
  void SaveEmulatorList();

  std::unique_ptr<TProgrammerFrame> model_;
  QTabWidget* pageControl_;
  TPanelView* selector_;
  QStackedWidget* modulePages_;
  std::map<const TFamilyFrame*, TPanelView*> panels_;
  Session& session_;
  QListWidget* emulatorLog_ = nullptr;
  QMenu* emulatorMenu_ = nullptr;
  std::function<QString()> saveQuestion_;
};

}  // namespace tormix
