/*
 * Drives a hex editing control through synthetic keys, mouse events, popup actions and file drops,
 * then reads the result back from the control, its layout and its document. The fixture fills an
 * image in which a byte's value tells its original offset, so a moved or selected byte can be
 * recognised by its content. Screen points are computed from the control's own layout, which keeps
 * the tests independent of font metrics. Dialog answers, beeps and the hardware claim come from
 * the shared GUI fixture and have to be arranged before the action that meets them.
 */
#include "editor/ui/XHexEdit.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <fstream>
#include <vector>

#include "shell/QtText.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

// A shown control of 600 x 300 pixels on an image of `size` bytes that hold their offsets'
// low bytes.
class XHexEditTest : public fixtures::GuiTest {
 protected:
  // The default argument lets the derived drop fixture construct this one without a size. NewImage
  // takes the last address rather than a length, hence size - 1: 100 bytes occupy offsets 0 to 99.
  explicit XHexEditTest(std::int32_t size = 100) {
    edit.resize(600, 300);
    edit.show();
    edit.NewImage("Untitled1", size - 1);
    for (std::int32_t offset = 0; offset < size; ++offset) {
      edit.Document().SetByte(offset, static_cast<std::uint8_t>(offset));
    }
    // Key events go to the control itself, so it takes the focus, and the pending events are
    // handled, before a test body starts.
    edit.setFocus();
    fixtures::PumpEvents();
  }

  std::int32_t Caret() { return edit.Document().Caret(); }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(&edit, static_cast<Qt::Key>(key), modifiers);
  }
  // The middle of byte `index` of screen row `row` in an area.
  QPoint At(int row, int index, bool inText = false) {
    const HexLayout& layout = edit.Layout();
    // The point lies one pixel right of the cell's left edge and two below the row's top. CellLeft
    // counts from the unscrolled left edge, so the horizontal scroll position is taken off; `row`
    // counts from the top of the screen, not of the image.
    return {layout.CellLeft(inText, index) + 1 - edit.HorzPos(), layout.RowTop(row) + 2};
  }
  void Mouse(QEvent::Type type, QPoint point, Qt::MouseButton button = Qt::LeftButton) {
    // Qt's conventions for mouse events: a release no longer lists its button among the held ones,
    // and a move names no button of its own but reports the left one as held, which is what makes
    // it a drag.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, point, edit.viewport()->mapToGlobal(point), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
    // The viewport of a scroll area receives the mouse, and sendEvent delivers at once, so callers
    // can check the result without pumping events.
    QCoreApplication::sendEvent(edit.viewport(), &event);
  }
  void Drag(QPoint from, QPoint to) {
    Mouse(QEvent::MouseButtonPress, from);
    Mouse(QEvent::MouseMove, to);
    Mouse(QEvent::MouseButtonRelease, to);
  }
  // Both ends are inclusive, so one selected byte gives equal ends; {-1, -1} stands for no
  // selection.
  std::pair<std::int32_t, std::int32_t> Selection() {
    if (!edit.Document().HasSelection()) return {-1, -1};
    return {edit.Document().SelectionStart(), edit.Document().SelectionEnd()};
  }
  QAction& Item(const char* name) { return fixtures::Child<QAction>(edit.PopupMenu(), name); }

  TXHexEdit edit{session()};
};

TEST_F(XHexEditTest, PropertyRules) {
  EXPECT_EQ(edit.BytesPerLine(), 16);
  edit.GoToOffset(37);
  for (const int ignored : {0, 255}) {
    edit.SetBytesPerLine(ignored);
    EXPECT_EQ(edit.BytesPerLine(), 16) << ignored;
  }
  edit.SetBytesPerLine(8);
  EXPECT_EQ(Caret(), 37);  // the caret keeps its byte
  // Columns count from 1: 37 = 4 * 8 + 5, so the caret is in column 6.
  EXPECT_EQ(edit.CaretColumn(), 37 % 8 + 1);
  edit.SetHexGroup(0);
  EXPECT_EQ(edit.HexGroup(), 1);
  edit.SetOffsetDigits(9);
  EXPECT_EQ(edit.OffsetDigits(), 6);
  edit.SetOffsetDigits(4);
  EXPECT_EQ(edit.OffsetDigits(), 4);

  // The popup item cycles the row width.
  edit.SetBytesPerLine(16);
  // The width is put back to 16 first because the cycle goes on from the current value; 16 wraps
  // round to 2.
  std::vector<int> widths;
  for (int i = 0; i < 4; ++i) {
    Item("BytesPerLine").trigger();
    widths.push_back(edit.BytesPerLine());
  }
  EXPECT_EQ(widths, (std::vector<int>{2, 4, 8, 16}));
}

