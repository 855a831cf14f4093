#include "highscores/locked_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "highscores/file_error.h"

namespace dalvo {

namespace {

constexpr int kMaxLinks = 40;

// Everything up to and including the last slash: where a relative link or a new copy goes.
std::string DirectoryPrefix(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string DirectoryOf(const std::string& path) {
  const std::string prefix = DirectoryPrefix(path);
  if (prefix.empty()) return ".";
  return prefix.size() == 1 ? prefix : prefix.substr(0, prefix.size() - 1);
}

// The file a chain of symbolic links in the last part of the name leads to; that file is the
// one to replace, even when it does not exist yet.
std::string FollowLinks(Game& game, const std::string& path) {
  std::string current = path;
  for (int hops = 0;; ++hops) {
    struct stat info {};
    if (lstat(current.c_str(), &info) != 0) {
      if (errno == ENOENT) return current;
      HighScoreFileError(game, "cannot look it up", errno);
    }
    if (!S_ISLNK(info.st_mode)) return current;
    if (hops == kMaxLinks) HighScoreFileError(game, "cannot follow its links", ELOOP);
    char link[PATH_MAX];
    const ssize_t length = readlink(current.c_str(), link, sizeof link);
    if (length < 0) HighScoreFileError(game, "cannot follow its link", errno);
    if (static_cast<std::size_t>(length) == sizeof link) {
      HighScoreFileError(game, "cannot follow its link", ENAMETOOLONG);
    }
    const std::string target(link, static_cast<std::size_t>(length));
    current = target.front() == '/' ? target : DirectoryPrefix(current) + target;
  }
}

// What a newly created file gets: read and write for all, less the umask.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Writes all of `bytes`, resuming after short writes; false with errno set on failure.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

LockedHighScoreFile::LockedHighScoreFile(Game& game)
    : game_(game),
      target_(FollowLinks(game, game.high_score_path)),
      directory_(DirectoryOf(target_)) {
  const int fd = open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) HighScoreFileError(game_, "cannot open its directory", errno);
  // Blocks in the kernel until another copy's save is done.
  while (flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    close(fd);
    HighScoreFileError(game_, "cannot lock its directory", error);
  }
  directory_fd_ = fd;
}

LockedHighScoreFile::~LockedHighScoreFile() {
  if (directory_fd_ >= 0) close(directory_fd_);
}

void LockedHighScoreFile::Release() {
  const int fd = directory_fd_;
  directory_fd_ = -1;
  if (close(fd) != 0) Fail("cannot close its directory", errno);
}

void LockedHighScoreFile::Fail(std::string_view what, int error) {
  HighScoreFileError(game_, what, error);
}

// Opening for writing without emptying is the one test that tells the truth for every
// user, root and read-only file systems included.
void LockedHighScoreFile::CheckWritable() {
  const int fd = open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) Fail("cannot open for writing", errno);
  if (close(fd) != 0) Fail("cannot close", errno);
}

void LockedHighScoreFile::WriteInPlace(std::string_view bytes) {
  const int fd = open(target_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) Fail("cannot open for writing", errno);
  if (!WriteAll(fd, bytes)) {
    const int error = errno;
    close(fd);
    Fail("cannot write", error);
  }
  if (close(fd) != 0) Fail("cannot close", errno);
}

void LockedHighScoreFile::Replace(std::string_view bytes) {
  struct stat old {};
  const bool existed = stat(target_.c_str(), &old) == 0;
  if (!existed && errno != ENOENT) Fail("cannot look it up", errno);
  if (existed && !S_ISREG(old.st_mode)) {
    WriteInPlace(bytes);
    return;
  }
  if (existed) CheckWritable();  // a read-only table is never replaced

  const std::string prefix = DirectoryPrefix(target_);
  std::string temporary = prefix + "." + target_.substr(prefix.size()) + ".XXXXXX";
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) Fail("cannot create its new copy", errno);
  // Nothing of a failed save may stay behind: the old file is untouched, the copy removed.
  auto abandon = [&](std::string_view what, int error) {
    if (fd >= 0) close(fd);
    unlink(temporary.c_str());
    Fail(what, error);
  };
  if (existed) {
    // Only root may hand the copy to another owner; anyone else keeps it as their own, which
    // is no reason to lose the save.
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
    }
  }
  if (fchmod(fd, existed ? (old.st_mode & 07777) : NewFileMode()) != 0) {
    abandon("cannot set the permissions of its new copy", errno);
  }
  if (!WriteAll(fd, bytes)) abandon("cannot write", errno);
  if (fsync(fd) != 0) abandon("cannot write", errno);
  const int closing = fd;
  fd = -1;
  if (close(closing) != 0) abandon("cannot close", errno);
  if (rename(temporary.c_str(), target_.c_str()) != 0) abandon("cannot replace", errno);
  if (fsync(directory_fd_) != 0) Fail("cannot write its directory", errno);
}

}  // namespace dalvo
