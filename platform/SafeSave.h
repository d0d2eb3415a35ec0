#pragma once

#include <cstdint>
#include <functional>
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

// Where a streamed save puts its bytes, a block at a time. False once a write failed; the
// save then fails with the system's reason.
class SaveSink {
 public:
  virtual ~SaveSink() = default;
  virtual bool Write(std::span<const std::uint8_t> bytes) = 0;
};

// Makes the new file's content through the sink; false when a write of the sink failed.
using SaveContent = std::function<bool(SaveSink& sink)>;

// SaveFile for content too large to build in memory first, with the same promises. With a
// `backupExtension` ("bak"), the file that was there keeps its old content under its own
// name with the last suffix of the file name replaced ("dump.bin" -> "dump.bak", "dump" ->
// "dump.bak"), beside the file the links lead to; an older backup is replaced. No backup is
// made of a file that does not exist yet, nor when the backup's name is the file's own.
FileResult SaveFile(const std::string& path, const SaveContent& content, const std::string& backupExtension = {});

}  // namespace tormix
