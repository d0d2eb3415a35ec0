/*
 * Guards the files a run names before it starts and saves its results afterwards. The check first
 * gathers the named files with their roles, then compares them in pairs, and last tests the
 * targets that are saved whole. The saving step reports problems on the error stream instead of
 * throwing, so one failed file does not keep the next from being tried.
 */
#include "cli/RunFiles.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/VisibleText.h"
#include "editor/ImageFiles.h"
#include "platform/Backend.h"
#include "platform/SafeSave.h"

namespace tormix::cli {

namespace {

struct RunFile {
  const char* option;  // as the user wrote it
  std::string path;
  bool written;
};

// Options that were not given are left out, so the later checks see only real paths, in the order
// of the table below.
std::vector<RunFile> FilesOf(const CommandLine& line) {
  const std::vector<std::pair<const char*, bool>> roles{
      {"output", true}, {"vcd", true},     {"chip-image", true}, {"trace", true},      {"image-out", true},
      {"target-log", true}, {"input", false}, {"bench", false},  {"source", false},    {"image", false},
      {"recording", false}, {"target", false}};
  std::vector<RunFile> files;
  for (const auto& [option, written] : roles) {
    auto path = line.Value(option);
    if (!path) continue;
    // The analyser's built-in sources are no files.
    if (std::string(option) == "source" && !SignalSourceNamesFile(*path)) continue;
    files.push_back({option, *path, written});
  }
  return files;
}

// Whether two names lead to one file, through links and dots, whether it exists yet or not.
bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code error;
  // This settles names of existing files, hard links included. It fails when a file does not exist
  // yet, and the comparison of resolved paths below takes over: "/tmp/./a.bin" and "/tmp/a.bin"
  // then come out equal.
  if (fs::equivalent(a, b, error)) return true;
  const fs::path left = fs::weakly_canonical(a, error);
  // A path that cannot be resolved counts as a different file.
  if (error) return false;
  const fs::path right = fs::weakly_canonical(b, error);
  return !error && left == right;
}

std::string OptionName(const char* option) {
  const std::string name(option);
  if (name == "output") return "-o";
  if (name == "input") return "-i";
  return "--" + name;
}

}  // namespace

void CheckRunFiles(const CommandLine& line) {
  const std::vector<RunFile> files = FilesOf(line);
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      // Two files that are only read may coincide; one written file in the pair is enough to
      // refuse it. Starting j at i + 1 keeps a file from being compared with itself.
      if ((files[i].written || files[j].written) && SameFile(files[i].path, files[j].path)) {
        throw UsageError(OptionName(files[i].option) + " and " + OptionName(files[j].option) + " name the same file (" +
                         files[i].path + "); the run would write one over the other");
      }
    }
  }
  for (const RunFile& file : files) {
    // The line trace is written as the run goes, not saved whole as the rest are.
    if (!file.written || std::string(file.option) == "trace") continue;
    if (const FileResult target = CheckSaveTarget(file.path); !target) {
      throw UsageError("cannot save " + OptionName(file.option) + " to " + target.problem);
    }
  }
}

bool SaveRunFiles(std::ostream& err, Session& session, const std::optional<std::string>& output, const HexDocument& image) {
  bool saved = true;
  for (const std::string& problem : session.Platform().SaveKeptState()) {
    err << "tormix-cli: " << VisibleText(problem) << '\n';
    // Only the result is cleared here, so the image below is still written.
    saved = false;
  }
  if (output) {
    if (const FileResult written = WriteImageFile(image, *output); !written) {
      err << "tormix-cli: the image was not saved: " << VisibleText(written.problem) << '\n';
      saved = false;
    }
  }
  return saved;
}

}  // namespace tormix::cli
