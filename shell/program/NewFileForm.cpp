/*
 * Lays out one picture button per entry of the model's table and turns a click into a new
 * document. The click goes to the model with the entry's kind; the model reaches back through two
 * callbacks, one accepting the dialog and one asking the matching target window for a document.
 */
#include "shell/program/NewFileForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QScreen>
#include <QToolButton>

#include "shell/GeneralError.h"
#include "shell/WindowPlacement.h"

namespace tormix {

namespace {

struct Picture {
  const char* objectName;
  const char* icon;
};

// By the entries' order; the pictures of the main window's Window menu.
constexpr Picture kPictures[] = {
    {"AnalyserBtn", "applications-engineering"},
    {"ScriptBtn", "text-x-script"},
    {"HexEditorBtn", "media-flash"},
};
// Pictures and entries are paired by index alone, so a new entry without a picture stops the build
// here instead of reading past the array.
static_assert(std::size(kPictures) == NewFile::kEntries.size());

constexpr int kPictureSize = 48;

}  // namespace

// The targets are kept by reference, so they must outlive the dialog.
TNewFileForm::TNewFileForm(Session& session, const MainWindowTargets& targets, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      targets_(targets),
      model_([this] { accept(); }, [this](NewFile::Kind kind) { NewDocument(kind); }) {
  setObjectName("NewFileForm");
  setWindowTitle(NewFile::kCaption);
  setModal(true);
  auto* layout = new QHBoxLayout(this);
  for (std::size_t i = 0; i < NewFile::kEntries.size(); ++i) {
    const NewFile::Entry& entry = NewFile::kEntries[i];
    // One button holds the picture and the label under it, so a click on either counts.
    auto* button = new QToolButton(this);
    button->setObjectName(kPictures[i].objectName);
    button->setText(entry.caption);
    button->setIcon(QIcon::fromTheme(kPictures[i].icon));
    button->setIconSize(QSize(kPictureSize, kPictureSize));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // Gives the buttons a common minimum width, so shorter captions don't make narrower buttons.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance("Hex Editor Programmer") + 16);
    connect(button, &QToolButton::clicked, this, Guarded(session, [this, kind = entry.kind] { model_.Choose(kind); }));
    layout->addWidget(button);
  }
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TNewFileForm::showEvent(QShowEvent* event) {
  // Centred on the desktop: the primary screen's working area.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // The size must be settled before centring, since the position is worked out from it.
    adjustSize();
    CentreOnScreen(*this, *screen);
  }
  QDialog::showEvent(event);
}

void TNewFileForm::NewDocument(NewFile::Kind kind) {
  DocumentWindow* window = nullptr;
  switch (kind) {
    case NewFile::Kind::Recording:
      window = targets_.recordings;
      break;
    case NewFile::Kind::Script:
      window = targets_.scripts;
      break;
    case NewFile::Kind::Image:
      window = targets_.images;
      break;
  }
  // A target that is not set leaves the choice without effect.
  if (window) window->NewDocument();
}

}  // namespace tormix
