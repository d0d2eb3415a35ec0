#pragma once

#include <QWidget>
#include <array>

#include "editor/compare.h"
#include "editor/ui/XHexEdit.h"
#include "session/Session.h"

class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;

namespace tormix {

// "Compare": lists the bytes in which two open documents differ. A click on a name field
// makes that side wait for the next hex editor control to gain the focus, which the hex
// editor window reports (DocumentFocused); "Compare" works once both sides are chosen.
class TCompareForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Compare";

  explicit TCompareForm(Session& session, QWidget* parent = nullptr);

  // What the hex editor window tells it.
  void DocumentFocused(TXHexEdit& edit);
  void DocumentClosing(TXHexEdit& edit);

  const CompareSides& Sides() const { return sides_; }
  // The click on side 0 or 1's name field.
  void FieldClicked(int side);
  void CompareBtnClick();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The window became active: the sides stop waiting. Once per activation, whether the
  // system's activation or a click into the inactive window comes first.
  void Activated();
  void ShowSides();

  Session& session_;
  CompareSides sides_;
  bool active_ = false;
  std::array<QLabel*, CompareSides::kSides> fields_{};
  QPushButton* compareButton_ = nullptr;
  QListWidget* list_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
};

}  // namespace tormix
