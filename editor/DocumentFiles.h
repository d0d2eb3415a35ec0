#pragma once

#include <string>

#include "editor/HexDocument.h"
#include "session/Dialogs.h"

namespace tormix {

// The hex editor's settings for saving in place.
struct BackupSettings {
  bool BackupFile = true;
  std::string BackupFileExt = "bak";
};

// Opens `path` into the document (the window's Open, and a file dropped on a document): a
// file that fails as its text format is read as binary; when that fails too, "I/O Error "
// is shown. A text field that is no number is shown in the general error box. False when
// nothing was loaded; the document is then as it was.
bool OpenImageFile(HexDocument& document, Dialogs& dialogs, const std::string& path);

// Saves the document in its name's format: to `target`, asking "File Exists. Overwrite?"
// when it exists, or in place when `target` is empty, the former file kept as the backup
// and, for a document that did not read as its text format, only after the user agreed.
// A failed save shows "I/O Error" and keeps the document as it was (name, Modified).
// After a binary save no step before it can be undone; after a text save the steps stay,
// and taking one back marks the document modified.
bool SaveImageFile(HexDocument& document, Dialogs& dialogs, const std::string& target, const BackupSettings& settings);

}  // namespace tormix
