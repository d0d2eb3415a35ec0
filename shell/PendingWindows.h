#pragma once

#include <QDialog>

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
