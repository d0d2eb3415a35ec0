#pragma once

#include <QApplication>

namespace tormix {

// The one QApplication of the benchmark program, made on first use; on the offscreen
// platform unless QT_QPA_PLATFORM names another, so the paints run without a display.
inline QApplication& OffscreenApplication() {
  static int argc = 1;
  static char name[] = "tormix-bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication application(argc, argv);
  return application;
}

}  // namespace tormix
