#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>
#include <string>
#include <vector>

namespace tormix {

// The script editor's message pane ("MsgMemo"): read-only, no word wrap. Lines come in
// batches, at most every 50 ms, so that a script printing a hundred thousand lines is not
// held up by one append each.
class TMessagePane : public QPlainTextEdit {
  Q_OBJECT

 public:
  static constexpr int kBatchMilliseconds = 50;

  explicit TMessagePane(QWidget* parent = nullptr);

  void AddLine(const std::string& line);
  void Clear();
  // Shows the lines still waiting for their batch now.
  void Flush();
  // Every line, those waiting included.
  std::vector<std::string> Lines();

 private:
  QStringList pending_;
  QTimer batch_;
};

}  // namespace tormix
