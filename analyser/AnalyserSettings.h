#pragma once

#include <cstdint>

#include "session/Session.h"

namespace tormix {

// The capture's capacity in events, the setting "SizeBuffer" of the section "Analyser".
constexpr std::uint32_t kDefaultSizeBuffer = 64000;
// A capture needs room for one change and the run in progress; beyond the upper bound the
// buffers (12 bytes an event) would take more memory than a capture is worth, and the
// driver's read length would come near its 32-bit limit.
constexpr std::uint32_t kMinSizeBuffer = 2;
constexpr std::uint32_t kMaxSizeBuffer = 16 * 1024 * 1024;

std::uint32_t ClampSizeBuffer(std::int64_t events);
// The setting, clamped to the range above; the default when it is not there.
std::uint32_t ReadSizeBuffer(Session& session);

}  // namespace tormix
