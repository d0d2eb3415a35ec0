/*
 * Checks typed reading and writing through a RegistrySection laid over an in-memory registry, and
 * the fault that registry raises when told to refuse writes to one hive.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include "platform/MemoryRegistry.h"
#include "platform/PlatformFault.h"

namespace tormix {
namespace {

TEST(RegistrySection, TypedValuesRoundTripAndMissingOnesGiveTheDefault) {
  MemoryRegistry registry;
  RegistrySection section(registry, Hive::CurrentUser, "Software\\Korvelt\\Tormix2.2\\Controller");
  // Nothing has been written yet, so each read returns its default, and the binary read, which
  // takes none, returns an empty optional.
  EXPECT_EQ(section.ReadInteger("Delay", 7), 7);
  EXPECT_EQ(section.ReadString("PrinterPort", "LPT1"), "LPT1");
  EXPECT_FALSE(section.ReadBool("TormixSerialProgrammer", false));
  EXPECT_FALSE(section.ReadBinary("MainWindow"));

  section.WriteInteger("Delay", 4'000'000'000LL);
  section.WriteString("PrinterPort", "LPT2");
  section.WriteBool("TormixSerialProgrammer", true);
  section.WriteBinary("MainWindow", {1, 2, 3});
  EXPECT_EQ(section.ReadInteger("Delay", 0), 4'000'000'000LL);
  EXPECT_EQ(section.ReadString("PrinterPort", ""), "LPT2");
  EXPECT_TRUE(section.ReadBool("TormixSerialProgrammer", false));
  EXPECT_EQ(*section.ReadBinary("MainWindow"), (RegistryBinary{1, 2, 3}));
  // Delay exists as an integer; a string read neither converts it nor fails.
  EXPECT_EQ(section.ReadString("Delay", "none"), "none") << "a value of another type";
  // The section's writes created the key, in its own hive alone.
  EXPECT_TRUE(registry.KeyExists(Hive::CurrentUser, "software\\korvelt\\tormix2.2\\controller"));
  EXPECT_FALSE(registry.KeyExists(Hive::LocalMachine, "Software\\Korvelt\\Tormix2.2\\Controller"));
}

TEST(MemoryRegistry, RefusedHiveRaisesAFault) {
  MemoryRegistry registry;
  // The refusal is set per hive, so the current user's stays writable.
  registry.RefuseWrites(Hive::LocalMachine);
  EXPECT_THROW(registry.CreateKey(Hive::LocalMachine, "SYSTEM\\x"), PlatformFault);
  EXPECT_NO_THROW(registry.CreateKey(Hive::CurrentUser, "Software"));
}

}  // namespace
}  // namespace tormix
