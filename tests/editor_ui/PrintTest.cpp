#include <QFile>
#include <QPrinter>

#include "editor/ui/XHexEdit.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

class PrintTest : public fixtures::GuiTest {
 protected:
  // Prints to a PDF file and counts its pages.
  int PrintedPages(bool selectionOnly) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    EXPECT_TRUE(edit.PrintTo(printer, selectionOnly));
    QFile file(QString::fromStdString(pdf));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    return static_cast<int>(file.readAll().count("/Type /Page\n"));
  }

  fixtures::TempDirectory folder;
  std::string pdf = folder.File("image.pdf");
  TXHexEdit edit{session()};
};

TEST_F(PrintTest, ASmallImageOnOnePageAndAHugeMarginOneRowAPage) {
  edit.NewImage("Untitled1", 16);  // 17 bytes: two rows
  for (int i = 0; i < 17; ++i) edit.Document().SetByte(i, static_cast<std::uint8_t>('@' + i));
  EXPECT_EQ(PrintedPages(false), 1);
  edit.SetPrintTopMargin(1000000);  // clamped to the page, which leaves no room for a row
  EXPECT_EQ(PrintedPages(false), 2);
  edit.SetPrintTopMargin(300);
  edit.Document().Select(16, 16);
  EXPECT_EQ(PrintedPages(true), 1);
}

}  // namespace
}  // namespace tormix
