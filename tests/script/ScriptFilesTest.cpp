// Runs every annotated script in cases/: what it prints ({ expect: ... }), the compile
// messages it must give ({ error at L:C: ... }, { hint at ... }, { warning at ... }) or the
// run-time error it must end with ({ runtime error at L:C: ... }). The annotations also fix
// the outcome: a script with error annotations must fail to compile, one with a run-time
// error must compile and fail when run, any other must run to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "script/HostDeclarations.h"
#include "script/HostFunctions.h"
#include "script/engine/Compiler.h"
#include "script/engine/Executor.h"
#include "script/engine/StandardLibrary.h"

namespace {

namespace fs = std::filesystem;
using namespace tormix::script;

struct Expectations {
  std::vector<std::string> output;
  std::vector<std::string> messages;  // "[Error] (3:7): ...", in the order given
  std::string runtimeError;           // "Division by Zero at 5:10"
  bool compileFails = false;
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Expectations Annotations(const std::string& text) {
  Expectations found;
  static const std::regex annotation(R"(\{ (expect|error at|hint at|warning at|runtime error at) ?([0-9]+:[0-9]+)?: ?([^}]*?) ?\})");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), annotation); it != std::sregex_iterator(); ++it) {
    const std::string kind = (*it)[1];
    const std::string where = (*it)[2];
    const std::string body = (*it)[3];
    if (kind == "expect") {
      found.output.push_back(body);
    } else if (kind == "runtime error at") {
      found.runtimeError = body + " at " + where;
    } else {
      const std::string prefix = kind == "error at" ? "[Error] " : kind == "hint at" ? "[Hint] " : "[Warning] ";
      found.messages.push_back(prefix + "(" + where + "): " + body);
      if (kind == "error at") found.compileFails = true;
    }
  }
  return found;
}

std::string LineColumn(const std::string& text, std::int32_t position) {
  int line = 1;
  int column = 1;
  for (std::int32_t i = 0; i < position && i < static_cast<std::int32_t>(text.size()); ++i) {
    if (text[static_cast<std::size_t>(i)] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(TORMIX_SCRIPT_CASES)) {
    if (entry.path().extension() == ".usc") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class ScriptFile : public testing::TestWithParam<std::string> {};

TEST_P(ScriptFile, BehavesAsAnnotated) {
  const std::string text = ReadAll(fs::path(TORMIX_SCRIPT_CASES) / (GetParam() + ".usc"));
  const Expectations expected = Annotations(text);

  Compiler compiler;
  compiler.SetOnUses(UseUnit);
  const bool compiled = compiler.Compile(text);
  std::vector<std::string> messages;
  for (const CompilerMessage& message : compiler.Messages()) messages.push_back(message.text);
  EXPECT_EQ(messages, expected.messages);
  ASSERT_EQ(compiled, !expected.compileFails);
  if (!compiled) return;

  std::string code;
  ASSERT_TRUE(compiler.GetOutput(code));
  Executor executor;
  std::vector<std::string> lines;
  RegisterStandardLibrary(executor);
  RegisterFormatFunctions(executor);
  for (const char* name : {"ADDMSG", "ADDMSGDEBUG"}) {
    executor.RegisterFunction(name, "-s", [&lines](HostCall& call) { lines.push_back(call.Str(0)); });
  }
  ASSERT_EQ(executor.Load(code), LoadResult::Loaded) << executor.LoadFailure();
  const bool ran = executor.Run();
  EXPECT_EQ(lines, expected.output);
  if (expected.runtimeError.empty()) {
    EXPECT_TRUE(ran) << RuntimeErrorLine(executor);
  } else {
    ASSERT_FALSE(ran) << "the script ran to its end";
    EXPECT_EQ(executor.ExceptionText() + " at " + LineColumn(text, executor.ExceptionPosition()), expected.runtimeError);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptFile, testing::ValuesIn(CaseNames()),
                         [](const testing::TestParamInfo<std::string>& param) { return param.param; });

}  // namespace
