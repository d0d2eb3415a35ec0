#include "platform/linux/WriteLimits.h"

#include <signal.h>

namespace tormix::linuxpc {

void ReportWritesPastTheSizeLimit() { signal(SIGXFSZ, SIG_IGN); }

}  // namespace tormix::linuxpc
