// The family modules the programmer panel makes, by family code. Adding a family is one
// line here (after its module, its table rows and its chip model exist).
#include "devices/FileBase.h"
#include "devices/GroupDevBase.h"
#include "devices/eeprom/i2c.h"
#include "devices/programmer.h"

namespace tormix {

namespace {

template <typename Module>
std::unique_ptr<TFamilyFrame> Make(Session& session) {
  return std::make_unique<Module>(session);
}

struct FactoryEntry {
  std::string_view code;
  FamilyModuleFactory make;
};

constexpr FactoryEntry kFactories[] = {
    {"i2cn", &Make<TI2CFrame>},
    {"file", &Make<TFileFrame>},
    {"gdev", &Make<TGroupDevFrame>},
};

}  // namespace

FamilyModuleFactory FindFamilyModuleFactory(std::string_view familyCode) {
  for (const FactoryEntry& entry : kFactories) {
    if (entry.code == familyCode) return entry.make;
  }
  return nullptr;
}

}  // namespace tormix
