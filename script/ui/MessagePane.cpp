/*
 * Collects lines in pending_ and appends them to the widget as one block when the single-shot
 * timer fires, or earlier when Flush is called.
 */
#include "script/ui/MessagePane.h"

#include "shell/QtText.h"

namespace tormix {

TMessagePane::TMessagePane(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName("MsgMemo");
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  batch_.setSingleShot(true);
  batch_.setInterval(kBatchMilliseconds);
  connect(&batch_, &QTimer::timeout, this, &TMessagePane::Flush);
}

void TMessagePane::AddLine(const std::string& line) {
  pending_ << ToQString(line);
  // Later lines do not restart the timer, so a steady stream still shows instead of being put off.
  if (!batch_.isActive()) batch_.start();
}

void TMessagePane::Clear() {
  pending_.clear();
  batch_.stop();
  clear();
}

void TMessagePane::Flush() {
  batch_.stop();
  if (pending_.isEmpty()) return;
  appendPlainText(pending_.join(QLatin1Char('\n')));
  pending_.clear();
}

std::vector<std::string> TMessagePane::Lines() {
  Flush();
  std::vector<std::string> lines;
  // Splitting an empty text would give one empty line.
  if (document()->isEmpty()) return lines;
  for (const QString& line : toPlainText().split(QLatin1Char('\n'))) lines.push_back(ToStdString(line));
  return lines;
}

}  // namespace tormix
