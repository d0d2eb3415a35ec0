// Walks every family registration, on the program's side and on the bench's, and holds each
// against the device table, the module it makes, the panel it binds and the bench it runs
// on, so that a forgotten or misspelt entry fails here instead of doing nothing. Each check
// reports its findings as lines; the broken registrations below show that every kind of
// mistake is found.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "bench/adapter/PlugInAdapters.h"
#include "bench/chips/ChipCatalogue.h"
#include "devices/FamilyModules.h"
#include "devices/FileBase.h"
#include "devices/eeprom/e2BasePanel.h"
#include "devices/eeprom/i2c.h"
#include "devices/programmer.h"
#include "ports/Labels.h"
#include "tests/support/BenchSession.h"

namespace tormix {
namespace {

using Findings = std::vector<std::string>;

// The reference matters: typeid on it gives the class of the object actually made, not
// TFamilyFrame. CheckFamilies compares the result with "tormix::" plus the registered class name,
// so the namespace has to stay in it.
std::string ClassOf(const TFamilyFrame& module) {
  int status = 0;
  // The demangler returns a buffer from malloc, so it must be released with free and not delete.
  // On failure it returns null, for which unique_ptr calls no deleter, and the mangled name is
  // returned instead.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(module).name(), nullptr, nullptr, &status),
                                             std::free);
  return status == 0 ? name.get() : typeid(module).name();
}

// These three predicates decide which controls must have a handler, and in which map. A control
// kind that none of them names may stay unbound without a finding.
bool NeedsClick(ControlKind kind) { return kind == ControlKind::Button; }
bool NeedsEdit(ControlKind kind) { return kind == ControlKind::Edit; }
bool NeedsPick(ControlKind kind) { return kind == ControlKind::ComboBox || kind == ControlKind::ListBox; }

// A template, so that each handler map of a PanelBinding can be passed whatever its handler type;
// only the key, the control's name, is read. This is the direction from binding to panel, which
// catches a misspelt key.
template <typename Map>
void CheckBoundControlsExist(const std::string& family, const PanelModel& panel, const Map& handlers,
                             Findings& findings) {
  for (const auto& entry : handlers) {
    const auto& controls = panel.Controls();
    const bool exists = std::any_of(controls.begin(), controls.end(),
                                    [&](const Control& control) { return control.name == entry.first; });
    if (!exists) findings.push_back(family + ": binds " + entry.first + ", which its panel does not have");
  }
}

void CheckPanel(const std::string& family, const PanelModel& panel, const PanelBinding& binding, Findings& findings) {
  CheckBoundControlsExist(family, panel, binding.clicks, findings);
  CheckBoundControlsExist(family, panel, binding.edits, findings);
  CheckBoundControlsExist(family, panel, binding.picks, findings);
  // Hex digit handlers are checked in this direction only: the loop below demands clicks, edits
  // and picks, but never a hexDigits entry.
  CheckBoundControlsExist(family, panel, binding.hexDigits, findings);
  for (const Control& control : panel.Controls()) {
    // The handler must be in the map that fits the control's kind. A Button bound under edits
    // still counts as having no handler.
    if ((NeedsClick(control.kind) && !binding.clicks.count(control.name)) ||
        (NeedsEdit(control.kind) && !binding.edits.count(control.name)) ||
        (NeedsPick(control.kind) && !binding.picks.count(control.name))) {
      findings.push_back(family + ": " + control.name + " has no handler");
    }
  }
}

// Every device row of the family has a chip model on the bench, in an adapter it has.
void CheckBench(const FamilyDescriptor& descriptor, Findings& findings) {
  for (const TE2Info& row : DeviceTable()) {
    if (row.FamilyCode() != descriptor.code || !row.Categories.Has(kCatAllDevices)) continue;
    const bench::ChipModelRow* model = bench::FindChipModel(bench::ChipModels(), row.Name);
    // The adapter is looked up only once a model is found, because its name is read from that
    // model. A row therefore gives at most one finding.
    if (!model) {
      findings.push_back(std::string(row.Name) + ": no chip model on the bench");
    } else if (!bench::FindAdapter(model->adapter)) {
      findings.push_back(std::string(row.Name) + ": its chip sits in adapter \"" + std::string(model->adapter) +
                         "\", which the bench does not have");
    }
  }
}

// Findings accumulate over all the families given. A family is abandoned early only where the
// later checks would have nothing sound to work on: an unknown code, a module of the wrong class,
// or a binding that throws.
Findings CheckFamilies(std::span<const FamilyDescriptor* const> families, Session& session) {
  Findings findings;
  const auto order = ModuleCreationOrder();
  for (const FamilyDescriptor* descriptor : families) {
    const std::string code(descriptor->code);
    const DeviceFamily* family = FindFamily(descriptor->code);
    // The code is compared again after the lookup, so only an exact match counts as found. The
    // class comparison below reads through this pointer, hence the continue.
    if (!family || family->Code != descriptor->code) {
      findings.push_back(code + ": not a family code of the table");
      continue;
    }
    if (std::find(order.begin(), order.end(), descriptor->code) == order.end()) {
      findings.push_back(code + ": not in the creation order, so never made");
    }
    // This compares two names as text and goes on, so one wrong name can give two findings. With
    // "TI2cFrame" registered for i2cn, the table disagrees here, and later the factory's
    // tormix::TI2CFrame disagrees as well.
    if (descriptor->moduleClass != family->ModuleClass) {
      findings.push_back(code + ": class " + std::string(descriptor->moduleClass) + ", the table says " +
                         std::string(family->ModuleClass));
    }
    if (code != "file" && code != "gdev") CheckBench(*descriptor, findings);
    // The module lives for one round of the loop. The binding is declared after it and so is
    // destroyed first, while the module its handlers were bound to still exists.
    const std::unique_ptr<TFamilyFrame> module = descriptor->make(session);
    const std::string made = ClassOf(*module);
    if (made != "tormix::" + std::string(descriptor->moduleClass)) {
      findings.push_back(code + ": the factory makes " + made);
      continue;
    }
    PanelBinding binding;
    // A binding written for another frame class throws std::bad_cast. Catching it turns the
    // mistake into a finding and lets the remaining families be checked.
    try {
      binding = descriptor->bindPanel(*module);
    } catch (const std::bad_cast&) {
      findings.push_back(code + ": the panel binding is for another class");
      continue;
    }
    CheckPanel(code, module->Panel, binding, findings);
  }
  return findings;
}

// The routes of an adapter agree, by pin name, with the connector labels of the adapter of
// the same name; the base unit's own labels say which printer-port signal carries which of
// its lines.
Findings CheckAdapter(const bench::AdapterRow& adapter) {
  // Indexed by the numeric value of the route's BaseLine, so the order here must follow that
  // enumeration.
  static constexpr const char* kBaseLineNames[] = {"Output1", "Output2", "Output3", "Output4", "Output5", "Output6",
                                                   "Output7", "Output8", "Input1",  "Input2",  "Input3",  "Input4"};
  auto labelsOf = [](std::string_view name) -> const LptLabelRow* {
    for (const LptLabelRow& row : TLPTLabels) {
      if (name == row.adapter) return &row;
    }
    return nullptr;
  };
  // Keeps the part before the first dash, so "WP-7" gives "WP". Without a dash, find returns npos
  // and substr keeps the whole text.
  auto nameOf = [](const char* label) { return std::string(label).substr(0, std::string(label).find('-')); };
  const LptLabelRow* base = labelsOf("Base Unit");
  const LptLabelRow* labels = labelsOf(adapter.name);
  // The emulator's target-system wirings have no connector labels, and say so; a mark on an
  // adapter that has them would hide its routes from this check.
  if (!adapter.labelled) {
    if (labels) return {std::string(adapter.name) + ": marked as without labels, but has connector labels"};
    return {};
  }
  if (!labels) return {std::string(adapter.name) + ": no connector labels of that name"};

  Findings findings;
  // Marks the signals that some route reaches, so that the last loop can find labels left without
  // one.
  std::vector<bool> routed(lsCount, false);
  for (const bench::AdapterRoute& route : adapter.routes) {
    const std::string line = kBaseLineNames[static_cast<std::size_t>(route.line)];
    int signal = -1;
    // Translates the base unit's line into a printer-port signal by searching the base unit's
    // labels. The same signal index then selects the adapter's own label, which must name the
    // route's pin.
    for (int s = 0; s < lsCount; ++s) {
      if (nameOf(base->texts[static_cast<std::size_t>(s)]) == line) signal = s;
    }
    if (signal < 0) {
      findings.push_back(line + ": not on the base unit's connector");
      continue;
    }
    // Marked before the pin is compared, so a route to the wrong pin gives one finding and not a
    // second one about a label without a route.
    routed[static_cast<std::size_t>(signal)] = true;
    const std::string label = nameOf(labels->texts[static_cast<std::size_t>(signal)]);
    if (label != route.pin) {
      findings.push_back(std::string(adapter.name) + ": " + line + " goes to " + std::string(route.pin) +
                         ", the label says \"" + label + "\"");
    }
  }
  // The supply (STROBE) and ground reach every target without a route, and the Stop
  // Button (ERROR) is the base unit's own.
  for (int s = lsD0; s <= lsError; ++s) {
    if (s == lsStrobe || s == lsError) continue;
    const char* text = labels->texts[static_cast<std::size_t>(s)];
    // An empty label means the adapter does not use that signal, so no route is expected.
    if (*text && !routed[static_cast<std::size_t>(s)]) {
      findings.push_back(std::string(adapter.name) + ": label \"" + text + "\" has no route");
    }
  }
  return findings;
}

std::string Lines(const Findings& findings) {
  std::string text;
  for (const std::string& line : findings) text += line + "\n";
  return text;
}

class FamilySelfCheck : public ::testing::Test {
 protected:
  Session& session() { return bench_.session(); }
  fixtures::BenchSession bench_;
};

TEST_F(FamilySelfCheck, EveryRegisteredFamilyHoldsUp) {
  const Findings findings = CheckFamilies(FamilyModules(), session());
  EXPECT_TRUE(findings.empty()) << Lines(findings);
}

TEST_F(FamilySelfCheck, EveryAdapterAgreesWithItsConnectorLabels) {
  for (const bench::AdapterRow& adapter : bench::PlugInAdapters()) {
    // The bare base unit is recognised by address, not by name, so BareBaseUnit must refer to the
    // row inside this same table.
    if (&adapter == &bench::BareBaseUnit()) continue;
    const Findings findings = CheckAdapter(adapter);
    EXPECT_TRUE(findings.empty()) << Lines(findings);
  }
}

TEST_F(FamilySelfCheck, TheProgrammerMakesTheModulesInTheCreationOrder) {
  TProgrammerFrame programmer(session());
  std::vector<std::string_view> made;
  for (TFamilyFrame* module : programmer.Modules()) {
    for (const FamilyDescriptor* descriptor : FamilyModules()) {
      // The frame's list holds modules without their codes, so each code is recovered by asking
      // which registered family maps to that module. The order of the outer loop is the order
      // being tested.
      if (programmer.ModuleFor(descriptor->code) == module) made.push_back(descriptor->code);
    }
  }
  std::vector<std::string_view> expected;
  for (const std::string_view code : ModuleCreationOrder()) {
    // Codes in the creation order that have no registered module are left out of the expectation.
    if (FindFamilyModule(code)) expected.push_back(code);
  }
  EXPECT_EQ(made, expected);
  // A registered family absent from the creation order could be missing from both lists, which
  // would then still agree. The count exposes it.
  EXPECT_EQ(made.size(), FamilyModules().size());
}

// Registrations with one mistake each, and the finding each must give.
PanelBinding BindWithAMisspeltControl(TE2BaseFrame& module) {
  PanelBinding binding = BindE2BasePanel(module);
  // The proper "ReadBtn" entry stays, so the extra name is the only mistake and the button itself
  // is not reported.
  binding.clicks["ReadButton"] = binding.clicks["ReadBtn"];
  return binding;
}
PanelBinding BindWithoutTheEraseButton(TE2BaseFrame& module) {
  PanelBinding binding = BindE2BasePanel(module);
  binding.clicks.erase("EraseBtn");
  return binding;
}

// The sound binding for TI2CFrame, made from its base class's binder. Cases whose mistake lies
// elsewhere use it.
constexpr auto kI2cPanel = &BindPanelOf<TI2CFrame, TE2BaseFrame, &BindE2BasePanel>;

TEST_F(FamilySelfCheck, FindsEachKindOfBrokenRegistration) {
  struct Case {
    FamilyDescriptor descriptor;
    const char* finding;
  };
  const Case cases[] = {
      {{"i2cz", "TI2CFrame", &MakeModule<TI2CFrame>, kI2cPanel}, "i2cz: not a family code of the table"},
      {{"i2cn", "TI2cFrame", &MakeModule<TI2CFrame>, kI2cPanel}, "i2cn: class TI2cFrame, the table says TI2CFrame"},
      {{"i2cn", "TI2CFrame", &MakeModule<TFileFrame>, kI2cPanel}, "i2cn: the factory makes tormix::TFileFrame"},
      {{"i2cn", "TI2CFrame", &MakeModule<TI2CFrame>, &BindPanelOf<TFileFrame, TFileFrame, &BindFilePanel>},
       "i2cn: the panel binding is for another class"},
      {{"i2cn", "TI2CFrame", &MakeModule<TI2CFrame>, &BindPanelOf<TI2CFrame, TE2BaseFrame, &BindWithAMisspeltControl>},
       "i2cn: binds ReadButton, which its panel does not have"},
      {{"i2cn", "TI2CFrame", &MakeModule<TI2CFrame>, &BindPanelOf<TI2CFrame, TE2BaseFrame, &BindWithoutTheEraseButton>},
       "i2cn: EraseBtn has no handler"},
      // A family whose rows have no chip model yet (its class is another matter).
      {{"spi0", "TSPI0Frame", &MakeModule<TI2CFrame>, kI2cPanel}, "CAT64LC10: no chip model on the bench"},
  };
  for (const Case& c : cases) {
    const FamilyDescriptor* one[] = {&c.descriptor};
    const Findings findings = CheckFamilies(one, session());
    // The finding is searched for, not compared with the whole list, because one mistake can bring
    // others. The spi0 case also reports that its factory makes tormix::TI2CFrame.
    EXPECT_NE(std::find(findings.begin(), findings.end(), c.finding), findings.end())
        << "expected \"" << c.finding << "\" among:\n"
        << Lines(findings);
  }
}

TEST_F(FamilySelfCheck, FindsAnAdapterThatDisagreesWithItsLabels) {
  // Output4 and Output5 have their pins exchanged, while Output1 and Input2 are right. Exactly two
  // findings must follow, in route order.
  constexpr bench::AdapterRoute kSwapped[] = {
      {bench::BaseLine::Output1, "WP"}, {bench::BaseLine::Output4, "SCL"}, {bench::BaseLine::Output5, "SDA"},
      {bench::BaseLine::Input2, "SDA"}};
  // Both routes are right, but those of Output1 and Input2 are left out, so their labels "WP-7"
  // and "SDA-5" remain unrouted. Output4 also goes to SDA, yet does not cover Input2: routes are
  // counted by signal, not by pin name.
  constexpr bench::AdapterRoute kShort[] = {{bench::BaseLine::Output4, "SDA"}, {bench::BaseLine::Output5, "SCL"}};
  const bench::AdapterRow swapped{"i2c", "I2C Adapter", kSwapped};
  const bench::AdapterRow missing{"i2c", "I2C Adaptor", kSwapped};
  const bench::AdapterRow shortOne{"i2c", "I2C Adapter", kShort};
  const bench::AdapterRow unlabelled{"i2c", "I2C Adapter", kShort, bench::AdapterRow::kWithoutLabels};
  // Whole lists are compared here, so a surplus finding fails the test too. The mark ends the
  // check at once, which is why the missing routes of kShort are not reported.
  EXPECT_EQ(CheckAdapter(unlabelled), (Findings{"I2C Adapter: marked as without labels, but has connector labels"}));
  EXPECT_EQ(CheckAdapter(swapped), (Findings{"I2C Adapter: Output4 goes to SCL, the label says \"SDA\"",
                                             "I2C Adapter: Output5 goes to SDA, the label says \"SCL\""}));
  EXPECT_EQ(CheckAdapter(missing), (Findings{"I2C Adaptor: no connector labels of that name"}));
  EXPECT_EQ(CheckAdapter(shortOne), (Findings{"I2C Adapter: label \"WP-7\" has no route",
                                              "I2C Adapter: label \"SDA-5\" has no route"}));
}

}  // namespace
}  // namespace tormix
