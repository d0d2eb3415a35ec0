#pragma once

#include <QDialog>

#include "editor/HexDec.h"
#include "session/Session.h"

class QLineEdit;
class QPushButton;

namespace tormix {

// "Hex - Dec Converter": the view of a HexDec model. A dialog border, always on top (a
// Wayland compositor may not keep it so), centred on the screen each time it is shown,
// and not modal. The buttons take no focus, so the type button converts the box the user
// was typing in.
//
// Controls: HexEdit, DecEdit, HexBtn ("Hex", it changes nothing), TypeBtn.
class THexDecForm : public QDialog {
  Q_OBJECT

 public:
  explicit THexDecForm(Session& session, QWidget* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Follow();
  void CentreOnScreen();

  Session& session_;
  HexDec model_;
  QLineEdit* hexEdit_;
  QLineEdit* decEdit_;
  QPushButton* typeBtn_;
};

}  // namespace tormix
