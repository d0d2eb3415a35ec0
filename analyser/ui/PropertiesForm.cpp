#include "analyser/ui/PropertiesForm.h"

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

QLineEdit* Field(QFormLayout& form, QWidget* parent, const char* label, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  form.addRow(QString::fromLatin1(label), edit);
  return edit;
}

}  // namespace

TanlPropForm::TanlPropForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("anlPropForm"));
  setWindowTitle(QStringLiteral("Properties"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  period_ = Field(*form, this, "Period", "PeriodEdit");
  samples_ = Field(*form, this, "Samples", "SamplesEdit");
  duration_ = Field(*form, this, "Duration", "DurationEdit");
  device_ = Field(*form, this, "Device", "DeviceEdit");
  for (QLineEdit* fixed : {period_, samples_, duration_, device_}) fixed->setReadOnly(true);
  description_ = Field(*form, this, "Description", "DescriptionEdit");
  description_->setMaxLength(static_cast<int>(Recording::kDescriptionChars));
  for (std::size_t k = 0; k < inputs_.size(); ++k) {
    const std::string label = "Input " + std::to_string(k + 1);
    const std::string name = "Input" + std::to_string(k + 1) + "Edit";
    inputs_[k] = Field(*form, this, label.c_str(), name.c_str());
    inputs_[k]->setMaxLength(static_cast<int>(Recording::kInputNameChars));
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

bool TanlPropForm::Execute(const Recording& recording) {
  const auto duration = static_cast<std::int64_t>(
      std::min<std::uint64_t>(recording.Duration(), static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())));
  period_->setText(ToQString(FormatTime(recording.CycleTime).text));
  samples_->setText(QString::number(recording.SampleCount()));
  duration_->setText(ToQString(FormatTime(duration).text));
  device_->setText(ToQString(recording.DeviceId().empty() ? "Undefined" : std::string(NameOfCode(recording.DeviceId()))));
  description_->setText(ToQString(recording.Description()));
  for (std::size_t k = 0; k < inputs_.size(); ++k) inputs_[k]->setText(ToQString(recording.InputName(k)));
  return exec() == QDialog::Accepted;
}

void TanlPropForm::Apply(Recording& recording) const {
  recording.SetDescription(ToStdString(description_->text()));
  for (std::size_t k = 0; k < inputs_.size(); ++k) recording.SetInputName(k, ToStdString(inputs_[k]->text()));
}

}  // namespace tormix
