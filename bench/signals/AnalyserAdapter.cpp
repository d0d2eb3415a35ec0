/*
 * Defines the constant rows through which the four probe inputs join the bench as an adapter with
 * a family that lists no parts.
 */
#include "bench/signals/AnalyserAdapter.h"

#include <array>
#include <stdexcept>

namespace tormix::bench {

namespace {

constexpr std::array<AdapterRoute, 4> kAnalyserRoutes{{
    {BaseLine::Input1, "Input1"},
    {BaseLine::Input2, "Input2"},
    {BaseLine::Input3, "Input3"},
    {BaseLine::Input4, "Input4"},
}};

std::vector<std::string_view> NoParts() { return {}; }

// Every call ends in the exception, so a caller is never handed a null target.
std::unique_ptr<Target> NoChip(const ChipSetup& setup) {
  throw std::logic_error("the analyser adapter holds no chip, not a " + setup.part);
}

}  // namespace

const AdapterRow kAnalyserAdapter{"analyser", "Analyser Adapter", kAnalyserRoutes};
const ChipFamily kAnalyserFamily{"analyser", &kAnalyserAdapter, &NoParts, &NoChip};

}  // namespace tormix::bench
