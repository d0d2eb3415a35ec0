#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "analyser/Recording.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tormix {

// "Change Sample": one event's four levels and its marker, with where it stands and how
// long it lasted. Made once and shown for each event.
class TChangeSampleForm : public QDialog {
  Q_OBJECT

 public:
  explicit TChangeSampleForm(QWidget* parent = nullptr);

  // Shows the event modally; true for OK.
  bool Execute(const Recording& recording, std::uint32_t event);
  // Writes the ticked levels into the event shown, and the marker when its field is not
  // empty.
  void Apply(Recording& recording) const;

 private:
  std::uint32_t event_ = 0;
  QLabel* place_ = nullptr;
  std::array<QCheckBox*, 4> inputs_{};
  QLineEdit* width_ = nullptr;
  QLineEdit* marker_ = nullptr;
};

}  // namespace tormix
