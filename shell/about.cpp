#include "shell/about.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "shell/QtText.h"

namespace tormix {

namespace {

// A text in navy over a white copy shifted one pixel right and down: raised on the grey
// dialog face.
class RaisedText : public QLabel {
 public:
  RaisedText(const QString& text, const QFont& font, QWidget* parent) : QLabel(text, parent) {
    setFont(font);
    setMinimumSize(fontMetrics().size(0, text) + QSize(2, 2));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(font());
    const QRect area = contentsRect().adjusted(0, 0, -1, -1);
    painter.setPen(Qt::white);
    painter.drawText(area.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, text());
    painter.setPen(QColor(0, 0, 128));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text());
  }
};

}  // namespace

TAboutForm::TAboutForm(const ProgramVersion& version, QWidget* parent) : QDialog(parent) {
  setObjectName("AboutForm");
  setWindowTitle("About");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  QFont titleFont = font();
  titleFont.setBold(true);
  titleFont.setPixelSize(16);
  auto* product = new RaisedText(kProductTitle, titleFont, this);
  product->setObjectName("ProductLabel");
  auto* versionLine = new RaisedText(ToQString(VersionLine(version)), font(), this);
  versionLine->setObjectName("VersionLabel");

  auto* icon = new QLabel(this);
  icon->setObjectName("ProgramIcon");
  const QIcon programIcon =
      qApp->windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : qApp->windowIcon();
  icon->setPixmap(programIcon.pixmap(48, 48));

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OkBtn");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* texts = new QVBoxLayout;
  texts->addWidget(product);
  texts->addWidget(versionLine);
  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addSpacing(12);
  top->addLayout(texts);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

}  // namespace tormix
