#include "platform/ProgramFiles.h"

#include <filesystem>
#include <system_error>

namespace tormix {

ProgramFiles ProgramFilesOf(const std::string& programDirectory) {
  namespace fs = std::filesystem;
  fs::path program(programDirectory);
  if (!program.has_filename()) program = program.parent_path();  // "/usr/bin/"
  const fs::path prefix = program.parent_path();
  const fs::path modules = prefix / "lib" / "tormix";
  std::error_code error;
  if (programDirectory.empty() || !fs::is_directory(modules, error)) return {programDirectory, programDirectory};
  return {modules.string(), (prefix / "share" / "tormix").string()};
}

}  // namespace tormix
