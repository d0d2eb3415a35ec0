#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/HexEditorSettings.h"
#include "session/Session.h"
#include "shell/DocumentWindow.h"
#include "shell/program/HexForm.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRegularExpressionValidator;
class QStatusBar;
class QTabWidget;
class QToolButton;

namespace tormix {

class TCompareForm;
class TMainForm;

// The hex editor window: every open image is a THexForm on a page of "PageControl1", the
// active page's is ActiveHexForm. Its actions are found by the main window by their names
// while the window is active; the Edit menu joins the main menu then. The status bar shows
// the caret's offset and byte and the image's size; the hex editor settings ("HexEditor")
// are applied to each document the window opens. The compare window hears of every
// document that gains the focus or closes.
class THexEditForm : public QWidget, public DocumentWindow {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Korvelt Hex Editor";

  THexEditForm(Session& session, TMainForm& main, TCompareForm& compare);
  // Writes the settings and "HexWindow".
  ~THexEditForm() override;

  // DocumentWindow
  QWidget& Window() override { return *this; }
  bool OpenDocument(const std::string& fileName) override { return Open(fileName); }
  void NewDocument() override { Open({}); }
  bool CloseQuery() override;
  // The active page's image; null without a document.
  HexDocument* ActiveDocument();

  THexForm* ActiveHexForm() const;
  int DocumentCount() const;
  THexForm* Document(int index) const;
  // Opens the file as a new document, or a new "Untitled" one when the name is empty.
  bool Open(const std::string& fileName);
  // Closes the active document after its question; false when it stays open.
  bool CloseActive();
  bool Save(THexForm& form, bool askName);

  QMenu& EditMenu() const { return *editMenu_; }

  // The fonts, colours and numbers of the "HexEditor" settings: the documents opened from
  // now on take them, those already open keep theirs (the options dialog's OK).
  const HexDisplaySettings& DisplaySettings() const { return settings_.Display; }
  void SetDisplaySettings(const HexDisplaySettings& display) { settings_.Display = display; }

  // The status bar's display modes, for the whole program.
  static inline int SizeBase = 0;       // hexadecimal, decimal, octal
  static inline int MonitorLength = 0;  // 8, 16, 32, 64 bits
  static inline int MonitorOrder = 0;   // Intel, Motorola
  static constexpr std::size_t kMaxFindBytes = 64;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Maximised, the window stays below the main window.
  void changeEvent(QEvent* event) override;
  // Shown by the user without a document: a new one, so the programmer panel is there.
  void showEvent(QShowEvent* event) override;

 private:
  QAction* MakeAction(const char* name, const char* caption, bool enabled, const char* shortcut = nullptr);
  void BuildActions();
  void BuildMenu();
  void BuildStatusBar();
  void ReadSettings();
  void WriteSettings();
  void Connect(THexForm& form);
  void DocumentsChanged();
  void SelectionChanged();
  void UpdateStatus();
  void UpdateCaption();
  void PageCaption(THexForm& form);
  void OffsetEntered();
  void DataEntered();
  void BuildFindBar();
  void BuildMonitorBar();
  // Re-reads a find bar box into its bytes; clears it with a beep when it is no
  // hexadecimal text in hexadecimal mode.
  void ReadFindBox(QLineEdit& box, std::vector<std::uint8_t>& bytes);
  void UpdateFindActions();
  void ShowFindBytes();
  bool MatchCase() const;
  void OpenBtnClick();
  // The boxes' digits follow the control's modes.
  void UpdateValidators(TXHexEdit& edit);
  // A box of the status or find bar turns white while it has the focus.
  void WatchFocus(QLineEdit& box);
  void BoxFocused(QLineEdit& box, bool focused);
  // Runs `command` on the active document's control; nothing without a document.
  void OnActive(const std::function<void(TXHexEdit&)>& command);

  Session& session_;
  TMainForm& main_;
  TCompareForm& compare_;
  HexEditorSettings settings_;
  bool opening_ = false;
  QTabWidget* pages_ = nullptr;
  QLabel* emptyLabel_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  QToolButton* offsetButton_ = nullptr;
  QLineEdit* offsetBox_ = nullptr;
  QToolButton* dataButton_ = nullptr;
  QLineEdit* dataBox_ = nullptr;
  QRegularExpressionValidator* offsetDigits_ = nullptr;
  QRegularExpressionValidator* dataDigits_ = nullptr;
  QToolButton* sizeButton_ = nullptr;
  QLineEdit* sizeBox_ = nullptr;
  QToolButton* insertButton_ = nullptr;
  QWidget* findBar_ = nullptr;
  QWidget* monitorBar_ = nullptr;
  QToolButton* lengthButton_ = nullptr;
  QToolButton* orderButton_ = nullptr;
  QLineEdit* monitorBox_ = nullptr;
  QLineEdit* findBox_ = nullptr;
  QLineEdit* replaceBox_ = nullptr;
  std::vector<std::uint8_t> findBytes_, replaceBytes_;
  bool findHexMode_ = true;
  QCheckBox* matchCase_ = nullptr;
};

}  // namespace tormix
