/*
 * Takes ownership of the backend; settings and dialogs must outlive the session.
 */
#include "session/Session.h"

namespace tormix {

Session::Session(std::unique_ptr<Backend> backend, Registry& settings, Dialogs& dialogs)
    : backend_(std::move(backend)), settings_(settings), dialogs_(dialogs) {}

}  // namespace tormix
