// The layering rules, checked on the source tree: what each folder may include.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
  std::string file;  // relative to the source root
  std::string target;
  bool angled;
};

std::vector<Include> IncludesUnder(const std::string& folder) {
  std::vector<Include> found;
  const fs::path root(TORMIX_SOURCE_DIR);
  if (!fs::exists(root / folder)) return found;
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
    const auto ext = entry.path().extension();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
      if (std::regex_search(line, match, include)) {
        found.push_back({fs::relative(entry.path(), root).string(), match[2], match[1] == "<"});
      }
    }
  }
  return found;
}

bool InUi(const Include& include) { return include.file.find("/ui/") != std::string::npos; }

bool IsQt(const Include& include) { return include.angled && include.target.rfind("Q", 0) == 0; }

bool IsCLibraryHeader(const std::string& target) {
  static const std::set<std::string> cLibrary{
      "assert.h", "ctype.h", "errno.h", "float.h", "inttypes.h", "limits.h", "math.h",
      "stdarg.h", "stddef.h", "stdint.h", "stdio.h", "stdlib.h", "string.h", "time.h"};
  return cLibrary.count(target) != 0;
}

// An angled include with a ".h" that is not one of the C library's own headers comes from
// the operating system.
bool IsOsHeader(const Include& include) {
  if (!include.angled || IsQt(include)) return false;
  const std::string& target = include.target;
  if (target.rfind("gtest/", 0) == 0 || target.rfind("gmock/", 0) == 0 || target.rfind("benchmark/", 0) == 0) {
    return false;
  }
  const bool header = target.size() > 2 && target.compare(target.size() - 2, 2, ".h") == 0;
  return header && !IsCLibraryHeader(target);
}

// The C++ library's headers have plain lower-case names without an extension (<cstdint>,
// <type_traits>); the C library's are listed.
bool IsStandardHeader(const Include& include) {
  if (!include.angled) return false;
  const std::string& target = include.target;
  const bool plainName =
      !target.empty() && target.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string::npos;
  return plainName || IsCLibraryHeader(target);
}

bool StartsWithAny(const std::string& text, const std::vector<std::string>& prefixes) {
  for (const auto& prefix : prefixes) {
    if (text.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// What each core folder may include besides the standard library: the folders below it,
// and the interfaces at the top of platform/ ("platform/X.h", never a backend).
struct FolderRule {
  std::string folder;
  std::vector<std::string> mayInclude;
};
// The protocol monitors' decoders and formatters: below the device modules, whose EEPROM
// emulators reuse them, so they include only each other.
const std::vector<std::string> kMonitorPieces{
    "analyser/ItemLog.",    "analyser/EventCursor.", "analyser/I2cDecoder.",    "analyser/MicrowireDecoder.",
    "analyser/SpiDecoder.", "analyser/MonitorLists.", "analyser/I2cList.",      "analyser/MicrowireList.",
    "analyser/SpiBytesList.", "analyser/SpiCommandList.",
};

const std::vector<FolderRule> kCoreRules{
    {"session/", {"session/"}},
    {"ports/", {"ports/", "session/", "driver/abi/"}},
    {"editor/", {"editor/", "session/"}},
    {"devices/", {"devices/", "editor/", "ports/", "session/", "analyser/ItemLog.", "analyser/I2cDecoder.",
                  "analyser/MicrowireDecoder.", "analyser/MonitorLists."}},
    {"analyser/", {"analyser/", "devices/", "editor/", "ports/", "session/", "driver/abi/"}},
    {"tools/", {"tools/", "devices/", "ports/", "session/"}},
    {"script/", {"script/", "analyser/", "devices/", "editor/", "ports/", "session/"}},
    // The engine is a platform piece of our own: it knows nothing of the program.
    {"script/engine/", {"script/engine/"}},
    {"app/", {"app/", "analyser/", "devices/", "editor/", "ports/", "session/", "platform/factory/"}},
};

bool IsPlatformInterface(const std::string& target) {
  return target.rfind("platform/", 0) == 0 && target.find('/', 9) == std::string::npos;
}

TEST(IncludeRules, EachCoreFolderIncludesOnlyTheFoldersBelowIt) {
  for (const FolderRule& rule : kCoreRules) {
    for (const Include& include : IncludesUnder(rule.folder)) {
      if (InUi(include)) continue;
      EXPECT_FALSE(IsQt(include)) << include.file << " includes " << include.target;
      EXPECT_FALSE(IsOsHeader(include)) << include.file << " includes " << include.target;
      if (!include.angled) {
        EXPECT_TRUE(StartsWithAny(include.target, rule.mayInclude) || IsPlatformInterface(include.target))
            << include.file << " includes " << include.target << " (" << rule.folder << " may not)";
      }
    }
  }
}

TEST(IncludeRules, TheMonitorPiecesIncludeOnlyEachOther) {
  for (const Include& include : IncludesUnder("analyser/")) {
    if (include.angled || !StartsWithAny(include.file, kMonitorPieces)) continue;
    EXPECT_TRUE(StartsWithAny(include.target, kMonitorPieces)) << include.file << " includes " << include.target;
  }
}

TEST(IncludeRules, OnlyTheLinuxBackendUsesSystemHeaders) {
  for (const std::string folder : {"platform/", "bench/", "cli/", "driver/"}) {
    for (const Include& include : IncludesUnder(folder)) {
      if (include.file.rfind("platform/linux/", 0) == 0) continue;
      EXPECT_FALSE(IsOsHeader(include)) << include.file << " includes " << include.target;
      if (include.file.rfind("platform/qt/", 0) != 0) {
        EXPECT_FALSE(IsQt(include)) << include.file << " includes " << include.target;
      }
    }
  }
}

TEST(IncludeRules, TheWindowsUseQtButNeitherTheSystemNorABackend) {
  std::vector<Include> views = IncludesUnder("shell/");
  for (const FolderRule& rule : kCoreRules) {
    for (const Include& include : IncludesUnder(rule.folder)) {
      if (InUi(include)) views.push_back(include);
    }
  }
  for (const Include& include : views) {
    EXPECT_FALSE(IsOsHeader(include)) << include.file << " includes " << include.target;
    if (!include.angled) {
      EXPECT_FALSE(StartsWithAny(include.target, {"bench/", "platform/simpc/", "platform/linux/"}))
          << include.file << " includes " << include.target << " (the windows run on any backend)";
    }
  }
}

TEST(IncludeRules, TheBenchKnowsDatasheetsNotTheProgram) {
  for (const Include& include : IncludesUnder("bench/")) {
    if (include.angled) continue;
    EXPECT_TRUE(StartsWithAny(include.target, {"bench/", "platform/"}))
        << include.file << " includes " << include.target;
  }
}

TEST(IncludeRules, TheDriverSeesOnlyTheKernelInterface) {
  for (const Include& include : IncludesUnder("driver/")) {
    if (!include.angled) {
      // The request layouts in driver/abi/ are standard C++ only, shared with the client
      // as a kernel's user-space headers are.
      EXPECT_TRUE(include.target == "platform/kernel.h" || include.target.rfind("driver/", 0) == 0)
          << include.file << " includes " << include.target;
    }
  }
}

TEST(IncludeRules, TheDriverInterfaceIsStandardCppOnly) {
  // The driver and the program both include it, and neither may see what the other sees.
  const std::vector<Include> includes = IncludesUnder("driver/abi/");
  EXPECT_FALSE(includes.empty()) << "driver/abi/ holds the driver's interface";
  for (const Include& include : includes) {
    EXPECT_TRUE(IsStandardHeader(include)) << include.file << " includes " << include.target;
  }
}

}  // namespace
