/*
 * Starts the command-line program: it collects the arguments after the program name, passes them
 * to the dispatcher with the standard streams, and returns its result as the exit code.
 */
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Dispatch.h"
#include "platform/linux/Terminal.h"
#include "platform/linux/WriteLimits.h"

namespace {

std::string ProgramDirectory(const char* argv0) {
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  // Without a readable link, argv[0] is resolved against the current directory.
  if (error) self = std::filesystem::absolute(argv0, error);
  return self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  tormix::linuxpc::ReportWritesPastTheSizeLimit();
  return tormix::cli::RunCommandLine(tormix::cli::AllCommands(), words, std::cout, std::cerr, ProgramDirectory(argv[0]),
                                     tormix::linuxpc::IsTerminal(tormix::linuxpc::StandardStream::Error));
}
