/*
 * Turns the command line's words into start-up options and a list of files, or into a text to
 * print. The information text has to be asked for first, because the parser knows neither --help
 * nor --version and throws on them.
 */
#include "shell/program/ProgramArguments.h"

#include <array>
#include <utility>

#include "shell/ProgramVersion.h"

namespace tormix {

// Options and files may be mixed in any order; files keep their order, and an option given twice
// keeps its last value.
ProgramArguments ParseProgramArguments(const std::vector<std::string>& words, const std::string& programDirectory) {
  ProgramArguments parsed;
  StartupOptions& options = parsed.options;
  options.platform.pacing = Pacing::Realtime;
  options.platform.programDirectory = programDirectory;
  const std::array<std::pair<const char*, std::string*>, 3> valued{{
      {"--backend", &options.backend},
      {"--bench", &options.platform.benchProfile},
      {"--trace", &options.platform.traceFile},
  }};
  // Counted by index because an option may take the following word as its value and step over it.
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    bool known = false;
    for (const auto& [name, target] : valued) {
      const std::string option = name;
      if (word == option) {
        // The following word is taken whatever it looks like, even with a leading dash; only a
        // missing or empty one is refused.
        if (i + 1 >= words.size() || words[i + 1].empty()) throw ArgumentError(option + " needs a value");
        *target = words[++i];
      } else if (word.rfind(option + "=", 0) == 0 && word.size() > option.size() + 1) {
        *target = word.substr(option.size() + 1);
      } else {
        continue;
      }
      known = true;
      break;
    }
    if (known) continue;
    // A lone "-" is refused too, as is an empty word.
    if (word.empty() || word[0] == '-') throw ArgumentError("unknown argument \"" + word + "\"");
    parsed.files.push_back(word);
  }
  // Decided after the loop, since --bench may come after any other word.
  if (options.platform.benchProfile.empty()) options.platform.chip = "auto";
  return parsed;
}

std::string ProgramInformation(const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (word == "--version") {
      const ProgramVersion version = OwnVersion();
      return "tormix " + std::to_string(version.major) + "." + std::to_string(version.minor) + "\n";
    }
    if (word == "--help") {
      return "Usage: tormix [OPTIONS] [FILE...]\n"
             "\n"
             "The desktop workbench for the Tormix adapter on a PC's printer port: programmer,\n"
             "hex editor, logic analyser, scripts and instruments. It runs on the simulated\n"
             "bench unless told otherwise; tormix-cli does the same work without a window.\n"
             "Each FILE opens in the window of its kind: an image (binary, Intel HEX,\n"
             "S-record) in a hex editor, a recording (.ltf) in the analyser, a script (.usc)\n"
             "in the script editor.\n"
             "\n"
             "Options:\n"
             "  --backend NAME       sim (the simulated bench), direct (real ports by port\n"
             "                       instructions) or ppdev (the printer port through\n"
             "                       /dev/parportN); without it, the \"Backend\" setting,\n"
             "                       else the bench\n"
             "  --bench FILE         the bench profile: ports, adapter, socket, faults\n"
             "  --trace FILE.vcd     write every line change of the bench to a VCD file\n"
             "  --help               this text\n"
             "  --version            the program's version\n"
             "\n"
             "Qt's own options, such as -platform offscreen, are accepted too. Without a\n"
             "display, run it under xvfb-run -a tormix.\n"
             "\n"
             "Files:\n"
             "  ~/.config/Korvelt/Tormix2.2.conf   the settings, kept per backend\n";
    }
  }
  // An empty result tells the caller that nothing was asked for.
  return {};
}

}  // namespace tormix
