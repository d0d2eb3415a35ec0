#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tormix {

// What an operation on one of the user's own files came to: done, or why not, as one
// line that names the file ("/home/ann/dump.bin: No space left on device").
struct FileResult {
  std::string problem;  // empty when done
  explicit operator bool() const { return problem.empty(); }
};

// Whether SaveFile could write `path` now. A save goes to the file itself or, through
// symbolic links, to the file they lead to; that file must be a regular file with no other
// hard link (replacing it would split the link), or name nothing yet in a folder that
// exists. Device nodes, folders, pipes and sockets are refused, and no folder is ever made.
FileResult CheckSaveTarget(const std::string& path);

// Replaces the file at `path` with `bytes`, whole or not at all: the bytes go into a new
// file beside it, are flushed to the disk, and only then does the new file take the old
// one's name. The file keeps its permission bits (and, where the system allows, its owner);
// a file made new gets the user's usual ones. After a failure the old file is as it was and
// nothing of the new one is left. Refuses what CheckSaveTarget refuses.
FileResult SaveFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace tormix
