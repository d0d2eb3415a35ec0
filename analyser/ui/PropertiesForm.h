#pragma once

#include <QDialog>
#include <array>

#include "analyser/Recording.h"

class QLineEdit;

namespace tormix {

// "Properties": what a recording is (period, events, duration, the device its monitor last
// decoded for) and the texts that describe it, which the user may edit. Made once and shown
// for each recording.
class TanlPropForm : public QDialog {
  Q_OBJECT

 public:
  explicit TanlPropForm(QWidget* parent = nullptr);

  // Shows the recording modally; true for OK.
  bool Execute(const Recording& recording);
  // Stores the description and the input names, each cut to its field.
  void Apply(Recording& recording) const;

 private:
  QLineEdit* period_ = nullptr;
  QLineEdit* samples_ = nullptr;
  QLineEdit* duration_ = nullptr;
  QLineEdit* device_ = nullptr;
  QLineEdit* description_ = nullptr;
  std::array<QLineEdit*, 4> inputs_{};
};

}  // namespace tormix
