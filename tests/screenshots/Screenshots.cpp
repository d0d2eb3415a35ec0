// Shows the program's windows with sample content on the running display and saves what
// is on the screen as PNG files, for a person to look at (scripts/screenshot.sh runs it
// under Xvfb). Each window is saved twice: as the widget paints itself, and as the
// display shows it, with the whole screen for where it stands.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScreen>
#include <QThread>
#include <cstdio>

#include "analyser/Capture.h"
#include "analyser/LtfFile.h"
#include "analyser/ui/Analyser.h"
#include "analyser/ui/AnalyserForm.h"
#include "analyser/ui/MonitorListView.h"
#include "devices/eeprom/e2Base.h"
#include "devices/eeprom/e2BasePanel.h"
#include "devices/ui/ProgrammerView.h"
#include "editor/HexDocument.h"
#include "editor/ui/CompareForm.h"
#include "editor/ui/HexDecForm.h"
#include "editor/ui/XHexEdit.h"
#include "shell/QtUiThread.h"
#include "shell/program/HexEditForm.h"
#include "shell/program/NewFileForm.h"
#include "shell/HelpForm.h"
#include "shell/QtEventPump.h"
#include "shell/QtText.h"
#include "shell/about.h"
#include "script/ui/ScriptMemo.h"
#include "script/ui/scrEdit.h"
#include "shell/e2Main.h"
#include "shell/program/ProgramWorkspace.h"
#include "shell/e2status.h"
#include "shell/message.h"
#include "shell/options.h"
#include "app/StoredOptionsTargets.h"
#include "ports/PortSettingsStore.h"
#include "tests/support/BenchSession.h"
#include "tests/support/gui/GuiTest.h"

namespace {

using namespace tormix;

void Settle(int milliseconds) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(5);
  }
}

bool Save(const QPixmap& pixmap, const QDir& dir, const QString& name) {
  const QString path = dir.filePath(name);
  const bool saved = pixmap.save(path, "PNG");
  std::printf("%s %s (%dx%d)\n", saved ? "wrote" : "could not write", qPrintable(path), pixmap.width(),
              pixmap.height());
  return saved;
}

bool Shoot(QWidget& window, const QDir& dir, const QString& name) {
  Settle(300);
  bool saved = Save(window.grab(), dir, name + ".png");
  if (QScreen* screen = window.screen()) {
    saved &= Save(screen->grabWindow(window.winId()), dir, name + "-display.png");
    saved &= Save(screen->grabWindow(0), dir, name + "-screen.png");
  }
  return saved;
}

// An I2C random read of a 24C02 as the bench's signal source plays it, captured as the
// analyser does on the 9x family.
bool CaptureI2c(Recording& recording) {
  const auto bench = fixtures::BenchSession::WithProfile("source = i2c\n");
  bench->session().portSettings.CycleTime = 1000;
  return RunCapture(bench->session(), recording, 64000);
}

// The first whole use, on a bench whose socket holds the chip the device needs: the
// programmer shown, "EEPROM I2C" and "24C02" chosen, Read clicked.
bool ShootFirstUse(TMainForm& main, const QDir& dir) {
  auto bench = fixtures::BenchSession::WithProfile("socket = auto\n");
  Session& session = bench->session();
  session.portSettings.CycleTime = 1000;
  session.portSettings.ComPortAddress = 0x2F8;
  QtEventPump pump(session);
  Te2StatusForm statusForm(session);
  TMessageForm messageForm(session);
  TCompareForm compare(session);
  THexEditForm window(session, main, compare);
  window.resize(1000, 560);
  window.show();
  TProgrammerFrameView& programmer = window.ActiveHexForm()->ProgrammerFrame1();
  fixtures::ChooseEntry(*programmer.findChild<QWidget*>(QStringLiteral("DeviceFrame1"))->findChild<QComboBox*>(QStringLiteral("SelectDeviceBox")), QStringLiteral("EEPROM I2C"));
  fixtures::ClickEntry(*programmer.FrontPanel()->findChild<QListWidget*>(QStringLiteral("DeviceList")), QStringLiteral("24C02"));
  bool ok = Shoot(window, dir, "firstuse-device");
  QTest::mouseClick(programmer.FrontPanel()->findChild<QPushButton*>(QStringLiteral("ReadBtn")), Qt::LeftButton);
  ok &= Shoot(window, dir, "firstuse-read");
  ok &= Shoot(statusForm, dir, "firstuse-status");
  window.hide();
  statusForm.hide();
  return ok;
}

