#include "shell/GeneralError.h"

#include <exception>
#include <string>

namespace tormix {

namespace {

void Report(Session& session, const std::string& text) noexcept {
  try {
    if (session.Status().State().visible) session.Status().StatusFinish(false, false, 0);
    session.Ui().ShowGeneralError(text);
  } catch (...) {
    // Nothing is left to report with; the event loop must go on.
  }
}

}  // namespace

bool RunGuarded(Session& session, const std::function<void()>& body) noexcept {
  try {
    body();
    return true;
  } catch (const std::exception& error) {
    Report(session, error.what());
  } catch (...) {
    Report(session, "Unknown error");
  }
  return false;
}

}  // namespace tormix