TEST_F(XHexEditTest, EachControlAcceptsTheDigitsOfItsOwnMode) {
  TXHexEdit other(session());
  // Both modes are set before either digit set is read, so a mode shared between controls would
  // show up as octal digits in the first one.
  edit.SetHexMode(hmBin);
  other.SetHexMode(hmOctal);
  EXPECT_EQ(edit.HexDigits(), "01");
  EXPECT_EQ(other.HexDigits(), "01234567");
  EXPECT_EQ(edit.CycleHexMode(), hmHex);
  EXPECT_EQ(edit.CycleOffsetMode(), omDec);
  EXPECT_EQ(edit.OffsetDigitSet(), "0123456789");
}

TEST_F(XHexEditTest, TheOffsetColumnIsWideEnoughForTheLargestOffset) {
  edit.SetOffsetDigits(1);
  const int narrow = edit.Layout().Edge(1);
  // With one digit asked for, the base address still needs eight hexadecimal digits, so the column
  // widens; asking for eight afterwards must change nothing.
  edit.SetOffsetBaseAddress(0x10000000);  // eight digits, whatever the digit count says
  EXPECT_GT(edit.Layout().Edge(1), narrow);
  const int wide = edit.Layout().Edge(1);
  edit.SetOffsetDigits(8);
  EXPECT_EQ(edit.Layout().Edge(1), wide);
}

TEST_F(XHexEditTest, CaretKeysStopAtTheEdgesOfTheImage) {
  struct Case {
    std::int32_t from;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::int32_t to;
  };
  // The caret may stand at 100, one past the last byte, and moves beyond that are cut back to it:
  // Down from 90 would reach 106, and End from 97 would reach 111, the end of the row that starts
  // at 96.
  const Case cases[] = {
      {0, Qt::Key_Left, Qt::NoModifier, 0},        {0, Qt::Key_Up, Qt::NoModifier, 0},
      {100, Qt::Key_Right, Qt::NoModifier, 100},   {90, Qt::Key_Down, Qt::NoModifier, 100},
      {37, Qt::Key_Home, Qt::NoModifier, 32},      {37, Qt::Key_End, Qt::NoModifier, 47},
      {97, Qt::Key_End, Qt::NoModifier, 100},      {37, Qt::Key_End, Qt::ControlModifier, 100},
      {37, Qt::Key_Home, Qt::ControlModifier, 0},  {37, Qt::Key_Return, Qt::NoModifier, 38},
      {37, Qt::Key_Down, Qt::NoModifier, 53},      {5, Qt::Key_PageUp, Qt::NoModifier, 0},
      {95, Qt::Key_PageDown, Qt::NoModifier, 100},
  };
  for (const Case& c : cases) {
    edit.GoToOffset(c.from);
    Key(c.key, c.modifiers);
    EXPECT_EQ(Caret(), c.to) << c.from << " key " << c.key;
  }
}

TEST_F(XHexEditTest, TabTakesTheCaretToTheSameByteInTheOtherArea) {
  edit.GoToOffset(19);
  EXPECT_EQ(edit.CaretColumn(), 4);
  Key(Qt::Key_Tab);
  EXPECT_TRUE(edit.CaretInText());
  // The text area's columns continue after the 16 of the hex area, so offset 19, column 4 there,
  // becomes column 20 here.
  EXPECT_EQ(edit.CaretColumn(), 16 + 4);
  Key(Qt::Key_Right);
  EXPECT_EQ(edit.CaretColumn(), 16 + 5);
  Key(Qt::Key_Tab);
  EXPECT_EQ(Caret(), 20);
  EXPECT_FALSE(edit.CaretInText());
  edit.SetHexVisible(false);  // a hidden area gives up the caret
  EXPECT_TRUE(edit.CaretInText());
}

TEST_F(XHexEditTest, ShiftKeysSelectTheBytesBetweenAnchorAndCaret) {
  edit.GoToOffset(5);
  using Sel = std::pair<std::int32_t, std::int32_t>;
  // The anchor stays at 5 while the caret moves, and the selection runs from the lower of the two
  // to one before the higher. Caret 8 gives 5 to 7, caret 5 gives nothing, and caret 4 gives 4
  // alone. Down then takes the caret to 20, across the anchor, which gives 5 to 19.
  Key(Qt::Key_Right, Qt::ShiftModifier, 3);
  EXPECT_EQ(Selection(), Sel(5, 7));
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), Sel(5, 6));
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), Sel(5, 5));
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), Sel(-1, -1));
  EXPECT_EQ(Caret(), 5);
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), Sel(4, 4));
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), Sel(5, 19));
  Key(Qt::Key_Right);  // a plain key clears it
  EXPECT_EQ(Selection(), Sel(-1, -1));
  EXPECT_EQ(Caret(), 21);
}

