#include "devices/ui/PanelView.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include "shell/GeneralError.h"
#include "shell/QtText.h"

namespace tormix {

namespace {

// Space between a run of buttons and the fields below it.
constexpr int kGroupGap = 10;
// A combo box of device names is as wide as the panel, not as its longest entry.
constexpr int kComboMinimumCharacters = 12;

bool IsField(ControlKind kind) { return kind == ControlKind::Edit || kind == ControlKind::ComboBox; }

// The entries a list or combo box shows now.
template <typename Widget, typename TextOf>
bool ShowsItems(const Widget& widget, const std::vector<std::string>& items, TextOf textOf) {
  if (widget.count() != static_cast<int>(items.size())) return false;
  for (int i = 0; i < widget.count(); ++i) {
    if (textOf(i) != ToQString(items[static_cast<std::size_t>(i)])) return false;
  }
  return true;
}

QStringList ToQStringList(const std::vector<std::string>& items) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& item : items) list.push_back(ToQString(item));
  return list;
}

// A field for hexadecimal numbers: fixed-pitch digits, as wide as `digits` of them.
void MakeHexField(QLineEdit& edit, int digits) {
  edit.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
  const QMargins margins = edit.textMargins();
  // A digit's room on either side, so the digits never touch the frame.
  const int text = edit.fontMetrics().horizontalAdvance(QString(digits + 2, QLatin1Char('F')));
  const QSize content(text + margins.left() + margins.right(), edit.sizeHint().height());
  const QSize size = edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, content, &edit);
  edit.setFixedWidth(size.width());
  edit.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace

TPanelView::TPanelView(Session& session, PanelModel& model, PanelBinding binding, QWidget* parent)
    : QWidget(parent), session_(session), model_(model), binding_(std::move(binding)) {
  setObjectName(ToQString(model_.Name()));
  for (const Control& control : model_.Controls()) {
    QWidget* widget = MakeWidget(control);
    widget->setObjectName(ToQString(control.name));
    widgets_.emplace(control.name, widget);
  }
  LayOut();
  for (const Control& control : model_.Controls()) ShowControl(control);
  model_.SetListener([this](const PanelModel::Change& change) { ModelChanged(change); });
}

TPanelView::~TPanelView() { model_.SetListener(nullptr); }

QWidget* TPanelView::MakeWidget(const Control& control) {
  const std::string name = control.name;
  switch (control.kind) {
    case ControlKind::Label:
      return new QLabel(this);
    case ControlKind::StaticText: {
      auto* text = new QLabel(this);
      text->setWordWrap(true);
      text->setTextInteractionFlags(Qt::TextSelectableByMouse);
      return text;
    }
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(this);
      if (auto hex = binding_.hexDigits.find(name); hex != binding_.hexDigits.end()) MakeHexField(*edit, hex->second);
      // textEdited, not textChanged: what the model writes into the field is no user's edit.
      connect(edit, &QLineEdit::textEdited, this,
              Guarded(session_, [this, name](const QString& text) { Edited(name, text); }));
      return edit;
    }
    case ControlKind::Button: {
      auto* button = new QPushButton(this);
      button->setAutoDefault(false);
      connect(button, &QPushButton::clicked, this, Guarded(session_, [this, name] { Clicked(name); }));
      return button;
    }
    case ControlKind::ComboBox: {
      auto* box = new QComboBox(this);
      box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      box->setMinimumContentsLength(kComboMinimumCharacters);
      box->setMaxVisibleItems(20);
      // activated, not currentIndexChanged: only the user's choice is one.
      connect(box, &QComboBox::activated, this, Guarded(session_, [this, name](int index) { Picked(name, index); }));
      return box;
    }
    case ControlKind::ListBox: {
      auto* list = new QListWidget(this);
      list->setUniformItemSizes(true);
      list->installEventFilter(this);
      connect(list, &QListWidget::clicked, this,
              Guarded(session_, [this, name](const QModelIndex& index) { Picked(name, index.row()); }));
      return list;
    }
  }
  return new QWidget(this);
}

