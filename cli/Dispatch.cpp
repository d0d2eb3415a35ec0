#include "cli/Dispatch.h"

#include <new>
#include <optional>
#include <ostream>

#include "cli/Command.h"
#include "cli/VisibleText.h"
#include "platform/PlatformFault.h"

namespace tormix::cli {

namespace {

void PrintHelp(const std::vector<Command>& commands, std::ostream& out) {
  out << "Usage: tormix-cli COMMAND [ARGUMENTS] [OPTIONS]\n\n"
         "The command-line front end of the Tormix workbench. It runs on the simulated\n"
         "bench unless told otherwise.\n\nCommands:\n";
  for (const Command& command : commands) {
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

}  // namespace

int RunCommandLine(const std::vector<Command>& commands, const std::vector<std::string>& words, std::ostream& out,
                   std::ostream& err, const std::string& programDirectory, bool errIsTerminal) {
  if (words.empty() || words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
    PrintHelp(commands, out);
    return words.empty() ? kExitUsage : kExitSuccess;
  }
  for (const Command& command : commands) {
    if (command.name != words[0]) continue;
    const std::string prefix = "tormix-cli " + command.name + ": ";
    std::optional<CommandLine> line;
    std::optional<CommandContext> context;
    auto status = [&](int beforeTheDevice) { return context && context->operationBegun ? kExitDeviceFailure : beforeTheDevice; };
    try {
      std::vector<OptionSpec> accepted = CommonOptions();
      accepted.insert(accepted.end(), command.options.begin(), command.options.end());
      accepted.push_back({"help", "", "this text"});
      line.emplace(std::vector<std::string>(words.begin() + 1, words.end()), accepted);
      if (line->Flag("help")) {
        PrintHelp(commands, out);
        return kExitSuccess;
      }
      context.emplace(CommandContext{*line, out, err, programDirectory, errIsTerminal});
      return command.run(*context);
    } catch (const UsageError& error) {
      err << prefix << VisibleText(error.what()) << '\n';
      return kExitUsage;
    } catch (const PlatformFault& fault) {
      err << prefix << VisibleText(fault.what()) << '\n';
      return kExitDeviceFailure;
    } catch (const std::bad_alloc&) {
      err << prefix << "out of memory\n";
      return status(kExitUsage);
    } catch (const std::exception& error) {
      err << prefix << "internal error: " << VisibleText(error.what()) << '\n';
      return status(kExitUsage);
    }
  }
  err << "tormix-cli: unknown command \"" << VisibleText(words[0]) << "\" (see tormix-cli --help)\n";
  return kExitUsage;
}

}  // namespace tormix::cli
