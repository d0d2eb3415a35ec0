#include "shell/program/ProgramOptionsTargets.h"

#include "app/StoredOptionsTargets.h"

namespace tormix {

std::uint32_t ProgramOptionsTargets::SizeBuffer() { return StoredSizeBuffer(session_); }

void ProgramOptionsTargets::SetSizeBuffer(std::uint32_t events) { StoreSizeBuffer(session_, events); }

}  // namespace tormix
