#include "editor/DocumentFiles.h"

#include <filesystem>

#include "editor/ImageFiles.h"

namespace tormix {

namespace {

bool Agrees(Dialogs& dialogs, const std::string& question) {
  return dialogs.ShowMessage({question, "Warning", DialogIcon::Warning, {DialogButton::Yes, DialogButton::No},
                              DialogButton::No}) == DialogButton::Yes;
}

}  // namespace

bool OpenImageFile(HexDocument& document, Dialogs& dialogs, const std::string& path) {
  const ImageLoad load = LoadImageFile(document, path);
  if (load) return true;
  if (load.badText) {
    dialogs.ShowGeneralError(load.problem);
  } else {
    ShowWarning(dialogs, "I/O Error ");
  }
  return false;
}

bool SaveImageFile(HexDocument& document, Dialogs& dialogs, const std::string& target, const BackupSettings& settings) {
  const bool inPlace = target.empty();
  const std::string path = inPlace ? document.FileName : target;
  const ImageFormat format = ImageFormatOf(path);
  std::error_code error;
  if (!inPlace && std::filesystem::exists(path, error) && !Agrees(dialogs, "File Exists. Overwrite?")) return false;
  if (inPlace && document.LoadedAsBinary && format != ImageFormat::Binary &&
      !Agrees(dialogs, path + " did not read as " + ImageFormatName(format) + ", so the document holds its characters. " +
                           "Write them as " + ImageFormatName(format) + " over the original?")) {
    return false;
  }
  const bool backup = inPlace && settings.BackupFile && !settings.BackupFileExt.empty();
  if (!WriteImageFile(document, path, backup ? settings.BackupFileExt : std::string())) {
    ShowWarning(dialogs, "I/O Error");
    return false;
  }
  document.FileName = path;
  document.LoadedAsBinary = false;
  document.SetModified(false);
  if (format == ImageFormat::Binary) {
    document.History().Reset();
  } else {
    document.History().MarkSaved();
  }
  return true;
}

}  // namespace tormix
