#pragma once

#include <QDialog>

#include "session/Session.h"

class QComboBox;

namespace tormix {

// "Find Marker": picks the marker that Next Marker and Prev Marker look for on every page.
// It does not search itself. The markers looked for stay in its list, the latest first,
// for as long as the form lives.
class TFindMarkerForm : public QDialog {
  Q_OBJECT

 public:
  explicit TFindMarkerForm(Session& session, QWidget* parent = nullptr);

 private:
  // OK: a text that is not empty, padded to two characters, goes to the top of the list
  // and becomes the session's MarkerToFind.
  void Apply();

  Session& session_;
  QComboBox* markers_ = nullptr;
};

}  // namespace tormix
