#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "cli/CommandLine.h"
#include "editor/HexDocument.h"
#include "session/Session.h"

namespace tormix::cli {

// Checks the files a device command names before anything runs, so that a run never does
// its work and then fails on a file, and never writes one file over another: no file the
// run writes (-o, --vcd, --chip-image, --trace, --image-out, --target-log) may be another of
// its files, and each of them but the trace must be a file that can be saved whole (see
// CheckSaveTarget). UsageError otherwise.
void CheckRunFiles(const CommandLine& line);

// After the operation, done or not: saves what the bench keeps of the chip, and the image
// to `output` when given. False, with a line on `err` for each file not saved.
bool SaveRunFiles(std::ostream& err, Session& session, const std::optional<std::string>& output, const HexDocument& image);

}  // namespace tormix::cli
