#include "shell/program/ProgramArguments.h"

#include <array>
#include <utility>

namespace tormix {

StartupOptions ParseProgramArguments(const std::vector<std::string>& words, const std::string& programDirectory) {
  StartupOptions options;
  options.platform.pacing = Pacing::Realtime;
  options.platform.programDirectory = programDirectory;
  const std::array<std::pair<const char*, std::string*>, 3> valued{{
      {"--backend", &options.backend},
      {"--bench", &options.platform.benchProfile},
      {"--trace", &options.platform.traceFile},
  }};
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    bool known = false;
    for (const auto& [name, target] : valued) {
      const std::string option = name;
      if (word == option) {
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
    if (!known) throw ArgumentError("unknown argument \"" + word + "\"");
  }
  if (options.platform.benchProfile.empty()) options.platform.chip = "auto";
  return options;
}

}  // namespace tormix
