#pragma once

#include <QDialog>
#include <array>

#include "analyser/Recording.h"

class QLineEdit;

namespace tormix {

// "Properties": what a recording is (period, events, duration, the device its monitor last
// decoded for) and the texts that describe it, which the user may edit.
class TPropertiesDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TPropertiesDialog(const Recording& recording, QWidget* parent = nullptr);

  // Stores the description and the input names, each cut to its field.
  void Apply(Recording& recording) const;

 private:
  QLineEdit* description_ = nullptr;
  std::array<QLineEdit*, 4> inputs_{};
};

}  // namespace tormix
