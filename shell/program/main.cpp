// The desktop program: the application object first (the start-up may show a box), then
// the start-up routine shared with the command line, then the windows and the event loop.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>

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
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "tormix: no display to show its windows on; start it under xvfb-run (xvfb-run -a build/bin/tormix) "
                 "or use build/bin/tormix-cli\n");
    return 1;
  }
  QApplication app(argc, argv);

  StartupOptions options;
  try {
    std::vector<std::string> words;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) words.push_back(ToStdString(arguments[i]));
    options = ParseProgramArguments(words, ToStdString(QCoreApplication::applicationDirPath()));
  } catch (const ArgumentError& error) {
    std::fprintf(stderr, "tormix: %s\n%s\n", error.what(), kProgramUsage);
    return 2;
  }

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
  return app.exec();
}
