#include "highscores/locked_file.h"

#include <fcntl.h>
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
// After this the player is told why nothing happens; a save gives up after its patience.
constexpr std::chrono::milliseconds kLockNoticeAfter{500};
constexpr std::chrono::milliseconds kSaveLockPatience{3000};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SameDirectory(int a, int b) {
  struct stat of_a {};
  struct stat of_b {};
  return fstat(a, &of_a) == 0 && fstat(b, &of_b) == 0 && SameFile(of_a, of_b);
}

std::string InUseNotice(const Game& game) {
  return BaseName(game.high_score_path) +
         " is in use by another program: waiting (Ctrl-C ends the game).";
}

}  // namespace

LockedHighScoreFile::LockedHighScoreFile(Game& game, Use use, GameState& table)
    : game_(game), path_(game.high_score_path) {
  bool settled = false;
  while (!settled) settled = OpenOnce(use, table);
}

LockedHighScoreFile::~LockedHighScoreFile() {
  if (fd_ >= 0) close(fd_);
}

bool LockedHighScoreFile::Failed(FileStep step, int error) {
  found_ = Found::kFailed;
  step_ = step;
  error_ = error;
  return false;
}

// One look at the name; false when the file changed under it and must be looked up again.
bool LockedHighScoreFile::OpenOnce(Use use, GameState& table) {
  path_ = TablePath(game_.high_score_path);
  switch (path_.outcome()) {
    case TablePath::Outcome::kUntrustedLink:
      found_ = Found::kUntrustedLink;
      return true;
    case TablePath::Outcome::kFailed:
      Failed(FileStep::kReach, path_.error());
      return true;
    case TablePath::Outcome::kReached:
      break;
  }
  const int directory = path_.directory();
  if (fstatat(directory, Name(), &info_, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) {
      found_ = Found::kMissing;
    } else {
      Failed(FileStep::kReach, errno);
    }
    return true;
  }
  if (S_ISLNK(info_.st_mode)) return false;  // made a link since the walk
  // Only a regular file is opened: a FIFO would block, a device never end.
  if (!S_ISREG(info_.st_mode)) {
    found_ = Found::kNotATable;
    return true;
  }
  // Opened for writing even to be read: the scores are kept in that file, and a load that
  // cannot keep them there ends the program before a game is played.
  fd_ = openat(directory, Name(), O_RDWR | kScoreFileOpenFlags);
  if (fd_ < 0) {
    const int error = errno;
    // Removed, or made a link, since the look: the name again.
    if (error == ENOENT || error == ELOOP) return false;
    if (error != EACCES) return !Failed(FileStep::kOpenForWriting, error);
    const int for_reading = openat(directory, Name(), O_RDONLY | kScoreFileOpenFlags);
    if (for_reading >= 0) {
      close(for_reading);
      return !Failed(FileStep::kOpenForWriting, error);
    }
    // A file that may not be read is never taken for a missing one.
    return !Failed(FileStep::kRead, error);
  }
  if (!LockAndCheck(use)) return false;
  if (found_ == Found::kTable) Read(table);
  return true;
}

