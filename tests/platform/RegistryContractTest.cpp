// One contract for every settings store: the in-memory one the tests use and, where the
// program is built with Qt, the QSettings store it keeps on disk (here in a directory of
// the test's own, never the user's configuration).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "platform/MemoryRegistry.h"
#include "platform/Registry.h"
#include "tests/support/TempDirectory.h"

#ifdef TORMIX_WITH_QT_SETTINGS
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/PlatformFault.h"
#include "platform/qt/QtSettingsRegistry.h"
#include "tests/support/FileSizeLimit.h"
#endif

namespace tormix {
namespace {

// Key names use backslashes as in the Windows registry, doubled here for the C++ literal.
const std::string kController = "Software\\Korvelt\\Tormix2.2\\Controller";

// A store under test, and a way to close it and open it again on the same storage.
class StoreUnderTest {
 public:
  // Virtual because the fixture deletes the store through a pointer to this base.
  virtual ~StoreUnderTest() = default;
  virtual Registry& Store() = 0;
  // References and sections obtained from Store() may be dead after this call, so callers fetch
  // the store again.
  virtual void Reopen() = 0;
};

class MemoryStore : public StoreUnderTest {
 public:
  Registry& Store() override { return registry_; }
  void Reopen() override {}  // lives as long as the object: nothing to reopen

 private:
  MemoryRegistry registry_;
};

#ifdef TORMIX_WITH_QT_SETTINGS
// Keeps its files in a temporary directory that outlasts each reopening, so what the second
// registry reads can only have come from disk.
class QtStore : public StoreUnderTest {
 public:
  QtStore() : registry_(std::make_unique<QtSettingsRegistry>(directory_.Path().string())) {}
  Registry& Store() override { return *registry_; }
  void Reopen() override {
    // The old registry is destroyed before the new one is built. With the assignment alone, the
    // new one would be constructed while the old still lived and might still hold changes not yet
    // written.
    registry_.reset();
    registry_ = std::make_unique<QtSettingsRegistry>(directory_.Path().string());
  }

