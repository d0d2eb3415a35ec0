#include <fstream>
#include <ostream>
#include <sstream>

#include "cli/Commands.h"
#include "script/HostDeclarations.h"
#include "script/HostFunctions.h"
#include "script/engine/Compiler.h"
#include "script/engine/Disassembler.h"
#include "script/engine/Executor.h"
#include "script/engine/StandardLibrary.h"

namespace tormix::cli {
namespace {

// AddMsg and AddMsgDebug each print their line on standard output.
class ConsoleScriptMessages final : public script::ScriptMessageSink {
 public:
  explicit ConsoleScriptMessages(std::ostream& out) : out_(out) {}
  void AddMsg(const std::string& line) override { out_ << line << '\n'; }
  void AddMsgDebug(const std::string& line) override { out_ << line << '\n'; }

 private:
  std::ostream& out_;
};

}  // namespace

Command ScriptCommand() {
  return {"script",
          "FILE.usc",
          "compile and run a script; its messages go to standard output, the compiler's to standard error",
          {{"disassemble", "", "print the compiled code before running it"}},
          [](CommandContext& context) {
            const std::string& path = context.line.Require(0, "the script file");
            std::ifstream file(path, std::ios::binary);
            std::ostringstream text;
            if (!file || !(text << file.rdbuf())) {
              // An empty file reads as a failed stream insertion too; it is a script that
              // fails to compile, not an unreadable file.
              if (!file.is_open() || file.bad()) throw UsageError("cannot read \"" + path + "\"");
            }
            script::Compiler compiler;
            compiler.SetOnUses(script::UseUnit);
            const bool compiled = compiler.Compile(text.str());
            for (const script::CompilerMessage& message : compiler.Messages()) context.err << message.text << '\n';
            std::string code;
            if (!compiled || !compiler.GetOutput(code)) return kExitDeviceFailure;
            if (context.line.Flag("disassemble")) context.out << script::Disassemble(compiler.Output());

            script::Executor executor;
            ConsoleScriptMessages messages(context.out);
            script::RegisterStandardLibrary(executor);
            script::RegisterTextFunctions(executor, messages);
            if (executor.Load(code) != script::LoadResult::Loaded) {
              context.err << "[Error] : Could not load data (" << executor.LoadFailure() << ")\n";
              return kExitDeviceFailure;
            }
            if (!executor.Run()) {
              context.err << script::RuntimeErrorLine(executor) << '\n';
              return kExitDeviceFailure;
            }
            return kExitSuccess;
          },
          "tormix-cli script blink.usc"};
}

}  // namespace tormix::cli
