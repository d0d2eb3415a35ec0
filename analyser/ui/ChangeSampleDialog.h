#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "analyser/Recording.h"

class QCheckBox;
class QLineEdit;

namespace tormix {

// "Change Sample": one event's four levels and its marker, with where it stands and how
// long it lasted.
class TChangeSampleDialog : public QDialog {
  Q_OBJECT

 public:
  TChangeSampleDialog(const Recording& recording, std::uint32_t event, QWidget* parent = nullptr);

  // Writes the ticked levels into the event, and the marker when its field is not empty.
  void Apply(Recording& recording) const;

 private:
  std::uint32_t event_;
  std::array<QCheckBox*, 4> inputs_{};
  QLineEdit* marker_ = nullptr;
};

}  // namespace tormix
