#pragma once

#include <QWidget>
#include <map>
#include <string>

#include "session/Session.h"
#include "devices/PanelBinding.h"
#include "devices/PanelModel.h"

namespace tormix {

// The one panel that shows any module's panel model: a widget per control (objectName =
// the control's name, the kind as the model says), laid out in a column, kept in step with
// the model through its change listener.
//
// Only what the user does reaches the module: edits as they are typed, choices made in a
// list or combo box, clicks. Each first becomes the control's state in the model (the
// text typed, the entry chosen) and then goes to the module's handler, which may put the
// control back; what the model changes by itself is only shown, so nothing loops. Every
// handler runs inside the general error boundary.
//
// Layout, from the model's order: a label followed by its edit or combo box shares a row
// with it, and a run of such rows lines up its captions and fields; every other control
// has a row of its own across the panel; a list box takes the space that is left,
// otherwise the controls keep to the top. A run of buttons is set apart from the fields
// that follow it.
class TPanelView : public QWidget {
  Q_OBJECT

 public:
  TPanelView(Session& session, PanelModel& model, PanelBinding binding, QWidget* parent = nullptr);
  ~TPanelView() override;
  TPanelView(const TPanelView&) = delete;
  TPanelView& operator=(const TPanelView&) = delete;

  PanelModel& Model() const { return model_; }

 protected:
  // Return or Enter on a list box chooses its current entry, as a click does.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* MakeWidget(const Control& control);
  void LayOut();
  void ShowControl(const Control& control);
  void ModelChanged(const PanelModel::Change& change);
  void Clicked(const std::string& name);
  void Edited(const std::string& name, const QString& text);
  void Picked(const std::string& name, int index);
  // While a device operation runs, the panel's settings stay as the operation found them:
  // the user's change is refused with a beep and the control shows the model again.
  bool HeldForOperation(const std::string& name);

  Session& session_;
  PanelModel& model_;
  PanelBinding binding_;
  std::map<std::string, QWidget*, std::less<>> widgets_;
};

}  // namespace tormix
