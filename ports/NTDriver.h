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

// The driver's control codes, compared by the driver as raw numbers. Inputs are packed
// little-endian: 4 {u32 process id}; 12 {u16 port, u8 value}; 24 {u16 map index, u8 value};
// 32 {u32 N, u16 printer-port base, u8 AND mask, u8 XOR value}; 34 {u16 port, u16 0x0070};
// 36 {u8 flag}. Request 8 returns the u16 base the firmware recorded for the first printer
// port. A request shorter than its layout fails with error 87 and changes nothing.
constexpr std::uint32_t IOCTL_GRANT_IO = 4;
constexpr std::uint32_t IOCTL_GET_LPT1_BASE = 8;
constexpr std::uint32_t IOCTL_WRITE_PORT = 12;
constexpr std::uint32_t IOCTL_DENY_ALL_PORTS = 16;
constexpr std::uint32_t IOCTL_ALLOW_ALL_PORTS = 20;
constexpr std::uint32_t IOCTL_SET_MAP_BYTE = 24;
constexpr std::uint32_t IOCTL_SETUP_CAPTURE = 32;
constexpr std::uint32_t IOCTL_SETUP_TIMING = 34;
constexpr std::uint32_t IOCTL_SETUP_FLAG_READ = 36;

// What a read returns after request 32 (count K, entries 0..K valid in a buffer of 5*N
// bytes: N u32 counters, then N value bytes), 34 (8 bytes: u32 count1, u32 count2; both 0
// when the clock never ticked) and 36 (a u16 word). A buffer shorter than that fails with
// error 122 and is left untouched.
constexpr std::uint32_t kTimingReadBytes = 8;
constexpr std::uint64_t CaptureBufferBytes(std::uint32_t n) { return 5ull * n; }

// The service operations: 0, or the system error code of the call that failed. Each opens
// the service manager and the service with the rights it needs and closes both again.
std::uint32_t InstallService(Session& session, const std::string& path, const std::string& name);
std::uint32_t StartDriverService(Session& session, const std::string& name);
std::uint32_t StopDriverService(Session& session, const std::string& name);
std::uint32_t DeleteDriverService(Session& session, const std::string& name);

// The driver file in `programDirectory`, by its absolute path; empty when the directory is
// not an absolute path, since a relative one would depend on the working directory.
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
