/*
 * Shows the monitor panel's lines and reports which one the user chooses. The panel holds the text
 * and a string model holds a copy for display, so each change goes to the panel first and then to
 * the model. A row number in the model is used as the panel's line number, which is why the two
 * must keep the same lines in the same order.
 */
#include "analyser/ui/MonitorListView.h"

#include <QAction>
#include <QMenu>

#include "shell/GeneralError.h"
#include "shell/QtText.h"

namespace tormix {

TMonitorListView::TMonitorListView(Session& session, MonitorPanel& panel, QWidget* parent)
    : QListView(parent), session_(session), panel_(panel) {
  setObjectName(QStringLiteral("ListBox1"));
  setModel(&model_);
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  QFont fixed(QStringLiteral("Monospace"));
  fixed.setStyleHint(QFont::TypeWriter);
  setFont(fixed);
  // A line is read whole: past the panel's width it scrolls instead of losing its end.
  setTextElideMode(Qt::ElideNone);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // currentChanged already reports a move to another line; this signal is needed for a click on
  // the line that is current already, where nothing moves. A click on a different line reports it
  // twice.
  connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { emit LineChosen(index.row(), false); });
  connect(this, &QListView::doubleClicked, this, [this](const QModelIndex& index) { emit LineChosen(index.row(), true); });

  setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* clear = new QAction(QStringLiteral("Clear List"), this);
  clear->setObjectName(QStringLiteral("ClearListItem"));
  connect(clear, &QAction::triggered, this, Guarded(session_, [this] { ClearList(); }));
  addAction(clear);
  auto* save = new QAction(QStringLiteral("Save"), this);
  save->setObjectName(QStringLiteral("SaveListItem"));
  connect(save, &QAction::triggered, this, Guarded(session_, [this] { SaveList(); }));
  addAction(save);
}

void TMonitorListView::Refresh() {
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(panel_.Lines().size()));
  for (const std::string& line : panel_.Lines()) lines << ToQString(line);
  // Filling the list moves no line's events into the display.
  const QSignalBlocker quiet(selectionModel());
  model_.setStringList(lines);
}

void TMonitorListView::AppendLine(const std::string& line) {
  panel_.AppendLine(line);
  // One row more, not the whole list again: a script may add thousands, one at a time.
  const int row = model_.rowCount();
  const QSignalBlocker quiet(selectionModel());
  // `row` is the count before the insertion and so the index of the new last row: with three lines
  // present, the fourth goes to index 3.
  model_.insertRows(row, 1);
  model_.setData(model_.index(row), ToQString(line));
}

void TMonitorListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // The base class goes first, since it does the view's own work for the new current item. An
  // invalid index, as when no line is current, reports nothing.
  QListView::currentChanged(current, previous);
  if (current.isValid()) emit LineChosen(current.row(), false);
}

void TMonitorListView::ClearList() {
  panel_.ClearList();
  Refresh();
}

void TMonitorListView::SaveList() {
  static constexpr const char* kFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
  const std::string name = ChosenSaveName(session_.Ui().AskSaveFileName({"Save", kFilter, {}, false}), kFilter);
  // An empty name means that no file was chosen, and nothing is written.
  if (name.empty()) return;
  const FileResult result = panel_.SaveList(name);
  if (!result) session_.Ui().ShowGeneralError(result.problem);
}

}  // namespace tormix
