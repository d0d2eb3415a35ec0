/*
 * Describes the SPI EEPROMs to the bench by pairing the adapter's line routes with the catalogue's
 * part names and the function that makes a target.
 */
#include "bench/chips/spi/SpiEepromFamily.h"

#include <array>

#include "bench/chips/spi/SpiEepromCatalogue.h"
#include "bench/chips/spi/SpiEepromTarget.h"

namespace tormix::bench {

namespace {

// The names are the strings SpiEepromTarget::Inserted passes to FindLine, so both places have to
// change together.
constexpr std::array<AdapterRoute, 4> kSpiRoutes{{
    {BaseLine::Output3, "CS"},
    {BaseLine::Output4, "SI"},
    {BaseLine::Output5, "SCK"},
    {BaseLine::Input3, "SO"},
}};

std::vector<std::string_view> SpiEepromPartNames() {
  std::vector<std::string_view> names;
  for (const SpiEepromPart& part : SpiEepromParts()) names.push_back(part.name);
  return names;
}

}  // namespace

const AdapterRow kSpiAdapter{"spi", "SPI Adapter", kSpiRoutes};
const ChipFamily kSpiEepromFamily{"spi", &kSpiAdapter, &SpiEepromPartNames, &MakeSpiEeprom};

}  // namespace tormix::bench
