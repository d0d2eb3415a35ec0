#pragma once

#include <cstdint>
#include <string>

#include "editor/HexDocument.h"
#include "editor/ImageFormat.h"
#include "platform/SafeSave.h"

namespace tormix {

// How loading an image file went.
struct ImageLoad {
  std::string problem;     // empty when loaded: why not, naming the file
  std::string notAsText;   // loaded as binary although the name says a text format: why
  bool badText = false;    // failed on a text field that is no number (no binary fall-back)
  explicit operator bool() const { return problem.empty(); }
};

// Loads the file at `path` into `document` by its name's format (see ImageFormatOf). A
// text file that is no valid file of its format is read as binary instead (the document's
// LoadedAsBinary then holds); one with a field that is no number fails. Only a regular
// file of at most `limit` bytes is read as binary, into a new buffer: a failed load leaves
// the document as it was. A load starts the document anew (name, caret, empty history).
ImageLoad LoadImageFile(HexDocument& document, const std::string& path, std::int64_t limit = kLargestImage);

// Whether an image of `size` bytes can be saved in the format of `path`'s name: S-records
// of the name's width reach only so far.
FileResult CheckImageFits(const std::string& path, std::int64_t size);

// Saves the image to `path` in its name's format, whole or not at all (see SaveFile), with
// the former file kept under the `backupExtension` when one is given. An image that does
// not fit the format (CheckImageFits) is refused before anything is written.
FileResult WriteImageFile(const HexDocument& document, const std::string& path, const std::string& backupExtension = {});

}  // namespace tormix