TEST_F(XHexEditTest, TheMouseSelectsInEitherDirectionAndNotFromTheOffsets) {
  std::vector<std::pair<bool, std::int32_t>> reported;
  edit.OnChangeSelection = [&](TXHexEdit&, bool sel, std::int32_t start, std::int32_t) {
    reported.emplace_back(sel, start);
  };
  using Sel = std::pair<std::int32_t, std::int32_t>;
  // The drag starts at offset 2 and ends at 16 + 3 = 19. The byte under the end point stays out,
  // so the last selected one is 18; the reverse drag selects the same bytes but leaves the caret
  // at 2.
  Drag(At(0, 2), At(1, 3));
  EXPECT_EQ(Selection(), Sel(2, 18));
  EXPECT_EQ(Caret(), 19);
  Drag(At(1, 3, true), At(0, 2, true));
  EXPECT_EQ(Selection(), Sel(2, 18));
  EXPECT_TRUE(edit.CaretInText());
  EXPECT_EQ(Caret(), 2);
  EXPECT_FALSE(reported.empty());
  EXPECT_TRUE(reported.back().first);

  Mouse(QEvent::MouseButtonPress, At(2, 0));  // a click without a move selects nothing
  Mouse(QEvent::MouseButtonRelease, At(2, 0));
  EXPECT_EQ(Selection(), Sel(-1, -1));
  EXPECT_EQ(Caret(), 32);
  // Row 4 starts at offset 64, so a caret still at 32 shows that the press was ignored.
  Mouse(QEvent::MouseButtonPress, QPoint(5, edit.Layout().RowTop(4) + 2));  // the offset column
  Mouse(QEvent::MouseButtonRelease, QPoint(5, edit.Layout().RowTop(4) + 2));
  EXPECT_EQ(Caret(), 32);

  // Below the last row the mouse selects on the last visible row, never beyond the image.
  Drag(At(5, 0), QPoint(At(0, 0).x(), 5000));
  EXPECT_EQ(Selection(), Sel(80, 99));
}

TEST_F(XHexEditTest, DraggingTheSelectionMovesIt) {
  edit.DragAndDropEnable = true;
  edit.Document().Select(2, 4);
  // The press falls inside the selection, so the bytes move instead of a new selection starting.
  // Offsets 0 to 8 then hold 0 1 5 6 7 2 3 4 8: the block lands before the byte it was dropped on.
  Drag(At(0, 3), At(0, 8));
  EXPECT_EQ(edit.Document().GetByte(5), 2);
  EXPECT_EQ(edit.Document().GetByte(2), 5);
  EXPECT_FALSE(edit.Document().HasSelection());
  EXPECT_TRUE(edit.Document().Modified());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("02 03 04 "));  // the moved bytes
}

TEST_F(XHexEditTest, TheScrollRangeFollowsTheImage) {
  QScrollBar& vertical = *edit.verticalScrollBar();
  const int rows = edit.Layout().VisibleRows();
  // The scroll bar counts in bytes, not rows, and a page is one row less than the screen shows.
  const int page = 16 * (rows - 1);
  edit.Document().SetLastAddress(0xFFFF);
  EXPECT_EQ(vertical.maximum(), 0x10000 - page);
  EXPECT_EQ(vertical.pageStep(), page);
  edit.GoToOffset(0xFFFF);
  EXPECT_EQ(edit.TopOffset(), 0xFFF0 - 16 * (rows - 1));  // the caret's row at the bottom
  EXPECT_EQ(edit.CaretRow(), (0xFFF0 - edit.TopOffset()) / 16);
  edit.Document().SetLastAddress(99);
  EXPECT_EQ(vertical.maximum(), std::max(0, 100 - page));
  EXPECT_LE(edit.TopOffset(), 100);
  // 37 is no multiple of 16, and the bar limits it to its maximum, which may be 0 here; so only
  // the alignment is checked, not a particular row.
  vertical.setValue(37);  // the thumb: always the start of a row
  EXPECT_EQ(edit.TopOffset() % 16, 0);
}

