/*
 * Edits one event of a recording in a dialog built for that event alone. The constructor copies
 * the event's levels, width and marker into widgets and leaves the recording untouched. Apply
 * later writes the widgets' state back to the same index, so the caller runs it after the dialog
 * was accepted and while that index still names the same event.
 */
#include "analyser/ui/ChangeSampleDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "analyser/Markers.h"
#include "analyser/TimeText.h"
#include "shell/QtText.h"

namespace tormix {

TChangeSampleDialog::TChangeSampleDialog(const Recording& recording, std::uint32_t event, QWidget* parent)
    : QDialog(parent), event_(event) {
  setObjectName(QStringLiteral("ChangeSampleForm"));
  setWindowTitle(QStringLiteral("Change Sample"));
  // The checked at() comes before the plain [event] accesses further down, so an index out of
  // range is stopped here.
  const std::uint64_t end = recording.TimeOf(recording.SampleTimes().at(event));
  // The first event has no predecessor to measure from; start equals end and its width is shown as
  // 0.
  const std::uint64_t start = event == 0 ? end : recording.TimeOf(recording.SampleTimes()[event - 1]);
  // The time is capped at the largest signed value before the cast, as a greater one would turn
  // negative.
  const std::string place = " Sample No: " + std::to_string(event) + "\r Time Position: " +
                            FormatTime(static_cast<std::int64_t>(std::min<std::uint64_t>(end, INT64_MAX))).text;
  auto* layout = new QVBoxLayout(this);
  auto* placeLabel = new QLabel(MessageBoxText(place), this);
  placeLabel->setObjectName(QStringLiteral("PlaceLabel"));
  layout->addWidget(placeLabel);
  const std::uint8_t value = recording.SampleValues()[event];
  for (int k = 0; k < 4; ++k) {
    inputs_[static_cast<std::size_t>(k)] = new QCheckBox(ToQString(recording.InputName(static_cast<std::size_t>(k))), this);
    QCheckBox& box = *inputs_[static_cast<std::size_t>(k)];
    box.setObjectName(QStringLiteral("Input%1Box").arg(k + 1));
    // The levels occupy the upper four bits, input 1 in 0x80 down to input 4 in 0x10. A value of
    // 0xA3 therefore ticks boxes 1 and 3.
    box.setChecked((value & (0x80 >> k)) != 0);
    layout->addWidget(&box);
  }
  auto* fields = new QFormLayout;
  // The previous event's end can lie after this one's in a loaded file: 0, not a wrap.
  auto* width = new QLineEdit(QString::number(end > start ? end - start : 0), this);
  width->setObjectName(QStringLiteral("WidthEdit"));
  width->setReadOnly(true);
  fields->addRow(QStringLiteral("Width, ns"), width);
  marker_ = new QLineEdit(ToQString(MarkerText(recording.SampleMarkers()[event])), this);
  marker_->setObjectName(QStringLiteral("MarkerEdit"));
  marker_->setMaxLength(2);
  fields->addRow(QStringLiteral("Marker"), marker_);
  layout->addLayout(fields);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void TChangeSampleDialog::Apply(Recording& recording) const {
  // The lower four bits are not shown in the dialog and must survive the edit: 0xA3 with just box
  // 2 ticked becomes 0x03 | 0x40 = 0x43.
  auto value = static_cast<std::uint8_t>(recording.SampleValues().at(event_) & 0x0F);
  for (int k = 0; k < 4; ++k) {
    if (inputs_[static_cast<std::size_t>(k)]->isChecked()) value = static_cast<std::uint8_t>(value | (0x80 >> k));
  }
  recording.SetValue(event_, value);
  // An empty field yields no marker, and the event then keeps the one it had.
  if (const auto marker = MarkerFromText(marker_->text().toLatin1().toStdString())) recording.SetMarker(event_, *marker);
}

}  // namespace tormix
