#pragma once

namespace tormix::linuxpc {

enum class StandardStream { Output, Error };

// Whether the stream goes to a terminal, where a progress line may be redrawn in place;
// otherwise (a file, a pipe) only whole lines are written.
bool IsTerminal(StandardStream stream);

}  // namespace tormix::linuxpc
