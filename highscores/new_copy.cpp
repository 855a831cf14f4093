/*
 * Creates a temporary file beside the target, fills it and closes it. A NewCopy goes through Make,
 * then Finish, then Keep once it has taken the target's name; without Keep, the destructor's
 * Discard unlinks it. The free functions cover the size limit, permissions and directory flush.
 */
#include "highscores/new_copy.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "highscores/file_place.h"
#include "highscores/stale_copies.h"

namespace dalvo {

bool NewCopy::Make(const std::string& target) {
  std::string path = DirectoryPrefix(target) + NewCopyName(BaseName(target));
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return false;
  path_ = std::move(path);
  fd_ = fd;
  return true;
}

bool NewCopy::Finish(std::string_view bytes) {
  if (!WriteAll(fd_, bytes) || fsync(fd_) != 0) {
    Discard();
    return false;
  }
  // fd_ is cleared before the close, so that Discard cannot close the same number twice after a
  // failure.
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) {
    Discard();
    return false;
  }
  return true;
}

void NewCopy::Discard() {
  const int saved = errno;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!path_.empty()) unlink(path_.c_str());
  path_.clear();
  errno = saved;
}

bool WithinFileSizeLimit(std::size_t size) {
  rlimit limit{};
  return getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
         static_cast<rlim_t>(size) <= limit.rlim_cur;
}

unsigned NewFileMode() {
  // The mask can only be read by setting it, so it is put back at once; 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

void SyncDirectoryOf(const std::string& target) {
  const std::string prefix = DirectoryPrefix(target);
  const int fd = open(prefix.empty() ? "." : prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace dalvo