void TPanelView::LayOut() {
  auto* column = new QVBoxLayout(this);
  const std::vector<Control>& controls = model_.Controls();
  // Consecutive rows of a caption and its field share their columns; each such run has
  // its own grid, so a long caption further down does not push the fields above it away.
  QGridLayout* fieldRows = nullptr;
  bool fills = false;
  bool afterButtons = false;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const Control& control = controls[i];
    QWidget* widget = widgets_.at(control.name);
    if (control.kind == ControlKind::Label && i + 1 < controls.size() && IsField(controls[i + 1].kind)) {
      if (!fieldRows) {
        fieldRows = new QGridLayout;
        fieldRows->setColumnStretch(1, 1);
        // The gap is the grid's own margin, so it goes when every row of the run is hidden.
        fieldRows->setContentsMargins(0, afterButtons ? kGroupGap : 0, 0, 0);
        column->addLayout(fieldRows);
      }
      const Control& fieldControl = controls[++i];
      QWidget* field = widgets_.at(fieldControl.name);
      static_cast<QLabel*>(widget)->setBuddy(field);
      const bool hex = binding_.hexDigits.count(fieldControl.name) != 0;
      const int row = fieldRows->rowCount();
      fieldRows->addWidget(widget, row, 0);
      fieldRows->addWidget(field, row, 1, hex ? Qt::AlignLeft : Qt::Alignment());
      afterButtons = false;
      continue;
    }
    fieldRows = nullptr;
    const bool list = control.kind == ControlKind::ListBox;
    column->addWidget(widget, list ? 1 : 0);
    fills = fills || list;
    afterButtons = control.kind == ControlKind::Button;
  }
  if (!fills) column->addStretch(1);
}

void TPanelView::ShowControl(const Control& control) {
  QWidget* widget = widgets_.at(control.name);
  widget->setHidden(!control.visible);
  widget->setEnabled(control.enabled);
  const QString text = ToQString(control.text);
  switch (control.kind) {
    case ControlKind::Label:
    case ControlKind::StaticText:
      static_cast<QLabel*>(widget)->setText(text);
      break;
    case ControlKind::Button:
      static_cast<QPushButton*>(widget)->setText(text);
      break;
    case ControlKind::Edit: {
      auto* edit = static_cast<QLineEdit*>(widget);
      // The field the user is typing in already shows what the model took; leave its cursor.
      if (edit->text() != text) edit->setText(text);
      break;
    }
    case ControlKind::ComboBox: {
      auto* box = static_cast<QComboBox*>(widget);
      const QSignalBlocker quiet(box);
      if (!ShowsItems(*box, control.items, [box](int i) { return box->itemText(i); })) {
        box->clear();
        box->addItems(ToQStringList(control.items));
      }
      box->setCurrentIndex(control.itemIndex);
      break;
    }
    case ControlKind::ListBox: {
      auto* list = static_cast<QListWidget*>(widget);
      const QSignalBlocker quiet(list);
      if (!ShowsItems(*list, control.items, [list](int i) { return list->item(i)->text(); })) {
        list->clear();
        list->addItems(ToQStringList(control.items));
      }
      list->setCurrentRow(control.itemIndex);
      if (control.itemIndex < 0) list->clearSelection();
      break;
    }
  }
}

void TPanelView::ModelChanged(const PanelModel::Change& change) {
  switch (change.kind) {
    case PanelModel::Change::Kind::Control:
      ShowControl(model_.Get(change.control));
      break;
    case PanelModel::Change::Kind::SelectAllText:
      if (auto* edit = qobject_cast<QLineEdit*>(widgets_.at(change.control))) edit->selectAll();
      break;
  }
}

bool TPanelView::HeldForOperation(const std::string& name) {
  if (!session_.HardwareBusy()) return false;
  session_.Ui().Beep();
  ShowControl(model_.Get(name));
  return true;
}

void TPanelView::Clicked(const std::string& name) {
  // An operation button pressed while another operation runs is refused by the operation.
  if (auto handler = binding_.clicks.find(name); handler != binding_.clicks.end()) handler->second();
}

void TPanelView::Edited(const std::string& name, const QString& text) {
  if (HeldForOperation(name)) return;
  const std::string typed = ToStdString(text);
  model_.SetText(name, typed);
  if (auto handler = binding_.edits.find(name); handler != binding_.edits.end()) handler->second(typed);
}

void TPanelView::Picked(const std::string& name, int index) {
  if (index < 0 || HeldForOperation(name)) return;
  model_.SetItemIndex(name, index);
  if (auto handler = binding_.picks.find(name); handler != binding_.picks.end()) handler->second(index);
}

bool TPanelView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto key = static_cast<QKeyEvent*>(event)->key();
    auto* list = qobject_cast<QListWidget*>(watched);
    if (list && (key == Qt::Key_Return || key == Qt::Key_Enter) && list->currentRow() >= 0) {
      const std::string name = ToStdString(list->objectName());
      const int row = list->currentRow();
      RunGuarded(session_, [&] { Picked(name, row); });
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tormix