// The script editor after a run that wrote to the hex editor's image, and after a script
// that did not compile, the caret on its error.
bool ShootScriptEditor(TMainForm& main, THexEditForm& hexWindow, const QDir& dir) {
  auto bench = fixtures::BenchSession::WithProfile("adapter = i2c\n");
  Session& session = bench->session();
  QtUiThread ui(session);
  QWidget messages;
  ProgramWorkspace workspace(hexWindow, messages);
  TScriptEditForm editor(session, main, workspace);
  editor.resize(640, 420);
  editor.show();
  editor.EditMemo().setPlainText(
      "Program Prog1;\nvar i: integer;\nbegin\n  AddMsgDebug('image of ' + inttostr(GetSizeHexEdit) + ' bytes');\n"
      "  for i := 0 to 15 do SetByteHexEdit(i, 255 - i);\n  RefreshHexEdit;\n  AddMsgDebug('done');\nend.");
  editor.RunActionExecute();
  fixtures::PumpUntil([&] { return !editor.Running(); });
  Settle(100);
  bool ok = Shoot(editor, dir, "script-editor-run");
  editor.EditMemo().setPlainText("Program Prog1;\nbegin\n  AddMsg('caf\u00e9'); Nothing;\nend.");
  editor.RunActionExecute();
  Settle(100);
  ok &= Shoot(editor, dir, "script-editor-error");
  editor.hide();
  return ok;
}

