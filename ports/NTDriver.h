#pragma once

#include <cstdint>
#include <string>

#include "session/PortAccess.h"
#include "session/Session.h"

namespace tormix {

// The driver as the program knows it: its service, its device and its file, which lies in
// the program's own directory.
inline constexpr const char* kDriverServiceName = "tormixio";
inline constexpr const char* kDriverDeviceName = "\\\\.\\tormixio";
inline constexpr const char* kDriverFileExtension = ".so";

// The driver's control codes and the layouts of its requests and reads are in
// driver/abi/tormixio.h, which the driver itself includes.

// The service operations: 0, or the system error code of the call that failed. Each opens
// the service manager and the service with the rights it needs and closes both again.
std::uint32_t InstallService(Session& session, const std::string& path, const std::string& name);
std::uint32_t StartDriverService(Session& session, const std::string& name);
std::uint32_t StopDriverService(Session& session, const std::string& name);
std::uint32_t DeleteDriverService(Session& session, const std::string& name);

// The driver file of the program in `programDirectory` (beside it, or in the installed
// module directory: ProgramFilesOf), by its absolute path; empty when the directory is not
// an absolute path, since a relative one would depend on the working directory.
std::string DriverFilePath(const std::string& programDirectory);

// The driver operations. On the 9x family OpenDriver and InstallAndStartDriver succeed
// without doing anything and RemoveDriver does nothing.
bool OpenDriver(Session& session);  // succeeds exactly when DriverHandle is valid
bool InstallAndStartDriver(Session& session);
void RemoveDriver(Session& session);
bool AllowAllPorts(Session& session);   // request 20
bool GrantPortAccess(Session& session); // request 4 with the program's process id

// The bring-up, run before any window: sets DriverReady and DirectPortAccess, opens the
// driver, (re)installing and starting its service when it can not be opened.
void BringUpPortAccess(Session& session);
// After the start-up check: requests 20 and 4, then one read of the printer port's status
// register, so that a grant that did not take stops the start-up here rather than faulting
// in the middle of an operation. False when that read faults.
bool GrantAllPorts(Session& session);
// At exit: the service is stopped and deleted, and the driver's handle closed, as the end of
// the program's process closes it.
void TearDownPortAccess(Session& session);

// A few lines on how the program reaches the ports, for `tormix-cli bench`.
std::string DescribePortAccess(const Session& session);

}  // namespace tormix
