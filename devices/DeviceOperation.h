#pragma once

namespace tormix {

// What a front end asks of a family module: the panel's buttons, the command line, the
// script host and the production modes all go through these, never through a family class.
enum class DeviceOperation {
  Read,
  Program,
  Verify,
  BlankCheck,
  Erase,
  ReadRegister,
  WriteRegister,
  ClearProtection,
};

// Done and Failed are the operation's own verdict (its status and message lines tell why);
// NotSupported means the chosen device has no such operation, so nothing was started.
enum class OperationResult { Done, Failed, NotSupported };

// Why a range was refused; None when it was taken.
enum class RangeError { None, StartAboveEnd, EndOutsideDevice };

}  // namespace tormix
