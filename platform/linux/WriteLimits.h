#pragma once

namespace tormix::linuxpc {

// A write past the process's file size limit fails with an error the program reports, as a
// full disk does, instead of ending the process halfway through a save.
void ReportWritesPastTheSizeLimit();

}  // namespace tormix::linuxpc
