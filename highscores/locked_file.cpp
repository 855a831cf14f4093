#include "highscores/locked_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "highscores/copy_keeps_everything.h"
#include "highscores/file_copies.h"
#include "highscores/top_twenty.h"

namespace dalvo {

namespace {

constexpr int kScoreFileOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr int kMaxLinks = 40;
// After this the player is told why nothing happens; a save gives up after its patience.
constexpr std::chrono::milliseconds kLockNoticeAfter{500};
constexpr std::chrono::milliseconds kSaveLockPatience{3000};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Only a link that the player or the directory's owner made, or one in a directory that
// nobody else may write, is followed: any other could have been planted to lead the save
// into a file of the player's own. (The kernel's fs.protected_symlinks guards only sticky
// directories writable by all.)
bool MayFollow(const struct stat& link, const struct stat& directory) {
  return link.st_uid == geteuid() || link.st_uid == directory.st_uid ||
         (directory.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Lstat of `path`; false when there is nothing of that name.
bool LookAt(Game& game, const std::string& path, struct stat& info) {
  if (lstat(path.c_str(), &info) == 0) return true;
  if (errno != ENOENT) HighScoreFileError(game, path, FileStep::kReach, errno);
  return false;
}

// Where the symbolic link `link` leads, from the directory it stands in.
std::string LinkTarget(Game& game, const std::string& link) {
  char target[PATH_MAX];
  const ssize_t length = readlink(link.c_str(), target, sizeof target);
  if (length < 0) HighScoreFileError(game, link, FileStep::kReach, errno);
  if (static_cast<std::size_t>(length) == sizeof target) {
    HighScoreFileError(game, link, FileStep::kReach, ENAMETOOLONG);
  }
  const std::string text(target, static_cast<std::size_t>(length));
  return text.front() == '/' ? text : DirectoryPrefix(link) + text;
}

// Follows the links in the last part of the name, each checked, to the file they lead to
// (which need not exist). False, with `target` the link and `link_owner` its owner, where a
// link may not be followed.
bool FollowCheckedLinks(Game& game, std::string& target, uid_t& link_owner) {
  target = game.high_score_path;
  struct stat info {};
  int hops = 0;
  while (LookAt(game, target, info) && S_ISLNK(info.st_mode)) {
    const std::string prefix = DirectoryPrefix(target);
    struct stat directory {};
    if (stat(prefix.empty() ? "." : prefix.c_str(), &directory) != 0) {
      HighScoreFileError(game, target, FileStep::kReach, errno);
    }
    if (!MayFollow(info, directory)) {
      link_owner = info.st_uid;
      return false;
    }
    if (++hops > kMaxLinks) HighScoreFileError(game, target, FileStep::kReach, ELOOP);
    target = LinkTarget(game, target);
  }
  return true;
}

std::string InUseNotice(const Game& game) {
  return BaseName(game.high_score_path) +
         " is in use by another program: waiting (Ctrl-C ends the game).";
}

}  // namespace

LockedHighScoreFile::LockedHighScoreFile(Game& game, Use use, GameState& table) : game_(game) {
  bool settled = false;
  while (!settled) settled = OpenOnce(use, table);
}

LockedHighScoreFile::~LockedHighScoreFile() {
  if (fd_ >= 0) close(fd_);
}

// One look at the name; false when the file changed under it and must be looked up again.
bool LockedHighScoreFile::OpenOnce(Use use, GameState& table) {
  if (!FollowCheckedLinks(game_, target_, link_owner_)) {
    found_ = Found::kUntrustedLink;
    return true;
  }
  if (stat(target_.c_str(), &info_) != 0) {
    if (errno != ENOENT) Fail(FileStep::kReach, errno);
    found_ = Found::kMissing;
    return true;
  }
  // Only a regular file is opened: a FIFO would block, a device never end.
  if (!S_ISREG(info_.st_mode)) {
    found_ = Found::kNotATable;
    return true;
  }
  // Opened for writing even to be read: the scores are kept in that file, and a load that
  // cannot keep them there ends the program before a game is played.
  fd_ = open(target_.c_str(), O_RDWR | kScoreFileOpenFlags);
  if (fd_ < 0) {
    const int error = errno;
    // Removed, or made a link, since the look: the name again.
    if (error == ENOENT || error == ELOOP) return false;
    if (error != EACCES) Fail(FileStep::kOpenForWriting, error);
    const int for_reading = open(target_.c_str(), O_RDONLY | kScoreFileOpenFlags);
    if (for_reading >= 0) {
      close(for_reading);
      Fail(FileStep::kOpenForWriting, error);
    }
    // A file that may not be read is never taken for a missing one.
    found_ = Found::kUnreadable;
    error_ = error;
    return true;
  }
  if (!LockAndCheck(use)) return false;
  if (found_ != Found::kInUse) Read(table);
  return true;
}

// Waits for the lock, then makes sure that the name, its links checked again, still leads
// to the file: another copy may have renamed its save over it, or someone changed a link.
bool LockedHighScoreFile::LockAndCheck(Use use) {
  const std::optional<std::chrono::milliseconds> patience =
      use == Use::kWrite ? std::optional(kSaveLockPatience) : std::nullopt;
  bool locked = false;
  {
    BottomRowNotice notice(game_.console);
    locked = game_.console.LockFile(
        fd_, use == Use::kRead ? LOCK_SH : LOCK_EX, kLockNoticeAfter,
        [&] { notice.Show(InUseNotice(game_)); }, patience);
  }
  if (!locked) {
    found_ = Found::kInUse;
    return true;
  }
  if (fstat(fd_, &info_) != 0) Fail(FileStep::kRead, errno);
  // A link refused now is found as such by the next look.
  std::string leads_to;
  struct stat now {};
  if (FollowCheckedLinks(game_, leads_to, link_owner_) && leads_to == target_ &&
      lstat(target_.c_str(), &now) == 0 && SameFile(now, info_)) {
    return true;
  }
  close(fd_);
  fd_ = -1;
  return false;
}

void LockedHighScoreFile::Read(GameState& table) {
  read_ = {};
  if (lseek(fd_, 0, SEEK_SET) != 0) {
    read_.outcome = TableRead::Outcome::kSystemError;
    read_.error = errno;
  } else {
    read_ = ReadTable(game_.console, fd_, table);
  }
  switch (read_.outcome) {
    case TableRead::Outcome::kRead:
      found_ = Found::kTable;
      break;
    case TableRead::Outcome::kMalformed:
      found_ = Found::kNotATable;
      break;
    case TableRead::Outcome::kSystemError:
      found_ = Found::kUnreadable;
      error_ = read_.error;
      break;
  }
}

void LockedHighScoreFile::Refuse(const std::optional<std::string>& kept_aside) {
  if (found_ == Found::kUntrustedLink) UntrustedLinkError(game_, target_, link_owner_, kept_aside);
  if (found_ == Found::kUnreadable) Fail(FileStep::kRead, error_);
  if (!S_ISREG(info_.st_mode)) NotAFileError(game_, target_, info_);
  MalformedScoreError(game_, target_, read_.entry, read_.line, read_.problem);
}

bool LockedHighScoreFile::Holds(std::string_view bytes) const {
  if (fd_ < 0 || info_.st_size != static_cast<off_t>(bytes.size())) return false;
  std::string held(bytes.size(), '\0');
  return pread(fd_, held.data(), held.size(), 0) == static_cast<ssize_t>(held.size()) &&
         held == bytes;
}

void LockedHighScoreFile::Write(std::string_view bytes) {
  if (!WithinFileSizeLimit(bytes.size())) Fail(FileStep::kWrite, EFBIG);
  // Also a save killed after its new copy got the file's name by a second link: that link
  // would otherwise keep every later save in place.
  RemoveStaleCopies(target_);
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
  if (!WithinFileSizeLimit(bytes.size())) {
    HighScoreFileError(game, target, FileStep::kCreate, EFBIG);
  }
  NewCopy copy;
  if (!copy.Make(target)) HighScoreFileError(game, target, FileStep::kCreate, errno);
  if (fchmod(copy.fd(), NewFileMode()) != 0) {
    copy.Discard();
    HighScoreFileError(game, target, FileStep::kCreate, errno);
  }
  if (!copy.Finish(bytes)) HighScoreFileError(game, target, FileStep::kCreate, errno);
  // A second name for the full copy: it appears whole, and never over a file made meanwhile.
  if (link(copy.path().c_str(), target.c_str()) == 0) {
    copy.Discard();  // the copy's own name
    SyncDirectoryOf(target);
    return true;
  }
  if (errno == EEXIST) return false;
  // A file system without hard links: a rename that, too, never replaces a file made
  // meanwhile.
  if (renameat2(AT_FDCWD, copy.path().c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) return false;
    copy.Discard();
    HighScoreFileError(game, target, FileStep::kCreate, errno);
  }
  copy.Keep();
  SyncDirectoryOf(target);
  return true;
}

}  // namespace dalvo