TEST_F(XHexEditTest, PopupItemsFollowReadOnlyTheMenuFlagsAndTheSelection) {
  const auto visible = [this](const char* name) { return Item(name).isVisible(); };
  for (const char* name : {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "BytesPerLine", "New", "Open", "Save",
                           "SaveAs", "Print", "Close"}) {
    EXPECT_TRUE(visible(name)) << name;
  }
  EXPECT_EQ(Item("BytesPerLine").text(), QStringLiteral("Bytes per Line"));
  EXPECT_FALSE(Item("Delete").isEnabled());
  edit.Document().Select(1, 2);
  EXPECT_TRUE(Item("Delete").isEnabled());

  edit.SetReadOnly(true);
  EXPECT_FALSE(visible("Cut"));
  EXPECT_FALSE(visible("Paste"));
  EXPECT_FALSE(visible("Delete"));
  EXPECT_TRUE(visible("Copy"));
  edit.SetReadOnly(false);

  // The settings of a document's control.
  for (const auto item : {TXHexEdit::MenuDelete, TXHexEdit::MenuNew, TXHexEdit::MenuOpen, TXHexEdit::MenuSave,
                          TXHexEdit::MenuSaveAs, TXHexEdit::MenuPrint}) {
    edit.SetMenuVisible(item, false);
  }
  for (const char* name : {"Delete", "New", "Open", "Save", "SaveAs", "Print"}) EXPECT_FALSE(visible(name)) << name;
  for (const char* name : {"Undo", "Redo", "Cut", "Copy", "Paste", "BytesPerLine", "Close"}) {
    EXPECT_TRUE(visible(name)) << name;
  }

  // The selection of bytes 1 and 2 made above is still in place, so two bytes go and 98 remain
  // until Undo brings them back.
  Item("Delete").trigger();  // hidden, but still the command: the selection goes
  EXPECT_EQ(edit.Document().DataSize(), 98);
  EXPECT_TRUE(Item("Undo").isEnabled());
  Item("Undo").trigger();
  EXPECT_EQ(edit.Document().DataSize(), 100);
}

class DroppedFileTest : public XHexEditTest {
 protected:
  void Drop(const std::string& path) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(ToQString(path))});
    // As in a real drag, the enter event precedes the drop. The events only point to the MIME
    // data, which therefore has to outlive both calls.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit.viewport(), &enter);
    QDropEvent event(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit.viewport(), &event);
  }

  fixtures::TempDirectory folder;
  std::vector<std::string> dropped;
};

TEST_F(DroppedFileTest, ADroppedFileLoadsAfterTheDocumentMayClose) {
  edit.OnDropFile = [this](TXHexEdit&, const std::string& name) { dropped.push_back(name); };
  const std::string path = folder.File(std::string(200, 'n') + " image.bin");
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // dropped.
  std::ofstream(path, std::ios::binary) << "ABC";

  edit.Document().SetModified(true);
  dialogs().Answer(DialogButton::Cancel);
  Drop(path);
  EXPECT_EQ(edit.Document().DataSize(), 100);  // Cancel ignores the drop
  EXPECT_TRUE(dropped.empty());

  // Answering No discards the changes and lets the load go on; the callback then gets the path.
  dialogs().Answer(DialogButton::No);
  Drop(path);
  ASSERT_FALSE(dialogs().Texts().empty());
  EXPECT_EQ(dialogs().Texts().back(), "Save changes to Untitled1?");
  EXPECT_EQ(edit.Document().DataSize(), 3);
  EXPECT_EQ(edit.FileName(), path);  // the long name whole
  EXPECT_FALSE(edit.Document().Modified());
  EXPECT_EQ(dropped, std::vector<std::string>{path});

  const std::string missing = folder.File("missing.bin");
  // A file that cannot be loaded leaves the three bytes in place, yet its name is still reported
  // to the callback.
  Drop(missing);
  EXPECT_EQ(edit.Document().DataSize(), 3);
  EXPECT_EQ(dropped.back(), missing);

  // While the hardware works on the image, a drop changes nothing and says so with a beep.
  const std::string other = folder.File("other.bin");
  std::ofstream(other, std::ios::binary) << "ABCDE";
  // The claim is made on the session the control was built with. The new file has five bytes, so
  // an unchanged size of 3 proves that it was not loaded, and the callback is not called either.
  ASSERT_TRUE(session().TryClaimHardware());
  Drop(other);
  session().ReleaseHardware();
  EXPECT_EQ(edit.Document().DataSize(), 3);
  EXPECT_EQ(dialogs().Beeps(), 1);
  EXPECT_EQ(dropped.back(), missing);
}

}  // namespace
}  // namespace tormix
