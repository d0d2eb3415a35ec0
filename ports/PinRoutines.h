#pragma once

namespace tormix {

class Session;

// A pin operation of the adapter or of the serial programmer's lines, called through
// these pointers for every clock edge of a device protocol.
using PinOperation = void (*)(Session&);
using PinQuery = bool (*)(Session&);

}  // namespace tormix
