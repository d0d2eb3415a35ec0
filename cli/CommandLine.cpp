#include "cli/CommandLine.h"

#include <algorithm>

namespace tormix::cli {

CommandLine::CommandLine(const std::vector<std::string>& words,
                         const std::vector<OptionSpec>& accepted) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string word = words[i];
    if (word.size() == 2 && word[0] == '-' && word[1] != '-') {
      auto spec = std::find_if(accepted.begin(), accepted.end(),
                               [&](const OptionSpec& option) { return option.shortName == word[1]; });
      if (spec == accepted.end()) throw UsageError("unknown option " + word);
      word = "--" + spec->name;
    }
    if (word.rfind("--", 0) != 0 || word.size() == 2) {
      positional_.push_back(word);
      continue;
    }
    std::string name = word.substr(2);
    std::optional<std::string> inlineValue;
    if (auto equals = name.find('='); equals != std::string::npos) {
      inlineValue = name.substr(equals + 1);
      name.resize(equals);
    }
    auto spec = std::find_if(accepted.begin(), accepted.end(),
                             [&](const OptionSpec& option) { return option.name == name; });
    if (spec == accepted.end()) throw UsageError("unknown option --" + name);
    if (spec->valueName.empty()) {
      if (inlineValue) throw UsageError("option --" + name + " takes no value");
      flags_[name] = true;
    } else if (inlineValue) {
      values_[name] = *inlineValue;
    } else if (i + 1 < words.size()) {
      values_[name] = words[++i];
    } else {
      throw UsageError("option --" + name + " needs a value (" + spec->valueName + ")");
    }
  }
}

std::optional<std::string> CommandLine::Value(const std::string& name) const {
  auto found = values_.find(name);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

const std::string& CommandLine::Require(std::size_t index, const std::string& what) const {
  if (index >= positional_.size()) throw UsageError("missing " + what);
  return positional_[index];
}

}  // namespace tormix::cli
