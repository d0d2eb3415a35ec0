#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tormix::cli {

// A mistake in how the command was called: reported in one line, exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct OptionSpec {
  std::string name;       // without the leading "--"
  std::string valueName;  // empty for a flag
  std::string help;
  char shortName = 0;  // a one-letter form ("-o"), or none
};

// The words after the command name, checked against the options the command accepts.
class CommandLine {
 public:
  // Throws UsageError for an unknown option or a missing value.
  CommandLine(const std::vector<std::string>& words, const std::vector<OptionSpec>& accepted);

  bool Flag(const std::string& name) const { return flags_.count(name) != 0; }
  std::optional<std::string> Value(const std::string& name) const;
  const std::vector<std::string>& Positional() const { return positional_; }
  // The positional word at `index`, or UsageError naming `what` when it is missing.
  const std::string& Require(std::size_t index, const std::string& what) const;

 private:
  std::map<std::string, std::string> values_;
  std::map<std::string, bool> flags_;
  std::vector<std::string> positional_;
};

}  // namespace tormix::cli
