#pragma once

#include <QDialog>
#include <string>

#include "session/Session.h"
#include "shell/DocumentWindow.h"

namespace tormix {

// The windows whose contents are not built yet. Each is made at start-up in its place in
// the order of the program's windows, with its class, component name and caption, so the
// main window's menus already show, hide and open them; each is replaced by the real
// window when that is built.
class TPendingForm : public QDialog {
  Q_OBJECT

 public:
  TPendingForm(const char* componentName, const char* caption, QWidget* parent = nullptr);
};

// A pending window that will hold documents: opening a file into it tells the user that
// the file was not opened, so nothing looks done that is not.
class TPendingDocumentForm : public TPendingForm, public DocumentWindow {
  Q_OBJECT

 public:
  TPendingDocumentForm(Session& session, const char* componentName, const char* caption);

  QWidget& Window() override { return *this; }
  bool OpenDocument(const std::string& fileName) override;
  void NewDocument() override;
  bool CloseQuery() override { return true; }  // it holds no document

 private:
  Session& session_;
};

class TCompareForm : public TPendingForm {
  Q_OBJECT

 public:
  explicit TCompareForm(QWidget* parent = nullptr) : TPendingForm("CompareForm", "Compare", parent) {}
};

class THexDecForm : public TPendingForm {
  Q_OBJECT

 public:
  explicit THexDecForm(QWidget* parent = nullptr) : TPendingForm("HexDecForm", "Hex - Dec Converter", parent) {}
};

class TAnalyserForm : public TPendingDocumentForm {
  Q_OBJECT

 public:
  explicit TAnalyserForm(Session& session) : TPendingDocumentForm(session, "AnalyserForm", "Analyser") {}
};

class TRunAnlForm : public TPendingForm {
  Q_OBJECT

 public:
  explicit TRunAnlForm(QWidget* parent = nullptr) : TPendingForm("RunAnlForm", "Run Analyser", parent) {}
};

class TOptionsForm : public TPendingForm {
  Q_OBJECT

 public:
  explicit TOptionsForm(QWidget* parent = nullptr) : TPendingForm("OptionsForm", "Options", parent) {}
};

class TanlPropForm : public TPendingForm {
  Q_OBJECT

 public:
  explicit TanlPropForm(QWidget* parent = nullptr) : TPendingForm("anlPropForm", "Properties", parent) {}
};

class THardTestForm : public TPendingForm {
  Q_OBJECT

 public:
  explicit THardTestForm(QWidget* parent = nullptr) : TPendingForm("HardTestForm", "Hardware Test", parent) {}
};

class TPulsGenForm : public TPendingForm {
  Q_OBJECT

 public:
  explicit TPulsGenForm(QWidget* parent = nullptr) : TPendingForm("PulsGenForm", "Pulse Generator", parent) {}
};

class TFreqMeterForm : public TPendingForm {
  Q_OBJECT

 public:
  explicit TFreqMeterForm(QWidget* parent = nullptr) : TPendingForm("FreqMeterForm", "Frequency Meter ", parent) {}
};

class TChangeSampleForm : public TPendingForm {
  Q_OBJECT

 public:
  explicit TChangeSampleForm(QWidget* parent = nullptr) : TPendingForm("ChangeSampleForm", "Change Sample", parent) {}
};

class TNewFileForm : public TPendingForm {
  Q_OBJECT

 public:
  explicit TNewFileForm(QWidget* parent = nullptr) : TPendingForm("NewFileForm", "New File", parent) {}
};

class TFindMarkerForm : public TPendingForm {
  Q_OBJECT

 public:
  explicit TFindMarkerForm(QWidget* parent = nullptr) : TPendingForm("FindMarkerForm", "Find Marker", parent) {}
};

class TComMonitorForm : public TPendingForm {
  Q_OBJECT

 public:
  explicit TComMonitorForm(QWidget* parent = nullptr) : TPendingForm("ComMonitorForm", "Com Port Monitor", parent) {}
};

class TLockBitsForm : public TPendingForm {
  Q_OBJECT

 public:
  explicit TLockBitsForm(QWidget* parent = nullptr) : TPendingForm("LockBitsForm", "Lock Bits", parent) {}
};

class TFuseBitsForm : public TPendingForm {
  Q_OBJECT

 public:
  explicit TFuseBitsForm(QWidget* parent = nullptr) : TPendingForm("FuseBitsForm", "Fuse Bits", parent) {}
};

class TCalibrationByteForm : public TPendingForm {
  Q_OBJECT

 public:
  explicit TCalibrationByteForm(QWidget* parent = nullptr) : TPendingForm("CalibrationByteForm", "Calibration Byte", parent) {}
};

class TConfigBitsForm : public TPendingForm {
  Q_OBJECT

 public:
  explicit TConfigBitsForm(QWidget* parent = nullptr) : TPendingForm("ConfigBitsForm", "Configuration Bits", parent) {}
};

class TSerProgUpdateForm : public TPendingForm {
  Q_OBJECT

 public:
  explicit TSerProgUpdateForm(QWidget* parent = nullptr) : TPendingForm("SerProgUpdateForm", "Serial Programmer Flash Update", parent) {}
};

}  // namespace tormix
