#include "platform/linux/Terminal.h"

#include <unistd.h>

namespace tormix::linuxpc {

bool IsTerminal(StandardStream stream) {
  return isatty(stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

}  // namespace tormix::linuxpc
