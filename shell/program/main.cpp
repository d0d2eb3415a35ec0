// The desktop program: the application object first (the start-up may show a box), then
// the start-up routine shared with the command line, then the windows and the event loop.
#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "platform/qt/QtSettingsRegistry.h"
#include "ports/PortStartup.h"
#include "shell/QtDialogs.h"
#include "shell/QtText.h"
#include "shell/program/DesktopProgram.h"
#include "shell/program/ProgramArguments.h"

namespace {

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// Without a display Qt would stop with a page of plugin diagnostics; one line says more.
bool HasDisplay() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM"); }

}  // namespace

int main(int argc, char** argv) {
  using namespace tormix;
  const std::string information = ProgramInformation(std::vector<std::string>(argv + 1, argv + argc));
  if (!information.empty()) {
    std::fputs(information.c_str(), stdout);
    return 0;
  }
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "tormix: no display to show its windows on; start it under xvfb-run (xvfb-run -a tormix) "
                 "or use tormix-cli\n");
    return 1;
  }
  QApplication app(argc, argv);

  ProgramArguments arguments;
  try {
    std::vector<std::string> words;
    const QStringList given = QCoreApplication::arguments();
    for (qsizetype i = 1; i < given.size(); ++i) words.push_back(ToStdString(given[i]));
    arguments = ParseProgramArguments(words, ToStdString(QCoreApplication::applicationDirPath()));
  } catch (const ArgumentError& error) {
    std::fprintf(stderr, "tormix: %s\n%s\n", error.what(), kProgramUsage);
    return 2;
  }

  StartupOptions& options = arguments.options;
  // The store first: it says which backend runs, and the port settings are kept per backend.
  QtSettingsRegistry settings(QtSettingsRegistry::UserConfigDirectory());
  settings.SelectBackend(ChooseBackend(options, settings));
  QtDialogs dialogs;
  PortStartup portAccess;
  options.portAccess = &portAccess;
  std::unique_ptr<DesktopProgram> program = DesktopProgram::Start(StartSession(options, settings, dialogs));
  if (!program) return 1;
  const std::string notes = program->session().Platform().Notes();
  if (!notes.empty()) std::cerr << notes << '\n';
  program->Windows().Main().show();
  // By absolute name, as the Open dialog gives them, so the recent-files list can reopen them.
  for (const std::string& file : arguments.files) {
    program->Windows().Main().OpenFile(ToStdString(QFileInfo(ToQString(file)).absoluteFilePath()));
  }
  return app.exec();
}
