#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/LockedFile.h"
#include "platform/PlatformFault.h"
#include "platform/linux/SaveTarget.h"

namespace tormix {

namespace {

constexpr auto kRetryEvery = std::chrono::milliseconds(20);

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

LockedFile::LockedFile(const std::string& path, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    linuxpc::SaveTarget target;
    FileResult problem;
    if (!linuxpc::ResolveSaveTarget(path, &target, &problem)) throw PlatformFault(problem.problem);
    target_ = target.path;
    madeHere_ = !target.exists;
    descriptor_ = open(target_.c_str(), O_RDWR | O_CLOEXEC | (madeHere_ ? O_CREAT | O_EXCL : 0), 0666);
    if (descriptor_ < 0) {
      // Another run made or removed the file in between: look again.
      if ((errno == EEXIST || errno == ENOENT) && std::chrono::steady_clock::now() < deadline) continue;
      throw PlatformFault(linuxpc::Failed(target_, errno).problem);
    }
    const bool locked = flock(descriptor_, LOCK_EX | LOCK_NB) == 0;
    const int lockError = errno;
    // A holder may have replaced or removed the file while this run waited for it: the lock
    // counts only on the file that still has the name.
    struct stat held {};
    struct stat named {};
    const bool current = fstat(descriptor_, &held) == 0 && stat(target_.c_str(), &named) == 0 && SameFile(held, named);
    if (locked && current) return;
    close(descriptor_);
    descriptor_ = -1;
    if (!locked && lockError != EWOULDBLOCK) throw PlatformFault(linuxpc::Failed(target_, lockError).problem);
    if (!locked && std::chrono::steady_clock::now() >= deadline) {
      throw PlatformFault(target_ + ": in use by another run (it stays locked until that run ends)");
    }
    if (!locked) std::this_thread::sleep_for(kRetryEvery);
  }
}

LockedFile::~LockedFile() {
  if (descriptor_ < 0) return;
  struct stat held {};
  struct stat named {};
  if (madeHere_ && !saved_ && fstat(descriptor_, &held) == 0 && held.st_size == 0 &&
      stat(target_.c_str(), &named) == 0 && SameFile(held, named)) {
    unlink(target_.c_str());
  }
  close(descriptor_);
}

std::vector<std::uint8_t> LockedFile::Read(std::size_t limit) const {
  std::vector<std::uint8_t> bytes(limit);
  std::size_t done = 0;
  while (done < limit) {
    const ssize_t got = pread(descriptor_, bytes.data() + done, limit - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw PlatformFault(linuxpc::Failed(target_, errno).problem);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

FileResult LockedFile::Save(std::span<const std::uint8_t> bytes) {
  linuxpc::SaveTarget target{target_, true, {}};
  if (fstat(descriptor_, &target.status) != 0) return linuxpc::Failed(target_, errno);
  int replaced = -1;
  FileResult result = linuxpc::ReplaceFile(target, bytes, &replaced);
  if (!result) return result;
  close(descriptor_);  // the old file's lock goes; the new one holds it already
  descriptor_ = replaced;
  saved_ = true;
  return result;
}

}  // namespace tormix