 private:
  // Must stay above registry_: members are built in this order and destroyed in reverse, so the
  // directory exists before the registry opens it and is removed after the registry has closed.
  fixtures::TempDirectory directory_;
  std::unique_ptr<QtSettingsRegistry> registry_;
};
#endif

// Carries a factory rather than a store, so that each test can make a fresh one and no value leaks
// from one test into the next.
struct StoreKind {
  const char* name;
  std::function<std::unique_ptr<StoreUnderTest>()> make;
};

// GoogleTest finds this by argument lookup and prints the name in failure messages, instead of the
// raw bytes of the struct.
void PrintTo(const StoreKind& kind, std::ostream* out) { *out << kind.name; }

class RegistryContract : public ::testing::TestWithParam<StoreKind> {
 protected:
  // GoogleTest builds a new fixture for each test, so each starts with an empty store.
  std::unique_ptr<StoreUnderTest> store_ = GetParam().make();
};

TEST_P(RegistryContract, EveryValueRoundTripsExactlyThroughAReopen) {
  // 4'000'000'000 does not fit a signed 32-bit integer, and the two limits need all 64 bits; a
  // store that narrows or goes through a double would lose them.
  const std::vector<std::int64_t> integers{0, -1, 4'000'000'000LL, std::numeric_limits<std::int64_t>::min(),
                                           std::numeric_limits<std::int64_t>::max()};
  // Texts that look like other types, or that a line-based file would bend.
  const std::vector<std::string> texts{"",       "LPT1",     " padded ", "123",         "-7",
                                       "0x3BC",  "hex:00",   "str:x",    "a,b;c=d\"e'\\f/g",
                                       "%41",    "Z\xC3\xBCrich", "\xE9t\xE9", "line\nbreak\ttab", "@ByteArray(x)"};
  // An empty value must come back as present but empty, not as missing. The other holds a zero
  // byte, bytes above 0x7F and a newline, which a text format has to escape.
  const std::vector<RegistryBinary> binaries{{}, {0x00, 0xFF, 0x80, 0x0A}};
  {
    // The section works on the store that Reopen may destroy, so it is confined to this block.
    RegistrySection section(store_->Store(), Hive::CurrentUser, kController);
    for (std::size_t i = 0; i < integers.size(); ++i) section.WriteInteger("I" + std::to_string(i), integers[i]);
    for (std::size_t i = 0; i < texts.size(); ++i) section.WriteString("S" + std::to_string(i), texts[i]);
    for (std::size_t i = 0; i < binaries.size(); ++i) section.WriteBinary("B" + std::to_string(i), binaries[i]);
    section.WriteBool("TormixSerialProgrammer", true);
    // Slash, backslash and dot are plain characters in a value name; taken as separators they
    // would put the value under another key or lose it.
    section.WriteString("odd/name\\with.dots", "kept");
    section.WriteString(".key", "a name like any other");
    section.WriteString("", "the key's default value");
  }
  store_->Store().Flush();
  store_->Reopen();
  // Fetched after the reopening, since an earlier reference could point at a destroyed registry.
  Registry& store = store_->Store();
  for (std::size_t i = 0; i < integers.size(); ++i) {
    EXPECT_EQ(store.Read(Hive::CurrentUser, kController, "I" + std::to_string(i)), RegistryValue(integers[i])) << i;
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The comparison includes the type: the text "123" must return as a string and not as the
    // integer 123, and "hex:00" not as binary.
    EXPECT_EQ(store.Read(Hive::CurrentUser, kController, "S" + std::to_string(i)), RegistryValue(texts[i]))
        << "\"" << texts[i] << "\"";
  }
  for (std::size_t i = 0; i < binaries.size(); ++i) {
    EXPECT_EQ(store.Read(Hive::CurrentUser, kController, "B" + std::to_string(i)), RegistryValue(binaries[i])) << i;
  }
  RegistrySection section(store, Hive::CurrentUser, kController);
  // The default is the opposite of what was written, so a lost value would show.
  EXPECT_TRUE(section.ReadBool("TormixSerialProgrammer", false));
  EXPECT_EQ(section.ReadString("odd/name\\with.dots", ""), "kept");
  EXPECT_EQ(section.ReadString(".key", ""), "a name like any other");
  EXPECT_EQ(section.ReadString("", ""), "the key's default value");
}

TEST_P(RegistryContract, KeysIgnoreCaseAndCreatingOneCreatesItsParents) {
  Registry& store = store_->Store();
  EXPECT_FALSE(store.KeyExists(Hive::CurrentUser, kController));
  // Reading a missing key gives an empty result instead of a fault.
  EXPECT_FALSE(store.Read(Hive::CurrentUser, kController, "Delay"));

  store.CreateKey(Hive::CurrentUser, "Software\\Korvelt\\Tormix2.2\\HexEditor\\Colours");
  // Covers each level from the top down, in mixed case, and the full path with a trailing
  // backslash.
  for (const char* key : {"Software", "software\\KORVELT", "Software\\Korvelt\\Tormix2.2", "SOFTWARE\\korvelt\\tormix2.2\\hexeditor",
                          "Software\\Korvelt\\Tormix2.2\\HexEditor\\Colours\\"}) {
    EXPECT_TRUE(store.KeyExists(Hive::CurrentUser, key)) << key;
  }
  EXPECT_FALSE(store.KeyExists(Hive::CurrentUser, kController)) << "a sibling was not created";

  // Writing to a key that does not exist yet creates it; no CreateKey comes first.
  store.Write(Hive::CurrentUser, kController, "Delay", std::int64_t{500000});
  EXPECT_EQ(store.Read(Hive::CurrentUser, "software\\korvelt\\tormix2.2\\CONTROLLER", "Delay"),
            RegistryValue(std::int64_t{500000}));
  // Same key in other letter case, so the 7 must replace the 500000. If the spellings were kept
  // apart, the last read would still find the old number.
  store.Write(Hive::CurrentUser, "SOFTWARE\\KORVELT\\TORMIX2.2\\controller", "Delay", std::int64_t{7});
  store_->Reopen();
  EXPECT_EQ(store_->Store().Read(Hive::CurrentUser, kController, "Delay"), RegistryValue(std::int64_t{7}))
      << "one key, however it is spelled";
}

// One value name is used in two hives and under two programs, so a store that drops part of the
// path would mix them up.
TEST_P(RegistryContract, HivesAndKeysAreSeparateAndAWriteReplacesAnyType) {
  Registry& store = store_->Store();
  const std::string parport = "SYSTEM\\CurrentControlSet\\Services\\Parport\\Parameters";
  store.Write(Hive::LocalMachine, parport, "DisableWarmPoll", std::int64_t{1});
  store.Write(Hive::CurrentUser, "Software\\Other\\Program", "DisableWarmPoll", std::string("elsewhere"));
  EXPECT_FALSE(store.KeyExists(Hive::CurrentUser, parport));
  EXPECT_FALSE(store.Read(Hive::LocalMachine, "Software\\Other\\Program", "DisableWarmPoll"));
  EXPECT_FALSE(store.Read(Hive::CurrentUser, "Software\\Korvelt\\Tormix2.2", "DisableWarmPoll"));

  // An integer gives way to a text under the same name; the old type must not survive the
  // reopening beside or instead of the new one.
  store.Write(Hive::LocalMachine, parport, "DisableWarmPoll", std::string("now a text"));
  store_->Reopen();
  EXPECT_EQ(store_->Store().Read(Hive::LocalMachine, parport, "DisableWarmPoll"), RegistryValue(std::string("now a text")));
  EXPECT_EQ(store_->Store().Read(Hive::CurrentUser, "software\\other\\program", "DisableWarmPoll"),
            RegistryValue(std::string("elsewhere")));
}

// The in-memory store is in each build; the other joins when the Qt settings are compiled in. A
// further store needs just an entry here to be held to the whole contract.
std::vector<StoreKind> Stores() {
  std::vector<StoreKind> kinds{{"Memory", [] { return std::make_unique<MemoryStore>(); }}};
#ifdef TORMIX_WITH_QT_SETTINGS
  kinds.push_back({"QSettings", [] { return std::make_unique<QtStore>(); }});
#endif
  return kinds;
}

// The name becomes the suffix of each test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, RegistryContract, ::testing::ValuesIn(Stores()),
                         [](const ::testing::TestParamInfo<StoreKind>& store) { return std::string(store.param.name); });

#ifdef TORMIX_WITH_QT_SETTINGS

TEST(QtSettingsRegistry, TestsNeverSeeTheUsersOwnConfiguration) {
  const char* home = std::getenv("HOME");
  // An ASSERT, because building a path from a null pointer below would be undefined.
  ASSERT_NE(home, nullptr);
  EXPECT_NE(std::filesystem::path(QtSettingsRegistry::UserConfigDirectory()), std::filesystem::path(home) / ".config")
      << "the test run must point XDG_CONFIG_HOME elsewhere";
}

TEST(QtSettingsRegistry, TheControllerSectionAndTheMachineHiveBelongToTheBackend) {
  fixtures::TempDirectory directory;
  const std::string parport = "SYSTEM\\CurrentControlSet\\Services\\Parport\\Parameters";
  {
    QtSettingsRegistry store(directory.Path().string());
    EXPECT_EQ(store.CurrentUserFile(), directory.File("Korvelt/Tormix2.2.conf"));
    // A store with no file yet starts on "sim".
    EXPECT_EQ(store.SelectedBackend(), "sim");
    // One section object is used across the switch below: its reads and writes follow whichever
    // backend is selected at the time.
    RegistrySection controller(store, Hive::CurrentUser, kController);
    controller.WriteInteger("Delay", 500000);
    store.Write(Hive::CurrentUser, "Software\\Korvelt\\Tormix2.2\\Recent File List", "File1", std::string("a.hex"));
    store.Write(Hive::LocalMachine, parport, "DisableWarmPoll", std::int64_t{1});

    store.SelectBackend("direct");
    // The 0 is the default passed in, so "direct" has no Delay of its own yet; the 500000 stays
    // with "sim".
    EXPECT_EQ(controller.ReadInteger("Delay", 0), 0) << "bench timing is not hardware timing";
    EXPECT_FALSE(store.Read(Hive::LocalMachine, parport, "DisableWarmPoll"));
    EXPECT_EQ(store.Read(Hive::CurrentUser, "Software\\Korvelt\\Tormix2.2\\Recent File List", "File1"),
              RegistryValue(std::string("a.hex")))
        << "other sections are shared";
    controller.WriteInteger("Delay", 123456);
  }
  // The new store is back on "sim" although the last one ended on "direct": selecting a backend
  // does not change what the next store starts with.
  QtSettingsRegistry store(directory.Path().string());
  RegistrySection controller(store, Hive::CurrentUser, kController);
  EXPECT_EQ(controller.ReadInteger("Delay", 0), 500000);
  EXPECT_EQ(store.Read(Hive::LocalMachine, parport, "DisableWarmPoll"), RegistryValue(std::int64_t{1}));
  EXPECT_EQ(store.LocalMachineFile(), directory.File("Korvelt/Tormix2.2-sim-machine.conf"));
  EXPECT_TRUE(std::filesystem::exists(store.LocalMachineFile()));
  store.SelectBackend("direct");
  // Both delays sit on disk side by side, 500000 for "sim" and 123456 for "direct", and selecting
  // a backend picks between them.
  EXPECT_EQ(controller.ReadInteger("Delay", 0), 123456);
}

TEST(QtSettingsRegistry, AHandEditedFileReadsAsItsAuthorMeantIt) {
  fixtures::TempDirectory directory;
  std::filesystem::create_directories(directory.Path() / "Korvelt");
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // store opens it. It mixes what a person might type: spaces round the equals sign, a hexadecimal
  // number, bytes after "hex:" and an escaped section name.
  std::ofstream(directory.File("Korvelt/Tormix2.2.conf")) << "[General]\n"
                                                              "Backend=sim\n"
                                                              "\n"
                                                              "[Controller-sim]\n"
                                                              "Delay = 500000\n"
                                                              "PrinterPortAddress=0x3BC\n"
                                                              "PrinterPort=LPT2\n"
                                                              "MainWindow=hex:01 02 0A\n"
                                                              "\n"
                                                              "[Recent%20File%20List]\n"
                                                              "File1=/home/a/b,c.hex\n";
  QtSettingsRegistry store(directory.Path().string());
  RegistrySection controller(store, Hive::CurrentUser, kController);
  EXPECT_EQ(controller.ReadInteger("Delay", 0), 500000);
  // Unquoted 0x3BC is read as a number here, whereas the contract above needs the same text,
  // written as a string, to come back as one.
  EXPECT_EQ(controller.ReadInteger("PrinterPortAddress", 0), 0x3BC);
  EXPECT_EQ(controller.ReadString("PrinterPort", ""), "LPT2");
  EXPECT_EQ(*controller.ReadBinary("MainWindow"), (RegistryBinary{1, 2, 10}));
  // Entries under [General] are the values of the program's own key, with no section below it.
  EXPECT_EQ(store.Read(Hive::CurrentUser, "Software\\Korvelt\\Tormix2.2", "Backend"), RegistryValue(std::string("sim")));
  // The comma must not split the path: QSettings by itself reads an unquoted comma as a list
  // separator.
  EXPECT_EQ(store.Read(Hive::CurrentUser, "Software\\Korvelt\\Tormix2.2\\Recent File List", "File1"),
            RegistryValue(std::string("/home/a/b,c.hex")));
}

TEST(QtSettingsRegistry, AFileThatCannotBeWrittenRaisesAFaultAtTheWrite) {
  fixtures::TempDirectory directory;
  // A regular file where the store expects a directory, so nothing can be created beneath it.
  // Making the store does not fail; the first write does.
  const std::string notADirectory = directory.File("plain-file");
  std::ofstream(notADirectory) << "x";
  QtSettingsRegistry store(notADirectory);
  EXPECT_THROW(store.Write(Hive::CurrentUser, kController, "Delay", std::int64_t{1}), PlatformFault);
  EXPECT_THROW(store.CreateKey(Hive::LocalMachine, "SYSTEM\\x"), PlatformFault);
  EXPECT_FALSE(store.Read(Hive::CurrentUser, kController, "Delay"));
}

// A full disk (here a file-size limit below what the file needs) fails the write that
// cannot be kept, with the fault the user is shown, and the file on disk stays the one the
// last good write left: QSettings writes a new file and renames it, never the old in place.
// (The store keeps the change and writes it at its next sync that goes through.)
TEST(QtSettingsRegistry, AFullDiskFailsTheWriteAndLeavesTheOldFileWhole) {
  fixtures::TempDirectory directory;
  {
    QtSettingsRegistry store(directory.Path().string());
    store.Write(Hive::CurrentUser, kController, "Delay", std::int64_t{500000});
  }
  const std::string file = directory.File("Korvelt/Tormix2.2.conf");
  // Reads the file anew at each call, so the two results can be compared.
  const auto contents = [&file] {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = contents();
  // With an empty file the later comparison would prove nothing.
  ASSERT_FALSE(before.empty());
  QtSettingsRegistry store(directory.Path().string());
  // Leaves 16 bytes of room beyond the present size, far too few for the 4096 characters written
  // next. Declared after the store, it is lifted before the store is destroyed.
  const fixtures::FileSizeLimit full(before.size() + 16);
  EXPECT_THROW(store.Write(Hive::CurrentUser, kController, "PrinterPort", std::string(4096, 'L')), PlatformFault);
  EXPECT_EQ(contents(), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.Path() / "Korvelt"), {}), 1)
      << "no temporary file left beside it";
}

#endif

}  // namespace
}  // namespace tormix
