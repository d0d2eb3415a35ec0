#pragma once

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analyser/SharedRecording.h"
#include "analyser/ui/AnlForm.h"
#include "analyser/ui/ChangeSampleForm.h"
#include "analyser/ui/FindMarkerForm.h"
#include "analyser/ui/PropertiesForm.h"
#include "session/Session.h"
#include "shell/DocumentWindow.h"

class QAction;
class QMenu;

namespace tormix {

class TMainForm;
class TRunAnlForm;

// The analyser window ("Analyser"): any number of recordings, each a page (TanlForm)
// docked as a tab; the page in front with the focus is ActiveAnlForm, and every command
// acts on it (nothing without a page). It owns the commands (the actions, named as the
// main window looks them up, its Edit, View and Analyser menus, the page's popup menu, the
// run dialog's button), the ".ltf" files and the settings "AnalyserWindow", "SizeBuffer"
// and "SplitterPos". A capture runs on a worker behind the modal run dialog, so the window
// keeps painting while it runs.
class TAnalyserForm : public QMainWindow, public DocumentWindow {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Analyser";
  static constexpr const char* kWindowValue = "AnalyserWindow";

  TAnalyserForm(Session& session, TMainForm& main);
  // Writes the settings; waits for a capture still running (pressing the Stop Button where
  // the program can).
  ~TAnalyserForm() override;

  // DocumentWindow
  QWidget& Window() override { return *this; }
  bool OpenDocument(const std::string& fileName) override { return OpenRecording(fileName); }
  void NewDocument() override { NewPage(); }
  bool CloseQuery() override;

  // The active page's recording; null without a page.
  std::shared_ptr<SharedRecording> ActiveRecording();
  // The script host's lines in the active page's monitor list: they select nothing.
  void AddListLine(const std::string& line);
  void ClearList();

  // The capacity of the next capture in events (clamped to what a capture can take).
  std::uint32_t SizeBuffer() const { return sizeBuffer_; }
  void SetSizeBuffer(std::uint32_t events);
  // The monitor panel's width after the last splitter move (stored, not applied).
  int SplitterPos() const { return splitterPos_; }

  TanlForm* ActiveAnlForm() const { return active_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }

  // A new "Untitled" page, docked and active.
  TanlForm* NewPage();
  // A new page with the file's recording; a failed load leaves the page untitled and empty
  // and says "I/O Error".
  bool OpenRecording(const std::string& fileName);
  // Save (asking for a name when the page is untitled) or Save As; false when nothing was
  // written (the name was not given, the overwrite refused, the write failed).
  bool Save(TanlForm& page, bool askName);
  // The close question of a page: true when it may go.
  bool CanClose(TanlForm& page);
  // Closes the page after its question; the next one becomes active.
  bool ClosePage(TanlForm& page);
  // The run dialog's button: a capture into the active page (made when there is none).
  void StartCapture();
  // True while a capture runs.
  bool Capturing() const { return capture_.joinable(); }

  // The dialogs the program made for this window: the run dialog, and those its commands
  // open (pages made afterwards use them).
  void SetRunForm(TRunAnlForm* form);
  void SetDialogs(TanlPropForm* properties, TChangeSampleForm* changeSample, TFindMarkerForm* findMarker);

  QMenu& EditMenu() const { return *editMenu_; }
  QMenu& ViewMenu() const { return *viewMenu_; }
  QMenu& AnalyserMenu() const { return *analyserMenu_; }
  QMenu& PopupMenu() const { return *popupMenu_; }
  QAction& Action(const char* name) const;

 signals:
  // The active page changed (another page, or none): whoever keeps its recording for
  // another thread takes the new one.
  void ActivePageChanged();

 protected:
  bool event(QEvent* event) override;

 private:
  void BuildActions();
  void BuildMenus();
  void BuildStatusBar();
  // This window (or a floating page of it) was activated: the main window's File commands
  // and menus become its own.
  void BindToMainWindow();
  void Connect(TanlForm& page);
  void SetActive(TanlForm* page);
  void PageActivated(TanlForm& page);
  void UpdateCaption();
  void EnableActions();
  void SetMode(int mode);
  void ShowMouse(TanlForm& page, const QString& time, qint64 index);
  void CaptureFinished(QPointer<TanlForm> page, const std::shared_ptr<Recording>& captured, bool replaced,
                       std::exception_ptr failure);
  std::string AskSaveName(const std::string& initial);
  // Runs `command` on the active page; nothing without one.
  void OnActive(const std::function<void(TanlForm&)>& command);

  Session& session_;
  TMainForm& main_;
  std::uint32_t sizeBuffer_ = 0;
  int splitterPos_ = TanlForm::kMonitorWidth;
  std::vector<TanlForm*> pages_;
  QPointer<TanlForm> active_;
  TRunAnlForm* runForm_ = nullptr;
  QPointer<TanlPropForm> properties_;
  QPointer<TChangeSampleForm> changeSample_;
  QPointer<TFindMarkerForm> findMarker_;
  QMenu* editMenu_ = nullptr;
  QMenu* viewMenu_ = nullptr;
  QMenu* analyserMenu_ = nullptr;
  QMenu* popupMenu_ = nullptr;
  StatusPanels panels_;
  std::thread capture_;
};

}  // namespace tormix
