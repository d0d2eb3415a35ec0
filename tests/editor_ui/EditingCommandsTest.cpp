// The editing commands of the control that need the clipboard or the keyboard.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include "editor/ui/XHexEdit.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

// The name under which Qt passes on a Windows clipboard format, here the one that carries the
// exact bytes beside the text.
const QString kHexTextMime = QStringLiteral("application/x-qt-windows-mime;value=\"CF_HexText\"");

class EditingCommandsTest : public fixtures::GuiTest {
 protected:
  // Both controls hold eight bytes: source gets 00, 11 up to 77, while target keeps its zeros. The
  // clipboard outlives a single test, so it is cleared to keep one test's copy out of the next.
  EditingCommandsTest() {
    for (TXHexEdit* edit : {&source, &target}) {
      edit->resize(600, 300);
      edit->NewImage("Untitled1", 7);
    }
    for (std::int32_t i = 0; i < 8; ++i) source.Document().SetByte(i, static_cast<std::uint8_t>(i * 0x11));
    QGuiApplication::clipboard()->clear();
  }
  std::vector<int> Image(TXHexEdit& edit) {
    return std::vector<int>(edit.Document().Data(), edit.Document().Data() + edit.Document().DataSize());
  }
  void Type(TXHexEdit& edit, const char* keys) { QTest::keyClicks(&edit, QString::fromLatin1(keys)); }

  TXHexEdit source{session()};
  TXHexEdit target{session()};
};

TEST_F(EditingCommandsTest, BytesTravelExactlyBetweenTwoControls) {
  source.Document().Select(0, 2);  // 00 11 22: a zero byte too
  source.Copy();
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->text(), QStringLiteral("00 11 22 "));
  // The block is a four-byte count, lowest byte first, then the bytes. The length 7 is given
  // because the data holds zeros, at which a plain C string would end.
  EXPECT_EQ(mime->data(kHexTextMime), QByteArray("\x03\x00\x00\x00\x00\x11\x22", 7));

  // Offset 8 is behind the last byte, so the paste appends three bytes and the image grows to
  // eleven.
  target.GoToOffset(8);
  target.Paste();
  EXPECT_EQ(Image(target), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x11, 0x22}));
  EXPECT_TRUE(target.Document().HasSelection());

  // Cut takes the bytes away and leaves them to paste.
  source.Cut();
  // The selection from the copy is still there, so the cut removes those three of the eight bytes.
  EXPECT_EQ(source.Document().DataSize(), 5);
  source.GoToOffset(5);
  source.Paste();
  EXPECT_EQ(Image(source), (std::vector<int>{0x33, 0x44, 0x55, 0x66, 0x77, 0x00, 0x11, 0x22}));
}

TEST_F(EditingCommandsTest, WithoutASelectionCopyAndCutLeaveTheClipboard) {
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  source.Document().Select(0, 1);
  source.Document().ClearSelection();  // the ends stay, but nothing is selected
  source.Copy();
  source.Cut();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
  EXPECT_EQ(source.Document().DataSize(), 8);
}

TEST_F(EditingCommandsTest, ABlockWhoseCountDoesNotFitGivesWayToTheText) {
  auto* mime = new QMimeData;
  mime->setText(QString::fromLatin1("z\xE9"));
  // The count says 9 but one byte follows, so the whole block is passed over and not pasted in
  // part.
  mime->setData(kHexTextMime, QByteArray("\x09\x00\x00\x00\x01", 5));
  QGuiApplication::clipboard()->setMimeData(mime);
  target.GoToOffset(0);
  target.Paste();
  EXPECT_EQ(target.Document().GetByte(0), 'z');
  EXPECT_EQ(target.Document().GetByte(1), 0xE9);  // Latin-1, byte for byte
  // Two characters inserted into eight bytes make ten. They stay selected, which the last paste
  // below relies on.
  EXPECT_EQ(target.Document().DataSize(), 10);

  QGuiApplication::clipboard()->setText(QStringLiteral("0G"));
  EXPECT_FALSE(target.PasteHex(""));
  // The blank is skipped and the single last digit makes a byte of its own, 0C. Two bytes replace
  // two, so the size stays at ten.
  EXPECT_TRUE(target.PasteHex("AB C"));  // in place of the pasted bytes, still selected
  EXPECT_EQ(target.Document().DataSize(), 10);
  EXPECT_EQ(target.Document().GetByte(0), 0xAB);
  EXPECT_EQ(target.Document().GetByte(1), 0x0C);
}

TEST_F(EditingCommandsTest, OnlyPrintableCharactersWithoutCtrlAreTyping) {
  target.GoToOffset(0);
  Type(target, "a");
  // The first digit waits for its partner; the byte is complete and the caret moves on when b
  // follows.
  EXPECT_EQ(target.DigitCount(), 1);
  QTest::keyClick(&target, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&target, Qt::Key_Escape);
  EXPECT_EQ(target.DigitCount(), 1);  // neither was a digit
  Type(target, "b");
  EXPECT_EQ(target.Document().GetByte(0), 0xAB);
  EXPECT_EQ(target.Document().Caret(), 1);

  // A digit the mode does not have beeps and changes nothing.
  target.SetHexMode(hmOctal);
  // The count is taken just before the key, so the check does not depend on earlier beeps.
  const int beeps = dialogs().Beeps();
  Type(target, "8");
  EXPECT_EQ(dialogs().Beeps(), beeps + 1);
  EXPECT_EQ(target.Document().GetByte(1), 0);

  // Moving the caret starts a new byte.
  Type(target, "1");
  // Left and right bring the caret back to the same byte, but the digit typed before is no longer
  // pending.
  QTest::keyClick(&target, Qt::Key_Left);
  QTest::keyClick(&target, Qt::Key_Right);
  EXPECT_EQ(target.DigitCount(), 0);

  // The text area takes characters.
  QTest::keyClick(&target, Qt::Key_Tab);
  // A character fills a whole byte here, so the two land at 1 and 2, beginning at the caret.
  Type(target, "Hi");
  EXPECT_EQ(target.Document().GetByte(1), 'H');
  EXPECT_EQ(target.Document().GetByte(2), 'i');
}

TEST_F(EditingCommandsTest, FillsOnAReadOnlyDocumentBeep) {
  source.Document().Select(0, 3);
  source.SetReadOnly(true);
  const int beeps = dialogs().Beeps();
  source.FillValue(0xFF);
  source.FillCounter();
  source.SwapBytes();
  source.FillRandom();
  // Each of the four commands beeps once, and none of them changes the bytes.
  EXPECT_EQ(dialogs().Beeps(), beeps + 4);
  EXPECT_EQ(source.Document().GetByte(1), 0x11);
  // The selection of 0 to 3 outlasts the read-only state, so the same fill now works without
  // selecting again.
  source.SetReadOnly(false);
  source.FillValue(0xFF);
  EXPECT_EQ(source.Document().GetByte(1), 0xFF);
}

}  // namespace
}  // namespace tormix
