/*
 * Makes, flushes and removes the files that stand beside the high-score file while it is saved. A
 * NewCopy goes through Make and Finish and stays marked for removal until Keep is called, so a
 * save that gives up early cleans up through the destructor. RemoveStaleCopies knows leftovers by
 * the name pattern that Make uses, so both must take it from NewCopyName. KeepDamagedTable stands
 * apart: it picks a free name and copies a file's bytes there.
 */
#include "highscores/file_copies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace dalvo {

namespace {

// mkostemp fills in the X's with letters and digits.
constexpr std::string_view kRandomPart = "XXXXXX";
constexpr int kDamagedNameTries = 99;
constexpr std::size_t kCopyBlockSize = 64 * 1024;

std::string DirectoryOf(const std::string& target) {
  const std::string prefix = DirectoryPrefix(target);
  return prefix.empty() ? "." : prefix;
}

// The name a save gives the new copy of `file_name`, before mkostemp fills in the X's.
std::string NewCopyName(const std::string& file_name) {
  return "." + file_name + "." + std::string(kRandomPart);
}

bool IsCopyOf(std::string_view name, const std::string& pattern) {
  // For "3dviscor.dat" the pattern is ".3dviscor.dat.XXXXXX", 20 characters: the first 14 must
  // match exactly, and the last 6 must be letters or digits.
  const std::size_t fixed = pattern.size() - kRandomPart.size();
  if (name.size() != pattern.size() || name.substr(0, fixed) != pattern.substr(0, fixed)) {
    return false;
  }
  for (const char c : name.substr(fixed)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool IsStaleCopyOfMine(int directory_fd, const char* name, std::time_t now) {
  struct stat info {};
  // A symbolic link is judged as itself and so fails the plain-file test. A file dated in the
  // future has a negative age and stays.
  return fstatat(directory_fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
         info.st_uid == geteuid() && now - info.st_mtime >= kStaleCopySeconds;
}

// A new file of one of the "damaged" names, or -1; `name` is the one it got.
int CreateAside(const std::string& target, std::string& name, mode_t mode) {
  const std::string base = BaseName(target) + ".damaged";
  int fd = -1;
  int attempt = 0;
  do {
    ++attempt;
    name = attempt == 1 ? base : base + "-" + std::to_string(attempt);
    const std::string path = DirectoryPrefix(target) + name;
    // O_EXCL makes the check and the creation one step, so an existing file is never overwritten.
    // Only EEXIST leads on to the next name, up to ".damaged-99"; the mask drops the execute and
    // set-ID bits.
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0666);
  } while (fd < 0 && errno == EEXIST && attempt < kDamagedNameTries);
  return fd;
}

bool CopyAll(Game& game, int from, int to) {
  if (lseek(from, 0, SEEK_SET) != 0) return false;
  std::vector<char> block(kCopyBlockSize);
  ssize_t got = 0;
  do {
    game.console.ExitIfInterrupted();
    got = read(from, block.data(), block.size());
    if (got < 0 && errno == EINTR)
      got = 1;  // nothing copied: try again
    else if (got > 0 &&
             !WriteAll(to, std::string_view(block.data(), static_cast<std::size_t>(got))))
      return false;
  } while (got > 0);
  return got == 0 && fsync(to) == 0;
}

}  // namespace

std::string DirectoryPrefix(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseName(const std::string& path) {
  return path.substr(DirectoryPrefix(path).size());
}

bool WithinFileSizeLimit(std::size_t size) {
  rlimit limit{};
  return getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
         static_cast<rlim_t>(size) <= limit.rlim_cur;
}

unsigned NewFileMode() {
  // The old mask is told only by setting a new one, so it is put back at once. A umask of 022
  // gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

void SyncDirectoryOf(const std::string& target) {
  const int fd = open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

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
  const int fd = fd_;
  // Forgotten before the close, so that Discard does not close the same number again when close
  // reports an error.
  fd_ = -1;
  if (close(fd) != 0) {
    Discard();
    return false;
  }
  return true;
}

void NewCopy::Discard() {
  // Callers report errno after a failure, and close or unlink could overwrite it.
  const int saved = errno;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!path_.empty()) unlink(path_.c_str());
  path_.clear();
  errno = saved;
}

void RemoveStaleCopies(const std::string& target) {
  const int directory_fd = open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory_fd < 0) return;
  DIR* directory = fdopendir(directory_fd);
  // From here on closedir closes the descriptor too; only when fdopendir fails must it be closed
  // here.
  if (directory == nullptr) {
    close(directory_fd);
    return;
  }
  const std::string pattern = NewCopyName(BaseName(target));
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = readdir(directory)) {
    if (IsCopyOf(entry->d_name, pattern) &&
        IsStaleCopyOfMine(dirfd(directory), entry->d_name, now)) {
      unlinkat(dirfd(directory), entry->d_name, 0);
    }
  }
  closedir(directory);
}

std::string KeepDamagedTable(Game& game, int fd, const std::string& target, mode_t mode) {
  std::string name;
  const int aside = CreateAside(target, name, mode);
  if (aside < 0) return {};
  const bool copied = CopyAll(game, fd, aside);
  // The close comes first in the test so that it happens after a failed copy too; an error it
  // reports also counts as a failed copy.
  if (close(aside) != 0 || !copied) {
    unlink((DirectoryPrefix(target) + name).c_str());
    return {};
  }
  return name;
}

}  // namespace dalvo
