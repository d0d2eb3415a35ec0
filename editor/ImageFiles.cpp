/*
 * Moves images between files and the document, in the format that the path's name picks. A load
 * first makes sure the path is a regular file, then tries the text parser the name calls for, and
 * reads the raw bytes when the name is binary or the text proved not to be of its format. Either
 * way a new buffer is filled and swapped in last, so a failure leaves the old image in place. A
 * save wraps the format's writer in a callback that it hands to SaveFile.
 */
#include "editor/ImageFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "editor/IntelHex.h"
#include "editor/SRecords.h"

namespace tormix {

namespace {

namespace fs = std::filesystem;

struct Closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Why `path` cannot be an image file at all, or empty: only a regular file is ever opened,
// so a pipe or a device cannot hold the program up.
std::string NotAFile(const std::string& path, std::uintmax_t* size) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) return path + ": no such file";
  if (fs::is_directory(status)) return path + ": it is a folder, not an image file";
  if (!fs::is_regular_file(status)) return path + ": not a regular file (a pipe or a device is not read)";
  *size = fs::file_size(path, error);
  if (error) return path + ": " + error.message();
  return {};
}

std::string LoadBinary(HexDocument& document, const std::string& path, std::uintmax_t size, std::int64_t limit) {
  // Checked before the file is opened or a buffer is asked for.
  if (size > static_cast<std::uintmax_t>(limit)) {
    return path + ": it holds " + std::to_string(size) + " bytes, more than an image may hold here (" +
           std::to_string(limit) + " bytes)";
  }
  std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
  if (!file) return path + ": " + std::strerror(errno);
  std::vector<std::uint8_t> image;
  try {
    image = document.NewBuffer(static_cast<std::int64_t>(size));
  } catch (const ImageAllocationError&) {
    return path + ": no memory for an image of " + std::to_string(size) + " bytes";
  }
  const std::size_t got = std::fread(image.data(), 1, image.size(), file.get());
  // A short read means the file shrank or could not be read, and a byte left over means it grew
  // since its size was taken. In both cases the buffer is dropped without being swapped in.
  if (got != image.size() || std::fgetc(file.get()) != EOF) {
    return path + (std::ferror(file.get()) ? ": the file could not be read" : ": the file changed while it was read");
  }
  document.SwapInImage(path, image);
  return {};
}

TextLoad LoadText(ImageFormat format, HexDocument& document, const std::string& path, std::int64_t limit) {
  // The text loaders let a failed allocation out as an exception. Here it becomes Unreadable,
  // which also rules out the binary attempt.
  try {
    return format == ImageFormat::IntelHex ? LoadIntelHex(document, path, limit) : LoadSRecords(document, path, limit);
  } catch (const ImageAllocationError&) {
    return {TextLoad::Result::Unreadable, "no memory for the image"};
  }
}

}  // namespace

ImageLoad LoadImageFile(HexDocument& document, const std::string& path, std::int64_t limit) {
  std::uintmax_t size = 0;
  if (std::string problem = NotAFile(path, &size); !problem.empty()) return {problem, {}, false};
  const ImageFormat format = ImageFormatOf(path);
  std::string notAsText;
  if (format != ImageFormat::Binary) {
    const TextLoad text = LoadText(format, document, path, limit);
    if (text.result == TextLoad::Result::Loaded) return {};
    if (text.result == TextLoad::Result::Unreadable) return {path + ": " + text.problem, {}, true};
    // Only NotThisFormat gets here. The reason goes back with the binary load's result, whether
    // that succeeds or fails.
    notAsText = text.problem;
  }
  if (std::string problem = LoadBinary(document, path, size, limit); !problem.empty()) return {problem, notAsText, false};
  document.LoadedAsBinary = format != ImageFormat::Binary;
  return {{}, notAsText, false};
}

FileResult CheckImageFits(const std::string& path, std::int64_t size) {
  if (ImageFormatOf(path) != ImageFormat::SRecords) return {};
  const int addressBytes = SRecordAddressBytes(path, size);
  // A .s19 name reaches 65536 bytes: an image of exactly that size passes, one of 65537 is
  // refused.
  if (size <= SRecordReach(addressBytes)) return {};
  return {path + ": S" + std::to_string(addressBytes - 1) + " records reach " + std::to_string(SRecordReach(addressBytes)) +
          " bytes, the image has " + std::to_string(size) +
          (addressBytes == 2 ? " (save it as .s28, .s37 or .mot)" : " (save it as .s37 or .mot)")};
}

FileResult WriteImageFile(const HexDocument& document, const std::string& path, const std::string& backupExtension) {
  SaveContent content;
  switch (ImageFormatOf(path)) {
    case ImageFormat::Binary:
      content = [&document](SaveSink& sink) {
        return sink.Write({document.Data(), static_cast<std::size_t>(document.DataSize())});
      };
      break;
    case ImageFormat::IntelHex:
      content = [&document](SaveSink& sink) { return WriteIntelHex(document, sink); };
      break;
    case ImageFormat::SRecords: {
      if (FileResult fits = CheckImageFits(path, document.DataSize()); !fits) return fits;
      const int addressBytes = SRecordAddressBytes(path, document.DataSize());
      const std::string header = fs::path(path).filename().string();
      // The callback runs inside SaveFile, when this block's locals are gone, so addressBytes and
      // header are copied into it; the document outlives the call and is held by reference.
      content = [&document, addressBytes, header](SaveSink& sink) {
        return WriteSRecords(document, addressBytes, header, sink);
      };
      break;
    }
  }
  return SaveFile(path, content, backupExtension);
}

}  // namespace tormix
