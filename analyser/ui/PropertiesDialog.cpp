/*
 * Shows a recording's properties and lets the user change its description and input names. The
 * constructor fills the fields from the recording, making the measured facts read-only. Nothing
 * flows back until Apply, which the caller runs after the dialog was accepted. Both directions use
 * the same input order, so field k always belongs to input k.
 */
#include "analyser/ui/PropertiesDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <limits>

#include "analyser/TimeText.h"
#include "devices/e2device.h"
#include "shell/QtText.h"

namespace tormix {
namespace {

// Adds one labelled row at the form's end and returns its edit. The edit belongs to `parent`, and
// label and name are copied into Qt strings, so callers may pass temporary text.
QLineEdit* Field(QFormLayout& form, QWidget* parent, const char* label, const char* name, const std::string& text) {
  auto* edit = new QLineEdit(ToQString(text), parent);
  edit->setObjectName(QString::fromLatin1(name));
  form.addRow(QString::fromLatin1(label), edit);
  return edit;
}

}  // namespace

TPropertiesDialog::TPropertiesDialog(const Recording& recording, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("anlPropForm"));
  setWindowTitle(QStringLiteral("Properties"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  // A duration beyond the signed 64-bit range is shown as the largest value instead of a negative
  // one.
  const auto duration = static_cast<std::int64_t>(
      std::min<std::uint64_t>(recording.Duration(), static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())));
  const std::string device = recording.DeviceId().empty() ? "Undefined" : std::string(NameOfCode(recording.DeviceId()));
  // A braced list is evaluated from left to right, so the rows appear in the order written here.
  for (QLineEdit* fixed : {Field(*form, this, "Period", "PeriodEdit", FormatTime(recording.CycleTime).text),
                           Field(*form, this, "Samples", "SamplesEdit", std::to_string(recording.SampleCount())),
                           Field(*form, this, "Duration", "DurationEdit", FormatTime(duration).text),
                           Field(*form, this, "Device", "DeviceEdit", device)}) {
    fixed->setReadOnly(true);
  }
  description_ = Field(*form, this, "Description", "DescriptionEdit", recording.Description());
  // A line edit cuts text it already holds to a newly set maximum, so the limit also applies to a
  // description read from the recording.
  description_->setMaxLength(static_cast<int>(Recording::kDescriptionChars));
  for (std::size_t k = 0; k < inputs_.size(); ++k) {
    const std::string label = "Input " + std::to_string(k + 1);
    const std::string name = "Input" + std::to_string(k + 1) + "Edit";
    // Labels and object names count from 1 while the recording counts from 0: index 0 is "Input 1"
    // with the name "Input1Edit".
    inputs_[k] = Field(*form, this, label.c_str(), name.c_str(), recording.InputName(k));
    inputs_[k]->setMaxLength(static_cast<int>(Recording::kInputNameChars));
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// Writes the description and every input name, including those the user left unchanged.
void TPropertiesDialog::Apply(Recording& recording) const {
  recording.SetDescription(ToStdString(description_->text()));
  for (std::size_t k = 0; k < inputs_.size(); ++k) recording.SetInputName(k, ToStdString(inputs_[k]->text()));
}

}  // namespace tormix
