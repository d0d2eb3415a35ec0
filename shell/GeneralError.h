#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "session/Session.h"

namespace tormix {

// The boundary between Qt's event loop and the program: runs the body of one slot, and
// when a platform fault or any other error ends it, shows it in the general error box
// instead of letting it unwind through the event loop. An operation that an error ended
// leaves no status window behind: it is finished as failed first, so the box is not
// hidden behind a panel whose Cancel no longer does anything. Returns whether the body
// ran to its end.
bool RunGuarded(Session& session, const std::function<void()>& body) noexcept;

// A slot for connect() that runs `body` inside RunGuarded; the body may take the signal's
// arguments or none:
//   connect(button, &QPushButton::clicked, this, Guarded(session, [this] { ReadBtnClick(); }));
template <typename Body>
auto Guarded(Session& session, Body body) {
  return [&session, body = std::move(body)](auto&&... args) mutable {
    RunGuarded(session, [&] {
      if constexpr (std::is_invocable_v<Body&, decltype(args)...>) {
        body(std::forward<decltype(args)>(args)...);
      } else {
        body();
      }
    });
  };
}

}  // namespace tormix
