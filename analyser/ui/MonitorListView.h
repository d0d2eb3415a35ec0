#pragma once

#include <QListView>
#include <QStringListModel>
#include <string>

#include "analyser/MonitorPanel.h"
#include "session/Session.h"

namespace tormix {

// The monitor panel's list ("ListBox1"): the panel's lines in a list view over a string
// model with rows of one height, so that tens of thousands of lines cost little. A click,
// a double click or the keyboard's move to another line asks for that line's events; the
// popup menu offers "Clear List" and "Save".
class TMonitorListView : public QListView {
  Q_OBJECT

 public:
  TMonitorListView(Session& session, MonitorPanel& panel, QWidget* parent = nullptr);

  // Shows the panel's lines again (after a run or a load).
  void Refresh();
  // A script's line, added to the panel and shown below the others; it selects nothing.
  void AppendLine(const std::string& line);
  // The popup's "Clear List" and "Save" (the lines to a text file the user names).
  void ClearList();
  void SaveList();

 signals:
  // Line `line` was chosen; `go` for a double click, which also goes to the selection.
  void LineChosen(int line, bool go);

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  Session& session_;
  MonitorPanel& panel_;
  QStringListModel model_;
};

}  // namespace tormix
