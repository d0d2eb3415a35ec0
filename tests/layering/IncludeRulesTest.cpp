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

// An angled include with a ".h" that is not one of the C library's own headers comes from
// the operating system.
bool IsOsHeader(const Include& include) {
  static const std::set<std::string> cLibrary{
      "assert.h", "ctype.h", "errno.h", "float.h", "inttypes.h", "limits.h", "math.h",
      "stdarg.h", "stddef.h", "stdint.h", "stdio.h", "stdlib.h", "string.h", "time.h"};
  if (!include.angled || IsQt(include)) return false;
  const std::string& target = include.target;
  if (target.rfind("gtest/", 0) == 0 || target.rfind("gmock/", 0) == 0 || target.rfind("benchmark/", 0) == 0) {
    return false;
  }
  const bool header = target.size() > 2 && target.compare(target.size() - 2, 2, ".h") == 0;
  return header && !cLibrary.count(target);
}

bool StartsWithAny(const std::string& text, const std::vector<std::string>& prefixes) {
  for (const auto& prefix : prefixes) {
    if (text.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

const std::vector<std::string> kCoreFolders{"app/", "ports/", "devices/", "editor/", "analyser/", "script/", "tools/"};

TEST(IncludeRules, CoreUsesNeitherQtNorTheOperatingSystemNorABackend) {
  for (const auto& folder : kCoreFolders) {
    for (const Include& include : IncludesUnder(folder)) {
      if (InUi(include)) continue;
      EXPECT_FALSE(IsQt(include)) << include.file << " includes " << include.target;
      EXPECT_FALSE(IsOsHeader(include)) << include.file << " includes " << include.target;
      if (!include.angled) {
        EXPECT_TRUE(StartsWithAny(include.target, kCoreFolders) ||
                    (include.target.rfind("platform/", 0) == 0 &&
                     include.target.find('/', 9) == std::string::npos))
            << include.file << " includes " << include.target << " (core reaches only platform interfaces)";
      }
    }
  }
}

TEST(IncludeRules, OnlyTheLinuxBackendUsesSystemHeaders) {
  for (const std::string folder : {"platform/", "sim/", "cli/", "driver/"}) {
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
  for (const auto& folder : kCoreFolders) {
    for (const Include& include : IncludesUnder(folder)) {
      if (InUi(include)) views.push_back(include);
    }
  }
  for (const Include& include : views) {
    EXPECT_FALSE(IsOsHeader(include)) << include.file << " includes " << include.target;
    if (!include.angled) {
      EXPECT_FALSE(StartsWithAny(include.target, {"sim/", "platform/sim/", "platform/linux/"}))
          << include.file << " includes " << include.target << " (the windows run on any backend)";
    }
  }
}

TEST(IncludeRules, TheBenchKnowsDatasheetsNotTheProgram) {
  for (const Include& include : IncludesUnder("sim/")) {
    if (include.angled) continue;
    EXPECT_TRUE(StartsWithAny(include.target, {"sim/", "platform/"}))
        << include.file << " includes " << include.target;
  }
}

TEST(IncludeRules, TheDriverSeesOnlyTheKernelInterface) {
  for (const Include& include : IncludesUnder("driver/")) {
    if (!include.angled) {
      EXPECT_TRUE(include.target == "platform/kernel.h" || include.target.rfind("driver/", 0) == 0)
          << include.file << " includes " << include.target;
    }
  }
}

}  // namespace
