#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/SafeSave.h"

namespace tormix::linuxpc {

// Where a save to a path lands, once its symbolic links are followed.
struct SaveTarget {
  std::string path;  // the file written; its folder exists
  bool exists = false;
  struct stat status {};  // of the existing file
};

// The file a save to `path` writes, or the reason it may not (in `*problem`).
bool ResolveSaveTarget(const std::string& path, SaveTarget* target, FileResult* problem);

// Replaces `target` with `bytes` through a new file beside it, as SaveFile promises. With
// `lockedDescriptor`, the new file is locked before it takes the name and its descriptor
// is handed back there (open, read/write); otherwise it is closed.
FileResult ReplaceFile(const SaveTarget& target, std::span<const std::uint8_t> bytes, int* lockedDescriptor);
// The same with content made while it is written, and the old file kept under its backup
// name (see SaveFile) when `backupExtension` is not empty.
FileResult ReplaceFile(const SaveTarget& target, const SaveContent& content, const std::string& backupExtension,
                       int* lockedDescriptor);

// "<path>: <the system's words for errno>".
FileResult Failed(const std::string& path, int error);

}  // namespace tormix::linuxpc
