// Saves that never leave the user with half a file: a new file beside the old one, written
// whole and flushed, then renamed over it.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/linux/SaveTarget.h"

namespace tormix::linuxpc {

namespace {

namespace fs = std::filesystem;

constexpr int kMostLinks = 40;  // as the kernel's own limit on a path's symbolic links

std::string FolderOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// A name no other file beside `target` has: ".dump.bin.tormix-5f3a9c".
int CreateBeside(const std::string& target, mode_t mode, std::string* made) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  const fs::path path(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".tormix-%06llx", static_cast<unsigned long long>(random() & 0xFFFFFF));
    *made = (path.parent_path() / ("." + path.filename().string() + suffix)).string();
    const int descriptor = open(made->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int descriptor, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

FileResult Failed(const std::string& path, int error) { return {path + ": " + std::strerror(error)}; }

bool ResolveSaveTarget(const std::string& path, SaveTarget* target, FileResult* problem) {
  if (path.empty()) {
    *problem = {"no file name given"};
    return false;
  }
  std::string current = path;
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat status {};
    if (lstat(current.c_str(), &status) != 0) {
      if (errno != ENOENT) {
        *problem = Failed(current, errno);
        return false;
      }
      struct stat folder {};
      const std::string parent = FolderOf(current);
      if (stat(parent.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        *problem = {current + ": the folder " + parent + " does not exist"};
        return false;
      }
      *target = {current, false, {}};
      return true;
    }
    if (S_ISLNK(status.st_mode)) {
      std::string link(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
      const ssize_t length = readlink(current.c_str(), link.data(), link.size());
      if (length < 0) {
        *problem = Failed(current, errno);
        return false;
      }
      link.resize(static_cast<std::size_t>(length));
      const fs::path next(link);
      current = next.is_absolute() ? link : (fs::path(FolderOf(current)) / next).string();
      continue;
    }
    if (!S_ISREG(status.st_mode)) {
      *problem = {current + ": not a regular file (a folder, a device or the like is never replaced)"};
      return false;
    }
    if (status.st_nlink > 1) {
      *problem = {current + ": the file has other hard links, which replacing it would split off"};
      return false;
    }
    *target = {current, true, status};
    return true;
  }
  *problem = Failed(path, ELOOP);
  return false;
}

namespace {

// The new file's descriptor as a SaveSink; the first failed write keeps its errno.
class DescriptorSink : public SaveSink {
 public:
  explicit DescriptorSink(int descriptor) : descriptor_(descriptor) {}
  bool Write(std::span<const std::uint8_t> bytes) override {
    if (error_ != 0) return false;
    if (!WriteAll(descriptor_, bytes)) error_ = errno;
    return error_ == 0;
  }
  int Error() const { return error_; }

 private:
  int descriptor_;
  int error_ = 0;
};

std::string BackupName(const std::string& path, const std::string& extension) {
  fs::path backup(path);
  backup.replace_extension("." + extension);  // the file name's last suffix only
  return backup.string();
}

}  // namespace

FileResult ReplaceFile(const SaveTarget& target, const SaveContent& content, const std::string& backupExtension,
                       int* lockedDescriptor) {
  std::string partial;
  const mode_t mode = target.exists ? (target.status.st_mode & 07777) : 0666;  // a new file: the umask applies
  const int descriptor = CreateBeside(target.path, mode, &partial);
  if (descriptor < 0) return Failed(target.path, errno);
  auto fail = [&](int error) {
    close(descriptor);
    unlink(partial.c_str());
    return Failed(target.path, error);
  };
  if (target.exists) {
    // The umask must not narrow the bits the file had; only root may give a file away, so
    // a changed owner is not worth failing the save for.
    if (fchmod(descriptor, mode) != 0) return fail(errno);
    [[maybe_unused]] const int owned = fchown(descriptor, target.status.st_uid, target.status.st_gid);
  }
  DescriptorSink sink(descriptor);
  if (!content(sink)) return fail(sink.Error() != 0 ? sink.Error() : EIO);
  if (fsync(descriptor) != 0) return fail(errno);
  if (lockedDescriptor && flock(descriptor, LOCK_EX | LOCK_NB) != 0) return fail(errno);
  // The old file moves to the backup name only once the new one is whole, so that one of
  // the two names always holds a complete file.
  const std::string backup = backupExtension.empty() ? std::string() : BackupName(target.path, backupExtension);
  const bool backedUp = target.exists && !backup.empty() && backup != target.path;
  if (backedUp && rename(target.path.c_str(), backup.c_str()) != 0) return fail(errno);
  if (rename(partial.c_str(), target.path.c_str()) != 0) {
    const int error = errno;
    if (backedUp) rename(backup.c_str(), target.path.c_str());
    return fail(error);
  }
  // The new name is on the disk only once its folder is.
  const int folder = open(FolderOf(target.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  if (lockedDescriptor) {
    *lockedDescriptor = descriptor;
  } else {
    close(descriptor);
  }
  return {};
}

FileResult ReplaceFile(const SaveTarget& target, std::span<const std::uint8_t> bytes, int* lockedDescriptor) {
  return ReplaceFile(target, [bytes](SaveSink& sink) { return sink.Write(bytes); }, {}, lockedDescriptor);
}

}  // namespace tormix::linuxpc

namespace tormix {

FileResult CheckSaveTarget(const std::string& path) {
  linuxpc::SaveTarget target;
  FileResult problem;
  if (!linuxpc::ResolveSaveTarget(path, &target, &problem)) return problem;
  if (access(linuxpc::FolderOf(target.path).c_str(), W_OK | X_OK) != 0) {
    return {target.path + ": no new file can be made in its folder (" + std::strerror(errno) + ")"};
  }
  return {};
}

FileResult SaveFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  linuxpc::SaveTarget target;
  FileResult problem;
  if (!linuxpc::ResolveSaveTarget(path, &target, &problem)) return problem;
  return linuxpc::ReplaceFile(target, bytes, nullptr);
}

FileResult SaveFile(const std::string& path, const SaveContent& content, const std::string& backupExtension) {
  linuxpc::SaveTarget target;
  FileResult problem;
  if (!linuxpc::ResolveSaveTarget(path, &target, &problem)) return problem;
  return linuxpc::ReplaceFile(target, content, backupExtension, nullptr);
}

}  // namespace tormix