// Waits for the lock, then makes sure that the name, walked again, still leads to the
// file: another copy may have renamed its save over it, or someone changed a link.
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
  if (fstat(fd_, &info_) != 0) return !Failed(FileStep::kRead, errno);
  // A link refused now is found as such by the next look.
  const TablePath now(game_.high_score_path);
  struct stat there {};
  if (now.outcome() == TablePath::Outcome::kReached && now.name() == path_.name() &&
      SameDirectory(now.directory(), path_.directory()) &&
      fstatat(now.directory(), Name(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
      SameFile(there, info_)) {
    found_ = Found::kTable;  // until the reading says otherwise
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
      Failed(FileStep::kRead, read_.error);
      break;
  }
}

void LockedHighScoreFile::Refuse() {
  if (found_ == Found::kUntrustedLink) UntrustedLinkError(game_, target(), link_owner());
  if (found_ == Found::kFailed) HighScoreFileError(game_, target(), step_, error_);
  if (!S_ISREG(info_.st_mode)) NotAFileError(game_, target(), info_);
  // What is left is a regular file that holds no table.
  MalformedScoreError(game_, target(), read_.entry, read_.line, read_.problem);
}

bool LockedHighScoreFile::Holds(std::string_view bytes) const {
  if (fd_ < 0 || info_.st_size != static_cast<off_t>(bytes.size())) return false;
  std::string held(bytes.size(), '\0');
  return pread(fd_, held.data(), held.size(), 0) == static_cast<ssize_t>(held.size()) &&
         held == bytes;
}

void LockedHighScoreFile::RemoveStaleCopies() {
  dalvo::RemoveStaleCopies(path_.directory(), path_.name());
}

std::string LockedHighScoreFile::KeepDamagedTable() {
  return dalvo::KeepDamagedTable(game_, fd_, path_.directory(), path_.name(), info_.st_mode);
}

bool LockedHighScoreFile::Write(std::string_view bytes) {
  if (!WithinFileSizeLimit(bytes.size())) return Failed(FileStep::kWrite, EFBIG);
  // Also a save killed after its new copy got the file's name by a second link: that link
  // would otherwise keep every later save in place.
  RemoveStaleCopies();
  return ReplaceByCopy(bytes) || RewriteInPlace(bytes);
}

// A copy renamed over the file keeps the old one whole at every moment, but it is a new
// file: it breaks a second hard link, and it can take the old owner, group, permissions,
// ACL, extended attributes and inode flags only where the system allows this user to give
// them all.
bool LockedHighScoreFile::ReplaceByCopy(std::string_view bytes) {
  if (info_.st_nlink != 1) return false;
  if (geteuid() != 0 && info_.st_uid != geteuid()) return false;
  const int directory = path_.directory();
  NewCopy copy;
  if (!copy.Make(directory, path_.name())) return false;
  struct stat made {};
  if (fstat(copy.fd(), &made) != 0) return false;
  if (made.st_uid != info_.st_uid || made.st_gid != info_.st_gid) {
    // Refused unless this user may give that group (or is root); the check below tells.
    [[maybe_unused]] const int ignored = fchown(copy.fd(), info_.st_uid, info_.st_gid);
  }
  // The mode after the owner and the last write, which would clear the set-user bits.
  if (!WriteAll(copy.fd(), bytes) || !CopyKeepsEverything(fd_, info_, copy.fd())) return false;
  return copy.Finish({}) && copy.Replace(path_.name());
}

// The file itself is written from its start. The space the write needs is asked for first
// (its length is within the file size limit already). The table is far shorter than a page,
// so the one write that follows is whole or not done at all, and until the truncation the
// file holds the new table followed by the rest of the old one, which a load does not read.
bool LockedHighScoreFile::RewriteInPlace(std::string_view bytes) {
  const auto length = static_cast<off_t>(bytes.size());
  if (fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, length) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS) {
    return Failed(FileStep::kWrite, errno);
  }
  if (lseek(fd_, 0, SEEK_SET) != 0 || !WriteAll(fd_, bytes) || ftruncate(fd_, length) != 0 ||
      fsync(fd_) != 0) {
    return Failed(FileStep::kWrite, errno);
  }
  // The write cleared the set-user-ID bit (and set-group-ID with group execute); its owner
  // may set them again.
  struct stat now {};
  if (fstat(fd_, &now) == 0 && (now.st_mode & 07777) != (info_.st_mode & 07777) &&
      now.st_uid == geteuid()) {
    fchmod(fd_, info_.st_mode & 07777);
  }
  return true;
}

void LockedHighScoreFile::Release() {
  // The table is on the disk already (fsync), so closing can lose nothing.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

LockedHighScoreFile::Created LockedHighScoreFile::Create(std::string_view bytes) {
  const auto failed = [&](int error) {
    Failed(FileStep::kCreate, error);
    return Created::kFailed;
  };
  if (!WithinFileSizeLimit(bytes.size())) return failed(EFBIG);
  const int directory = path_.directory();
  NewCopy copy;
  if (!copy.Make(directory, path_.name())) return failed(errno);
  if (fchmod(copy.fd(), NewFileMode()) != 0) {
    copy.Discard();
    return failed(errno);
  }
  if (!copy.Finish(bytes)) return failed(errno);
  // A second name for the full copy: it appears whole, and never over a file made meanwhile.
  if (linkat(directory, copy.name().c_str(), directory, Name(), 0) == 0) {
    copy.Discard();  // the copy's own name
    SyncDirectory(directory);
    return Created::kCreated;
  }
  if (errno == EEXIST) return Created::kMadeMeanwhile;
  // A file system without hard links: a rename that, too, never replaces a file made
  // meanwhile.
  if (renameat2(directory, copy.name().c_str(), directory, Name(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) return Created::kMadeMeanwhile;
    copy.Discard();
    return failed(errno);
  }
  copy.Keep();
  SyncDirectory(directory);
  return Created::kCreated;
}

}  // namespace dalvo
