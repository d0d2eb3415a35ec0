#pragma once

#include <string>

#include "analyser/Recording.h"
#include "analyser/VcdReader.h"
#include "analyser/VcdWriter.h"
#include "cli/CommandLine.h"
#include "platform/SafeSave.h"

namespace tormix::cli {

// The options of the commands that read or write a recording as ".ltf" or ".vcd".
OptionSpec TimebaseOption();
OptionSpec MapOption();
OptionSpec CycleOption();

bool IsVcdName(const std::string& path);
bool IsLtfName(const std::string& path);

// --map NAME=N,... and --cycle NS into the import's options (bus names left to the caller).
VcdImportOptions ParseImportOptions(const CommandLine& line);
VcdTimebase ParseTimebase(const CommandLine& line);

// A ".ltf" loaded or a ".vcd" imported, by the name's extension in any case; UsageError
// with what is wrong otherwise.
Recording LoadRecordingFile(const std::string& path, const VcdImportOptions& options);
// A recording written as VCD whatever the name, whole or not at all.
FileResult WriteVcdFile(const Recording& recording, const std::string& path, VcdTimebase timebase);
// Written whole or not at all, as ".ltf" or ".vcd" by the extension; UsageError otherwise.
void SaveRecordingFile(const Recording& recording, const std::string& path, VcdTimebase timebase);

}  // namespace tormix::cli
