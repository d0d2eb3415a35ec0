/*
 * Lets the user enter or pick a two-character marker and stores it in the session for later
 * searches. OK runs Apply before closing the dialog, while Cancel leaves both session and list
 * alone.
 */
#include "analyser/ui/FindMarkerForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "analyser/Markers.h"
#include "shell/QtText.h"

namespace tormix {

TFindMarkerForm::TFindMarkerForm(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  setObjectName(QStringLiteral("FindMarkerForm"));
  setWindowTitle(QStringLiteral("Find Marker"));
  auto* layout = new QVBoxLayout(this);
  markers_ = new QComboBox(this);
  markers_->setObjectName(QStringLiteral("MarkerCombo"));
  markers_->setEditable(true);
  // Keeps the combo box from adding typed text itself; Apply inserts the marker in its converted
  // form.
  markers_->setInsertPolicy(QComboBox::NoInsert);
  markers_->lineEdit()->setMaxLength(2);
  layout->addWidget(markers_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("Buttons"));
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    Apply();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void TFindMarkerForm::Apply() {
  const auto marker = MarkerFromText(markers_->currentText().toLatin1().toStdString());
  // With an empty field the session keeps its previous marker, though OK still closes the dialog.
  if (!marker) return;
  markers_->insertItem(0, ToQString(MarkerText(*marker)));
  // Inserting above the current entry moves that entry down, so the new one has to be made current
  // explicitly.
  markers_->setCurrentIndex(0);
  session_.MarkerToFind = *marker;
}

}  // namespace tormix
