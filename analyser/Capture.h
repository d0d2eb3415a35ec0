#pragma once

#include <cstdint>

#include "analyser/Recording.h"
#include "session/Session.h"

namespace tormix {

// One capture into `recording`, as the run dialog's button starts it: `sizeBuffer` events
// at most (clamped to kMinSizeBuffer..kMaxSizeBuffer), the inputs ticked in the session's
// run dialog, the adapter powered for the run. On the NT family the driver samples
// (request 32 and a read); where the program has port access itself it runs the same loop.
// The capture fills new buffers: only when it worked do they replace the recording's events
// (markers cleared, CycleTime from the settings, modified); a failed driver request or
// read keeps the previous recording and says so in the message window. The run dialog is
// closed however it ends. True when the recording was replaced.
// It may run on a worker thread while the dialog waits: what it tells the message window
// and the run dialog goes to the session's user-interface thread. A missing printer port
// is told by a box on the calling thread, so a worker's caller checks it first
// (RequirePrinterPort).
bool RunCapture(Session& session, Recording& recording, std::uint32_t sizeBuffer);

}  // namespace tormix
