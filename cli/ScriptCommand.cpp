// script: runs a script as the script editor's Run does, on the bench or the ports the
// common options choose, with the whole host; the pane's and the message window's lines go
// to standard output.
#include <fstream>
#include <ostream>
#include <sstream>

#include "cli/BreakOnInterrupt.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/ConsoleScriptWindows.h"
#include "cli/ImageFiles.h"
#include "cli/RecordingFiles.h"
#include "cli/RunFiles.h"
#include "script/HostDeclarations.h"
#include "script/ScriptRunner.h"
#include "script/engine/Compiler.h"
#include "script/engine/Disassembler.h"
#include "editor/ImageFormat.h"
#include "session/UiQueue.h"

namespace tormix::cli {
namespace {

std::string ReadScript(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  if (!file || !(text << file.rdbuf())) {
    // An empty file reads as a failed stream insertion too; it is a script that fails to
    // compile, not an unreadable file.
    if (!file.is_open() || file.bad()) throw UsageError("cannot read \"" + path + "\"");
  }
  return text.str();
}

// The active document of the run: the --image file as the editor loads it; none without it.
std::shared_ptr<HexDocument> ImageArgument(const CommandContext& context) {
  const auto path = context.line.Value("image");
  if (!path) return nullptr;
  auto image = std::make_shared<HexDocument>();
  LoadImageArgument(context.err, *path, kLargestImage, *image);
  return image;
}

// The active analyser page of the run: a ".ltf" or an imported ".vcd"; none without it.
std::shared_ptr<SharedRecording> RecordingArgument(const CommandLine& line) {
  const auto path = line.Value("recording");
  if (!path) return nullptr;
  auto recording = std::make_shared<SharedRecording>();
  recording->Events() = LoadRecordingFile(*path, VcdImportOptions{});
  return recording;
}

void PrintDisassembly(std::ostream& out, const std::string& text) {
  script::Compiler compiler;
  compiler.SetOnUses(script::UseUnit);
  if (compiler.Compile(text)) out << script::Disassemble(compiler.Output());
}

int RunScript(CommandContext& context) {
  const CommandLine& line = context.line;
  const std::string& path = line.Require(0, "the script file");
  if (line.Positional().size() > 1) throw UsageError("unexpected \"" + line.Positional()[1] + "\" after the script file");
  const std::string text = ReadScript(path);
  CheckRunFiles(line);
  const std::shared_ptr<HexDocument> image = ImageArgument(context);
  const std::shared_ptr<SharedRecording> recording = RecordingArgument(line);
  const auto imageOut = line.Value("image-out");
  if (imageOut && !image) throw UsageError("--image-out needs --image: without a document the run writes no image");

  CliSession cli(context);
  Session* session = cli.Get();
  if (!session) return kExitUsage;
  // For this run only; a script's own lines are the printer-port adapter's whatever it says.
  if (line.Flag("serial-programmer")) session->portSettings.TormixSerialProgrammer = true;
  if (line.Flag("disassemble")) PrintDisassembly(context.out, text);

  UiQueue mainThread;
  session->SetUiThread(&mainThread);
  ConsoleScriptWindows windows(context.out, image, recording);
  script::ScriptRunner runner(*session, windows);
  BreakOnInterrupt interrupt(session->BreakFlag);
  session->BreakFlag.Clear();
  context.operationBegun = true;
  runner.Run(text);
  // Ctrl-C is Stop: the script ends at its next instruction or wait, reported as a run
  // that finished, but the command did not run it to its end.
  bool interrupted = false;
  mainThread.WaitUntil([&] {
    if (session->BreakFlag.IsSet() && runner.Running()) {
      interrupted = true;
      runner.Stop();
    }
    return !runner.Running();
  });
  if (runner.LastOutcome() == script::RunOutcome::NotLoaded && !runner.LoadFailure().empty()) {
    context.err << "note: " << runner.LoadFailure() << '\n';
  }
  const bool executed = runner.LastOutcome() == script::RunOutcome::Executed && !interrupted;
  const bool saved = image ? SaveRunFiles(context.err, *session, imageOut, *image)
                           : SaveRunFiles(context.err, *session, std::nullopt, HexDocument());
  return executed && saved ? kExitSuccess : kExitDeviceFailure;
}

}  // namespace

Command ScriptCommand() {
  return {"script",
          "FILE.usc",
          "compile and run a script on the adapter; the run's messages and the script's own go to standard output",
          {{"disassemble", "", "print the compiled code before running it"},
           {"chip", "NAME", "the bench's socket: none (the default) or a part"},
           {"chip-image", "FILE", "the socket chip's memory as raw bytes, kept between runs"},
           {"serial-programmer", "", "set the Tormix Serial Programmer mode for this run (a script's lines stay the adapter's)"},
           {"image", "FILE", "the hex editor's document for the run, loaded by its format (none without it)"},
           {"image-out", "FILE", "that document written after the run, its format by the extension"},
           {"recording", "FILE", "the analyser page for the run: a .ltf, or a .vcd through the import"}},
          RunScript,
          "tormix-cli script read24c02.usc --chip 24C02 --chip-image chip.bin"};
}

}  // namespace tormix::cli