// The Emulator page after the bench's target system wrote to a 24C02 and read it back, and
// the status window while an emulation runs.
bool ShootEmulator(const QDir& dir) {
  const QString script = dir.filePath(QStringLiteral("emulator-target.txt"));
  {
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write("S A0 10 48 65 6C 6C 6F P\nwait 1\nS A0 10 S A1 r5 P\nS B0 00 P\n");
  }
  auto bench = fixtures::BenchSession::WithProfile("target = i2c " + script.toStdString() + "\n");
  Session& session = bench->session();
  QtEventPump pump(session);
  Te2StatusForm statusForm(session);
  TMessageForm messageForm(session);
  HexDocument image;
  TProgrammerFrameView programmer(session);
  programmer.SetHexEdit(&image);
  programmer.setWindowTitle(QStringLiteral("Programmer"));
  programmer.resize(300, 520);
  programmer.show();
  auto& tabs = *programmer.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
  tabs.setCurrentIndex(1);
  QWidget& page = *programmer.findChild<QWidget*>(QStringLiteral("TabSheet2"));
  fixtures::ChooseEntry(*page.findChild<QComboBox*>(QStringLiteral("SelectDeviceBox")), QStringLiteral("24C02"));
  bool ok = Shoot(programmer, dir, "emulator-chosen");
  QtUiThread ui(session);  // the emulation answers on a worker while the windows paint
  QTimer::singleShot(0, [&] { ok &= Shoot(statusForm, dir, "emulator-status"); });
  QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("RunButton")), Qt::LeftButton);
  ok &= Shoot(programmer, dir, "emulator-log");
  programmer.hide();
  statusForm.hide();
  QFile::remove(script);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/screenshots"));
  if (!QDir().mkpath(dir.path())) {
    std::fprintf(stderr, "cannot make %s\n", qPrintable(dir.path()));
    return 1;
  }

  fixtures::BenchSession bench;
  Session& session = bench.session();
  QtEventPump pump(session);
  Te2StatusForm statusForm(session);
  TMessageForm messageForm(session);
  StatusReporter& status = session.Status();
  MessageLog& messages = session.Messages();
  bool ok = true;

  // A read of a 24C02 a third of the way through.
  status.StatusBegin(OperationCode::Reading, "24C02", 0, 0xFF);
  status.Tick();
  status.StatusStep(0x5C);
  ok &= Shoot(statusForm, dir, "status-running");
  status.StatusFinish(true, false, 0);

  // The emulator: no Cancel, the adapter's button stops it.
  status.StatusBegin(OperationCode::Emulating, "24C16", 0, 0x7FF);
  ok &= Shoot(statusForm, dir, "status-emulating");
  status.StatusFinish(true, false, 0);

  // A verify that found three differences: the result, and the message window it brings up.
  status.StatusBegin(OperationCode::Verifying, "24C02", 0, 0xFF);
  messages.AddVerifyError(0x10, 0x00, 0xFF);
  messages.AddVerifyError(0x7F, 0x00, 0x01);
  messages.AddVerifyError(0xFF, 0x00, 0xA5);
  status.StatusFinish(true, false, 3);
  ok &= Shoot(statusForm, dir, "status-result");
  ok &= Shoot(messageForm, dir, "messages");
  messageForm.hide();

  // The programmer panel of a document, as wide as it stands beside the image: first the
  // group page of the I2C EEPROMs, then the panel of a 24C02 picked from it.
  HexDocument image;
  TProgrammerFrameView programmer(session);
  programmer.SetHexEdit(&image);
  programmer.setWindowTitle(QStringLiteral("Programmer"));
  programmer.resize(280, 520);
  programmer.show();
  ok &= Shoot(programmer, dir, "programmer-all-devices");
  TProgrammerFrame& panel = programmer.Model();
  panel.DeviceFrame1.SelectByName("EEPROM I2C");
  ok &= Shoot(programmer, dir, "programmer-group");
  const auto& devices = panel.GroupFrame().Panel.Get("DeviceList").items;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    if (devices[i] == "24C02") panel.GroupFrame().DeviceListClick(static_cast<int>(i));
  }
  ok &= Shoot(programmer, dir, "programmer-24C02");
  programmer.hide();

  // Every control of the serial-EEPROM panel, the status register's too, as the families
  // that have one show it.
  TE2BaseFrame e2Base(session);
  e2Base.HexEdit = &image;
  e2Base.SetDevice(FindRowByName("24C16").value());
  for (const char* name : {"EraseBtn", "RegisterLabel", "RegisterEdit", "ReadStatusBtn", "WriteStatusBtn",
                           "ClearProtectBtn"}) {
    e2Base.Panel.SetVisible(name, true);
  }
  TPanelView e2BasePanel(session, e2Base.Panel, BindE2BasePanel(e2Base));
  e2BasePanel.resize(260, 480);
  e2BasePanel.show();
  ok &= Shoot(e2BasePanel, dir, "e2base-all-controls");
  e2BasePanel.hide();

  // The hex editor control on an image of text and counting bytes, in every cell mode,
  // with a selection across a row's end and the caret in the cells.
  TXHexEdit hexEdit(session);
  hexEdit.resize(640, 300);
  hexEdit.show();
  hexEdit.NewImage("Untitled1", 0x1FF);
  const std::string text = "Tormix hex editor: caf\xE9, na\xEFve, \xA9 2026.\tTabs\r\n";
  for (std::int32_t offset = 0; offset < 0x200; ++offset) {
    const bool inText = offset < 0x80;
    hexEdit.Document().SetByte(offset, inText ? static_cast<std::uint8_t>(text[static_cast<std::size_t>(offset) % text.size()])
                                              : static_cast<std::uint8_t>(offset));
  }
  hexEdit.Document().SetLastAddress(0x1F3);  // a last row of four bytes
  hexEdit.Document().Select(0x2C, 0x45);
  hexEdit.activateWindow();
  hexEdit.setFocus();
  hexEdit.GoToOffset(0x52);
  const char* modes[] = {"hex", "dec", "octal", "bin"};
  for (int mode = hmHex; mode <= hmBin; ++mode) {
    hexEdit.SetHexMode(mode);
    hexEdit.SetBytesPerLine(mode == hmBin ? 8 : 16);
    ok &= Shoot(hexEdit, dir, QString("hexedit-%1").arg(QString::fromLatin1(modes[mode])));
  }
  hexEdit.hide();
  // Its print of the rows of the selection, as a PDF file.
  hexEdit.SetHexMode(hmHex);
  hexEdit.SetBytesPerLine(16);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("hexedit-print.pdf")));
  ok &= hexEdit.PrintTo(printer, true);

  // The main window with a few recent files, each of its menus open in turn, and what its
  // Help menu shows.
  session.portSettings.Delay = 500000;
  session.portSettings.CycleTime = 1000;
  session.portSettings.ComPortAddress = 0x2F8;
  MainWindowTargets targets;
  TMainForm main(session, targets);
  ok &= main.FormCreate();
  for (const char* name : {"/home/user/chips/24C02 & spare.bin", "/home/user/runs/i2c.ltf", "/home/user/blink.usc"}) {
    main.AddRecentFile(name);
  }
  main.show();
  ok &= Shoot(main, dir, "main-window");
  for (const char* name : {"FileMenu", "ToolsMenu", "WindowMenu"}) {
    auto* menu = main.findChild<QMenu*>(QString::fromLatin1(name));
    const QRect title = main.menuBar()->actionGeometry(menu->menuAction());
    menu->popup(main.menuBar()->mapToGlobal(title.bottomLeft()));
    Settle(300);
    if (QScreen* screen = main.screen()) {
      ok &= Save(screen->grabWindow(0), dir, QString("main-%1-screen.png").arg(QString::fromLatin1(name).toLower()));
    }
    menu->hide();
  }
  // The hex editor window: shown, it starts a document of its own; with one of counting
  // bytes beside its programmer panel; once the last document closed.
  TCompareForm compare(session);
  THexEditForm hexWindow(session, main, compare);
  hexWindow.resize(1000, 520);
  hexWindow.show();
  HexDocument& document = *hexWindow.ActiveDocument();
  document.SetLastAddress(0xFF);
  for (std::int32_t offset = 0; offset <= 0xFF; ++offset) document.SetByte(offset, static_cast<std::uint8_t>(offset));
  document.GoToOffset(0x12);
  document.SetModified(true);
  ok &= Shoot(hexWindow, dir, "hexeditor-window");
  for (const char* bar : {"FindBtn", "MonitorBtn"}) hexWindow.findChild<QToolButton*>(QString::fromLatin1(bar))->click();
  ok &= Shoot(hexWindow, dir, "hexeditor-window-bars");
  // The compare window over this document and a second one that differs in a few bytes.
  hexWindow.findChild<QAction*>(QStringLiteral("CompareFiles"))->trigger();
  compare.move(860, 80);
  // Each side chosen as the user does: a click on its field, then into a document; the
  // compare window's activation between them ends the first side's wait.
  const auto activate = [&compare] {
    for (const QEvent::Type type : {QEvent::WindowDeactivate, QEvent::WindowActivate}) {
      QEvent activation(type);
      QCoreApplication::sendEvent(&compare, &activation);
    }
  };
  compare.FieldClicked(0);
  compare.DocumentFocused(hexWindow.ActiveHexForm()->XHexEdit1());
  hexWindow.Open("");
  activate();
  HexDocument& second = *hexWindow.ActiveDocument();
  second.SetLastAddress(0x1FF);
  for (std::int32_t offset = 0; offset <= 0x1FF; ++offset) second.SetByte(offset, static_cast<std::uint8_t>(offset % 0x7F));
  compare.FieldClicked(1);
  compare.DocumentFocused(hexWindow.ActiveHexForm()->XHexEdit1());
  activate();
  compare.CompareBtnClick();
  compare.raise();
  ok &= Shoot(compare, dir, "compare-window");
  second.SetModified(false);
  ok &= hexWindow.CloseActive();
  ok &= ShootScriptEditor(main, hexWindow, dir);
  document.SetModified(false);
  ok &= hexWindow.CloseActive();
  ok &= Shoot(hexWindow, dir, "hexeditor-window-empty");
  hexWindow.hide();
  ok &= ShootFirstUse(main, dir);
  ok &= ShootEmulator(dir);
  TAboutForm about;
  about.show();
  ok &= Shoot(about, dir, "about");
  about.hide();
  THelpForm help;
  ok &= help.OpenContents(HelpFilePath(ToStdString(QCoreApplication::applicationDirPath())));
  ok &= Shoot(help, dir, "help");
  help.hide();
  // The converter with a decimal number typed, shown as a double; the New File dialog.
  THexDecForm converter(session);
  converter.show();
  auto* decimal = converter.findChild<QLineEdit*>(QStringLiteral("DecEdit"));
  QTest::mouseClick(decimal, Qt::LeftButton);
  for (int type = 0; type < 6; ++type) converter.findChild<QPushButton*>(QStringLiteral("TypeBtn"))->click();
  QTest::keyClicks(decimal, "-1.5e-2");
  ok &= Shoot(converter, dir, "hexdec");
  converter.hide();
  TNewFileForm newFile(session, targets);
  newFile.show();
  ok &= Shoot(newFile, dir, "newfile");
  newFile.hide();
  // The options dialog, each of its three tabs, as Tools > Options opens it.
  LoadPortSettings(session);
  TOptionsForm options(session, std::make_unique<StoredOptionsTargets>(session));
  QTimer::singleShot(0, &options, [&] {
    auto* pages = options.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    for (const char* tab : {"ProgrammerTab", "HexEditorTab", "AnalyserTab"}) {
      pages->setCurrentWidget(pages->findChild<QWidget*>(QString::fromLatin1(tab)));
      ok &= Shoot(options, dir, QString("options-%1").arg(QString::fromLatin1(tab).toLower()));
    }
    options.reject();
  });
  options.exec();

  // The analyser window with a captured I2C transaction and its monitor's lines: all of it
  // with two markers, then zoomed in on the first address byte with a few events selected,
  // then the page floating with its own status bar.
  Recording i2c;
  ok &= CaptureI2c(i2c);
  i2c.SetDeviceId("i2cnpro");
  const QString ltf = QDir(QDir::tempPath()).filePath(QStringLiteral("tormix-screenshot-i2c.ltf"));
  ok &= static_cast<bool>(WriteLtf(i2c, ToStdString(ltf)));
  TAnalyserForm analyser(session, main);
  analyser.resize(1000, 400);
  ok &= analyser.OpenRecording(ToStdString(ltf));
  QFile::remove(ltf);
  TanlForm& page = *analyser.ActiveAnlForm();
  analyser.NewPage();  // a second page, so the tabs show
  page.raise();
  page.Analyser1().setFocus();
  Settle(100);
  TAnalyser& control = page.Analyser1();
  Recording& shown = page.Events();
  const std::int64_t start = control.View().FirstEventFrom(control.View().TotalTime() / 50);
  if (shown.SampleCount() > 12) {
    shown.SetMarker(static_cast<std::uint32_t>(start), 'S' * 256 + 't');
    shown.SetMarker(shown.SampleCount() - 3, 'P' * 256 + ' ');
    control.View().EventsChanged();
  }
  control.ZoomAll();
  ok &= Shoot(analyser, dir, "analyser-all");
  control.Select(start + 4, start + 9);
  control.ZoomSelection();
  control.ZoomOut();
  ok &= Shoot(analyser, dir, "analyser-zoomed");
  page.setFloating(true);
  page.resize(900, 360);
  Settle(100);
  QTest::mouseMove(&control, QPoint(control.width() / 3, 60));
  ok &= Shoot(page, dir, "analyser-floating");
  std::printf("analyser: %u events, %lld ns, %d monitor lines\n", shown.SampleCount(),
              static_cast<long long>(control.View().TotalTime()), page.ListBox1().model()->rowCount());
  return ok ? 0 : 1;
}
