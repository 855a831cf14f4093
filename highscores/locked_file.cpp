#include "highscores/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "highscores/copy_keeps_everything.h"
#include "highscores/file_error.h"
#include "highscores/file_place.h"
#include "highscores/new_copy.h"
#include "highscores/stale_copies.h"

namespace dalvo {

namespace {

constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

LockedHighScoreFile::LockedHighScoreFile(Game& game, Use use) : game_(game) {
  target_ = FollowLinks(game.high_score_path);
  if (target_.empty()) HighScoreFileError(game, game.high_score_path, FileStep::kReach, errno);
  Open(use);
}

LockedHighScoreFile::~LockedHighScoreFile() {
  if (fd_ >= 0) close(fd_);
}

void LockedHighScoreFile::Open(Use use) {
  for (;;) {
    struct stat named {};
    if (stat(target_.c_str(), &named) != 0) {
      if (errno == ENOENT) return;
      Fail(FileStep::kReach, errno);
    }
    // Only a regular file is opened: a FIFO would block, a device never end.
    if (!S_ISREG(named.st_mode)) NotAFileError(game_, target_, named);
    readable_ = true;
    fd_ = open(target_.c_str(), (use == Use::kWrite ? O_RDWR : O_RDONLY) | kOpenFlags);
    if (fd_ < 0 && use == Use::kWrite && errno == EACCES) {
      readable_ = false;  // may be written, not read: saved without a look at it
      fd_ = open(target_.c_str(), O_WRONLY | kOpenFlags);
    }
    if (fd_ < 0) {
      if (errno == ENOENT) continue;  // removed just now
      Fail(use == Use::kWrite ? FileStep::kOpenForWriting : FileStep::kRead, errno);
    }
    // Blocks in the kernel while another copy saves. A file system without these locks
    // leaves the file unlocked, as the game has always used it.
    while (flock(fd_, use == Use::kRead ? LOCK_SH : LOCK_EX) != 0 && errno == EINTR) {
      game_.console.ExitIfInterrupted();
    }
    struct stat now {};
    if (fstat(fd_, &info_) != 0) Fail(FileStep::kRead, errno);
    if (!S_ISREG(info_.st_mode)) NotAFileError(game_, target_, info_);
    if (stat(target_.c_str(), &now) == 0 && SameFile(now, info_)) return;
    // Another copy replaced or removed the file while this one waited: the name again.
    close(fd_);
    fd_ = -1;
  }
}

TableRead LockedHighScoreFile::Read(GameState& into) {
  if (lseek(fd_, 0, SEEK_SET) != 0) {
    TableRead failed;
    failed.outcome = TableRead::Outcome::kSystemError;
    failed.error = errno;
    return failed;
  }
  return ReadTable(game_.console, fd_, into);
}

void LockedHighScoreFile::Write(std::string_view bytes) {
  if (!WithinFileSizeLimit(bytes.size())) Fail(FileStep::kWrite, EFBIG);
  // Also a save killed after its new copy got the file's name by a second link: that link
  // would otherwise keep every later save in place.
  RemoveStaleCopies(DirectoryPrefix(target_), BaseName(target_));
  if (!ReplaceByCopy(bytes)) RewriteInPlace(bytes);
}

// A copy renamed over the file keeps the old one whole at every moment, but it is a new
// file: it breaks a second hard link, and it can take the old owner, group, permissions,
// ACL, extended attributes and inode flags only where the system allows this user to give
// them all.
bool LockedHighScoreFile::ReplaceByCopy(std::string_view bytes) {
  if (info_.st_nlink != 1) return false;
  if (geteuid() != 0 && info_.st_uid != geteuid()) return false;
  NewCopy copy;
  if (!copy.Make(target_)) return false;
  struct stat made {};
  if (fstat(copy.fd(), &made) != 0) return false;
  if (made.st_uid != info_.st_uid || made.st_gid != info_.st_gid) {
    // Refused unless this user may give that group (or is root); the check below tells.
    [[maybe_unused]] const int ignored = fchown(copy.fd(), info_.st_uid, info_.st_gid);
  }
  // The mode after the owner and the last write, which would clear the set-user bits.
  if (!WriteAll(copy.fd(), bytes) || !CopyKeepsEverything(fd_, info_, copy.fd())) return false;
  if (!copy.Finish({})) return false;
  if (rename(copy.path().c_str(), target_.c_str()) != 0) return false;
  copy.Keep();
  SyncDirectoryOf(target_);
  return true;
}

// The file itself is written from its start. The space the write needs is asked for first
// (its length is within the file size limit already). The table is far shorter than a page,
// so the one write that follows is whole or not done at all, and until the truncation the
// file holds the new table followed by the rest of the old one, which a load does not read.
void LockedHighScoreFile::RewriteInPlace(std::string_view bytes) {
  const auto length = static_cast<off_t>(bytes.size());
  if (fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, length) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS) {
    Fail(FileStep::kWrite, errno);
  }
  if (lseek(fd_, 0, SEEK_SET) != 0 || !WriteAll(fd_, bytes) || ftruncate(fd_, length) != 0 ||
      fsync(fd_) != 0) {
    Fail(FileStep::kWrite, errno);
  }
  // The write cleared the set-user-ID bit (and set-group-ID with group execute); its owner
  // may set them again.
  struct stat now {};
  if (fstat(fd_, &now) == 0 && (now.st_mode & 07777) != (info_.st_mode & 07777) &&
      now.st_uid == geteuid()) {
    fchmod(fd_, info_.st_mode & 07777);
  }
}

void LockedHighScoreFile::Release() {
  // The table is on the disk already (fsync), so closing can lose nothing.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void LockedHighScoreFile::Fail(FileStep step, int error) {
  HighScoreFileError(game_, target_, step, error);
}

bool CreateHighScoreFile(Game& game, const std::string& target, std::string_view bytes) {
  if (!WithinFileSizeLimit(bytes.size()))
    HighScoreFileError(game, target, FileStep::kCreate, EFBIG);
  NewCopy copy;
  if (!copy.Make(target)) HighScoreFileError(game, target, FileStep::kCreate, errno);
  if (fchmod(copy.fd(), NewFileMode()) != 0) {
    copy.Discard();
    HighScoreFileError(game, target, FileStep::kCreate, errno);
  }
  if (!copy.Finish(bytes)) HighScoreFileError(game, target, FileStep::kCreate, errno);
  // A second name for the full copy: it appears whole, and never over a file made meanwhile.
  if (link(copy.path().c_str(), target.c_str()) != 0) {
    if (errno == EEXIST) return false;
    // A file system without hard links: the rename gives the name as wholly.
    if (rename(copy.path().c_str(), target.c_str()) != 0) {
      copy.Discard();
      HighScoreFileError(game, target, FileStep::kCreate, errno);
    }
    copy.Keep();
  }
  copy.Discard();  // the copy's own name, where the link gave the file a second one
  SyncDirectoryOf(target);
  return true;
}

}  // namespace dalvo
