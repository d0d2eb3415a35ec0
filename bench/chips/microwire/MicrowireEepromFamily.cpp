/*
 * Joins the Microwire part catalogue to the bench: the adapter row maps base lines to signal
 * names, and the family row adds one function that lists the parts and one that makes them. The
 * signal names are the ones the target looks up when it is inserted.
 */
#include "bench/chips/microwire/MicrowireEepromFamily.h"

#include <array>

#include "bench/chips/microwire/MicrowireEepromCatalogue.h"
#include "bench/chips/microwire/MicrowireEepromTarget.h"

namespace tormix::bench {

namespace {

constexpr std::array<AdapterRoute, 5> kMicrowireRoutes{{
    {BaseLine::Output2, "ORG"},
    {BaseLine::Output3, "CS"},
    {BaseLine::Output4, "DI"},
    {BaseLine::Output5, "CLK"},
    {BaseLine::Input3, "DO"},
}};

std::vector<std::string_view> MicrowireEepromPartNames() {
  std::vector<std::string_view> names;
  for (const MicrowireEepromPart& part : MicrowireEepromParts()) names.push_back(part.name);
  return names;
}

}  // namespace

const AdapterRow kMicrowireAdapter{"microwire", "Microwire Adapter", kMicrowireRoutes};
const ChipFamily kMicrowireEepromFamily{"microwire", &kMicrowireAdapter, &MicrowireEepromPartNames,
                                        &MakeMicrowireEeprom};

}  // namespace tormix::bench
