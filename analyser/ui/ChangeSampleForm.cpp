/*
 * Edits one event of a recording in a dialog whose widgets are built once and refilled for each
 * showing. Execute remembers the event's index, overwrites every field from the recording and
 * waits for the user. Apply then writes levels and marker back to the remembered index, so it
 * belongs after an Execute that returned true, with the same recording and before its events are
 * replaced.
 */
#include "analyser/ui/ChangeSampleForm.h"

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

// Creates the widgets without any event data; names, ticks and texts come from Execute.
TChangeSampleForm::TChangeSampleForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ChangeSampleForm"));
  setWindowTitle(QStringLiteral("Change Sample"));
  auto* layout = new QVBoxLayout(this);
  place_ = new QLabel(this);
  place_->setObjectName(QStringLiteral("PlaceLabel"));
  layout->addWidget(place_);
  for (int k = 0; k < 4; ++k) {
    auto* box = new QCheckBox(this);
    box->setObjectName(QStringLiteral("Input%1Box").arg(k + 1));
    layout->addWidget(box);
    inputs_[static_cast<std::size_t>(k)] = box;
  }
  auto* fields = new QFormLayout;
  width_ = new QLineEdit(this);
  width_->setObjectName(QStringLiteral("WidthEdit"));
  width_->setReadOnly(true);
  fields->addRow(QStringLiteral("Width, ns"), width_);
  marker_ = new QLineEdit(this);
  marker_->setObjectName(QStringLiteral("MarkerEdit"));
  marker_->setMaxLength(2);
  fields->addRow(QStringLiteral("Marker"), marker_);
  layout->addLayout(fields);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

bool TChangeSampleForm::Execute(const Recording& recording, std::uint32_t event) {
  // Apply depends on this index, which stays at its last value after the dialog closes.
  event_ = event;
  const std::uint64_t end = recording.TimeOf(recording.SampleTimes().at(event));
  const std::string place = " Sample No: " + std::to_string(event) + "\r Time Position: " +
                            FormatTime(static_cast<std::int64_t>(std::min<std::uint64_t>(end, INT64_MAX))).text;
  place_->setText(MessageBoxText(place));
  const std::uint8_t value = recording.SampleValues()[event];
  for (int k = 0; k < 4; ++k) {
    QCheckBox& box = *inputs_[static_cast<std::size_t>(k)];
    box.setText(ToQString(recording.InputName(static_cast<std::size_t>(k))));
    // Set for every box, ticked or not, so that nothing remains from the event shown before or
    // from a cancelled edit. Bit 0x80 is input 1 and 0x10 is input 4: 0x52 ticks boxes 2 and 4.
    box.setChecked((value & (0x80 >> k)) != 0);
  }
  // 0 for the first event; ClocksOf is 0, not a wrap, where a loaded file's times go back.
  width_->setText(QString::number(event == 0 ? 0 : recording.TimeOf(recording.ClocksOf(event))));
  marker_->setText(ToQString(MarkerText(recording.SampleMarkers()[event])));
  // exec() runs its own event loop and returns when the dialog closes, so the recording must
  // outlive that wait. Nothing has been written to it yet.
  return exec() == QDialog::Accepted;
}

void TChangeSampleForm::Apply(Recording& recording) const {
  // Starts from the lower four bits alone, then adds the ticked levels: 0x52 with box 1 ticked and
  // the others cleared gives 0x82.
  auto value = static_cast<std::uint8_t>(recording.SampleValues().at(event_) & 0x0F);
  for (int k = 0; k < 4; ++k) {
    if (inputs_[static_cast<std::size_t>(k)]->isChecked()) value = static_cast<std::uint8_t>(value | (0x80 >> k));
  }
  recording.SetValue(event_, value);
  if (const auto marker = MarkerFromText(marker_->text().toLatin1().toStdString())) recording.SetMarker(event_, *marker);
}

}  // namespace tormix
