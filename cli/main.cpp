#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "platform/PlatformFault.h"
#include "platform/linux/Terminal.h"

namespace {

using namespace tormix::cli;

void PrintHelp(std::ostream& out) {
  out << "Usage: tormix-cli COMMAND [ARGUMENTS] [OPTIONS]\n\n"
         "The command-line front end of the Tormix workbench. It runs on the simulated\n"
         "bench unless told otherwise.\n\nCommands:\n";
  for (const Command& command : AllCommands()) {
    std::string head = "  " + command.name + (command.arguments.empty() ? "" : " " + command.arguments);
    if (head.size() < 28) head.resize(28, ' ');
    out << head << ' ' << command.summary << '\n';
    for (const OptionSpec& option : command.options) {
      std::string name = std::string(option.shortName ? "  -" + std::string(1, option.shortName) + ", " : "      ") + "--" +
                         option.name + (option.valueName.empty() ? "" : " " + option.valueName);
      if (name.size() < 28) name.resize(28, ' ');
      out << name << ' ' << option.help << '\n';
    }
  }
  out << "\nCommon options:\n";
  for (const OptionSpec& option : CommonOptions()) {
    std::string name = "  --" + option.name + " " + option.valueName;
    if (name.size() < 28) name.resize(28, ' ');
    out << name << ' ' << option.help << '\n';
  }
  out << "  --help                     this text\n";
}

std::string ProgramDirectory(const char* argv0) {
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv0, error);
  return self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty() || words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
    PrintHelp(std::cout);
    return words.empty() ? kExitUsage : kExitSuccess;
  }
  for (const Command& command : AllCommands()) {
    if (command.name != words[0]) continue;
    try {
      std::vector<OptionSpec> accepted = CommonOptions();
      accepted.insert(accepted.end(), command.options.begin(), command.options.end());
      accepted.push_back({"help", "", "this text"});
      CommandLine line({words.begin() + 1, words.end()}, accepted);
      if (line.Flag("help")) {
        PrintHelp(std::cout);
        return kExitSuccess;
      }
      CommandContext context{line, std::cout, std::cerr, ProgramDirectory(argv[0]),
                             tormix::linuxpc::IsTerminal(tormix::linuxpc::StandardStream::Error)};
      return command.run(context);
    } catch (const UsageError& error) {
      std::cerr << "tormix-cli " << command.name << ": " << error.what() << '\n';
      return kExitUsage;
    } catch (const tormix::PlatformFault& fault) {
      std::cerr << "tormix-cli " << command.name << ": " << fault.what() << '\n';
      return kExitDeviceFailure;
    }
  }
  std::cerr << "tormix-cli: unknown command \"" << words[0] << "\" (see tormix-cli --help)\n";
  return kExitUsage;
}
