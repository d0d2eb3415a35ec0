/*
 * Turns the program's words into one command's run and an exit status, and prints the help texts.
 * RunCommandLine answers an empty call, the help words and --version itself; otherwise it looks
 * the command up by name, reads the remaining words against the accepted options and hands the
 * command a context. What the command throws is turned into a line on the error stream and a
 * status, which for some exceptions depends on the context's operationBegun flag. The help
 * printers draw on the same command and option tables, so a new option shows up there without a
 * change here.
 */
#include "cli/Dispatch.h"

#include <new>
#include <optional>
#include <ostream>

#include "cli/Command.h"
#include "cli/VisibleText.h"
#include "platform/PlatformFault.h"

namespace tormix::cli {

namespace {

// A line of a list: the term in the first 28 columns, then what it means.
std::string Row(std::string term, const std::string& meaning) {
  // A term longer than 28 characters is not cut; it pushes its meaning to the right, still one
  // space apart.
  if (term.size() < 28) term.resize(28, ' ');
  return term + ' ' + meaning + '\n';
}

std::string OptionLine(const OptionSpec& option, const std::string& indent) {
  // The four blanks are as wide as "-i, ", so long names line up whether or not an option has a
  // short one.
  return Row(indent + (option.shortName ? "-" + std::string(1, option.shortName) + ", " : "    ") + "--" + option.name +
                 (option.valueName.empty() ? "" : " " + option.valueName),
             option.help);
}

struct ExitStatus {
  int status;
  const char* meaning;
};
constexpr ExitStatus kExitStatuses[] = {
    {kExitSuccess, "done"},
    {kExitDeviceFailure, "it failed on the device, on the PC's ports or in the script"},
    {kExitUsage, "the call or a file was wrong"},
};

std::string UsageOf(const Command& command) {
  return "tormix-cli " + command.name + (command.arguments.empty() ? "" : " " + command.arguments) + " [OPTIONS]";
}

// The overview; `withOptions` lists each command's own options under it.
void PrintHelp(const std::vector<Command>& commands, std::ostream& out, bool withOptions) {
  out << "Usage: tormix-cli COMMAND [ARGUMENTS] [OPTIONS]\n"
         "  or:  tormix-cli help [COMMAND | --all]\n\n"
         "The command-line front end of the Tormix workbench. It runs on the simulated\n"
         "bench unless told otherwise.\n\nCommands:\n";
  for (const Command& command : commands) {
    out << Row("  " + command.name + (command.arguments.empty() ? "" : " " + command.arguments), command.summary);
    // Only the options are skipped, so each command still gets its summary row.
    if (!withOptions) continue;
    for (const OptionSpec& option : command.options) out << OptionLine(option, "  ");
  }
  out << "\nCommon options:\n";
  for (const OptionSpec& option : CommonOptions()) out << Row("  --" + option.name + " " + option.valueName, option.help);
  out << Row("  --help", "this text; after a command, that command's own") << Row("  --version", "the program's version")
      << "\nExit status:\n";
  for (const ExitStatus& exit : kExitStatuses) out << "  " << exit.status << "  " << exit.meaning << '\n';
}

// One command's help, laid out as a section of the manual page: a heading line ending in
// a colon, then everything indented, as terms and what they mean.
void PrintCommandHelp(const Command& command, std::ostream& out) {
  out << UsageOf(command) << ":\n  " << command.summary << "\n\n";
  for (const OptionSpec& option : command.options) out << OptionLine(option, "  ");
  std::string common;
  for (const OptionSpec& option : CommonOptions()) common += (common.empty() ? "--" : ", --") + option.name;
  std::string statuses = command.exitStatus;
  // A command's own exitStatus text replaces the general list; only an empty one is filled from
  // kExitStatuses, as "status: meaning" parts joined by semicolons.
  if (statuses.empty()) {
    for (const ExitStatus& exit : kExitStatuses) {
      statuses += (statuses.empty() ? "" : "; ") + std::to_string(exit.status) + ": " + exit.meaning;
    }
  }
  out << Row("  Common options", common + " (tormix-cli --help)") << Row("  Exit status", statuses)
      << Row("  Example", command.example);
}

// The result points into the caller's vector, so it holds only while that vector is unchanged.
// Names must match exactly, and the first of two equal names wins.
const Command* CommandNamed(const std::vector<Command>& commands, const std::string& name) {
  for (const Command& command : commands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

int UnknownCommand(const std::string& name, std::ostream& err) {
  err << "tormix-cli: unknown command \"" << VisibleText(name) << "\" (see tormix-cli --help)\n";
  return kExitUsage;
}

// `help`, `help COMMAND` and `help --all` (the overview and every command, the text the
// manual page is made from).
int RunHelp(const std::vector<Command>& commands, const std::vector<std::string>& words, std::ostream& out,
            std::ostream& err) {
  // words[0] is the help word itself, so two words mean one command. --help and -h arrive here
  // too, which makes "--help devices" the same as "help devices".
  if (words.size() > 2) {
    err << "tormix-cli help: one command at most\n";
    return kExitUsage;
  }
  if (words.size() == 1) {
    PrintHelp(commands, out, true);
  } else if (words[1] == "--all") {
    // The overview leaves the options out here because each command's section below lists them.
    PrintHelp(commands, out, false);
    for (const Command& command : commands) {
      out << '\n';
      PrintCommandHelp(command, out);
    }
  } else if (const Command* command = CommandNamed(commands, words[1])) {
    PrintCommandHelp(*command, out);
  } else {
    return UnknownCommand(words[1], err);
  }
  return kExitSuccess;
}

}  // namespace

int RunCommandLine(const std::vector<Command>& commands, const std::vector<std::string>& words, std::ostream& out,
                   std::ostream& err, const std::string& programDirectory, bool errIsTerminal) {
  if (words.empty()) {
    PrintHelp(commands, out, true);
    // A call without words gets the help on the normal output but still counts as a usage error,
    // so a script that lost its arguments sees a failure.
    return kExitUsage;
  }
  if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") return RunHelp(commands, words, out, err);
  if (words[0] == "--version") {
    out << "tormix-cli " << TORMIX_VERSION << '\n';
    return kExitSuccess;
  }
  if (const Command* found = CommandNamed(commands, words[0])) {
    const Command& command = *found;
    const std::string prefix = "tormix-cli " + command.name + ": ";
    // Both stand outside the try block so that the handlers can still see how far the call got.
    std::optional<CommandLine> line;
    std::optional<CommandContext> context;
    // Before the command sets operationBegun a failure takes the status passed in, afterwards it
    // is a device failure. The test of context itself covers an exception thrown while the options
    // are read, when there is no context yet.
    auto status = [&](int beforeTheDevice) { return context && context->operationBegun ? kExitDeviceFailure : beforeTheDevice; };
    try {
      std::vector<OptionSpec> accepted = CommonOptions();
      accepted.insert(accepted.end(), command.options.begin(), command.options.end());
      // Added for every command, so no command has to declare help among its own options.
      accepted.push_back({"help", "", "the command's help"});
      // The command's name is dropped, so position 0 is its first argument. Being inside the try
      // block, an error thrown while reading the words is reported like one from the command.
      line.emplace(std::vector<std::string>(words.begin() + 1, words.end()), accepted);
      // Asked before the context is made, so a command with --help is never run and its missing
      // arguments do not matter.
      if (line->Flag("help")) {
        PrintCommandHelp(command, out);
        return kExitSuccess;
      }
      context.emplace(CommandContext{*line, out, err, programDirectory, errIsTerminal});
      return command.run(*context);
    } catch (const UsageError& error) {
      err << prefix << VisibleText(error.what()) << '\n';
      return kExitUsage;
    } catch (const PlatformFault& fault) {
      err << prefix << VisibleText(fault.what()) << '\n';
      // A platform fault is a device failure whether or not the operation had begun, so status()
      // is not asked.
      return kExitDeviceFailure;
    } catch (const std::bad_alloc&) {
      err << prefix << "out of memory\n";
      return status(kExitUsage);
    } catch (const std::exception& error) {
      err << prefix << "internal error: " << VisibleText(error.what()) << '\n';
      return status(kExitUsage);
    }
  }
  return UnknownCommand(words[0], err);
}

}  // namespace tormix::cli
