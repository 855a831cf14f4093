/*
 * Keeps scores that could not be entered in the shared table in a file tied to that table, and
 * hands them out again through players(). The constructor locks and reads only where such a file
 * exists; Keep takes the lock itself if need be, rereads, then replaces the file whole; Forget
 * removes it. Once taken, the lock is held until the destructor, and table_, players_ and present_
 * follow what was read under it. A file that Read refuses goes to MoveAside.
 */
#include "highscores/unsaved_players.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>

#include "highscores/file_copies.h"
#include "highscores/table_text.h"
#include "highscores/top_twenty.h"

namespace dalvo {

namespace {

// O_NOFOLLOW refuses a symbolic link in the file's place, and O_NONBLOCK keeps the open from
// hanging on a pipe; Read then checks the opened file's type and owner.
constexpr int kUnsavedFileOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr std::chrono::milliseconds kUnsavedLockNoticeAfter{500};

// FNV-1a, 64 bits: the same name for the same table in every build.
std::string HashOf(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : text) {
    // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
    // give the same table another name.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016" PRIx64, hash);
  return hex;
}

// The table's name on one line: a line feed or a backslash in it written out.
std::string HeaderOf(const std::string& identity) {
  std::string header = "triple-dalvo players kept aside for ";
  // Doubling the backslash keeps the line unambiguous: a real line feed and a backslash followed
  // by n come out differently.
  for (const char c : identity) {
    if (c == '\n') {
      header += "\\n";
    } else if (c == '\\') {
      header += "\\\\";
    } else {
      header += c;
    }
  }
  return header + "\n";
}

bool ReadExactly(int fd, std::string& bytes, std::size_t size) {
  bytes.assign(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    // A read may return less than was asked, so it goes on from what it has; end of file or an
    // error leaves a shorter string and gives false.
    const ssize_t now = read(fd, bytes.data() + got, size - got);
    if (now < 0 && errno == EINTR) continue;
    if (now <= 0) break;
    got += static_cast<std::size_t>(now);
  }
  bytes.resize(got);
  return got == size;
}

}  // namespace

UnsavedPlayersFile::UnsavedPlayersFile(Game& game, const std::string& table_identity)
    : game_(game),
      directory_(OpenStateDirectory(false)),
      name_("unsaved-" + HashOf(table_identity)),
      header_(HeaderOf(table_identity)) {
  ResetGameState(table_);
  // Where there is none, nothing needs the lock: a file another copy makes meanwhile is
  // never removed by this one.
  struct stat info {};
  if (directory_.fd >= 0 &&
      fstatat(directory_.fd, name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && Lock()) {
    Read();
  }
}

bool UnsavedPlayersFile::Lock() {
  if (lock_ >= 0) return true;
  const std::string lock_name = name_ + ".lock";
  lock_ = openat(directory_.fd, lock_name.c_str(),
                 O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (lock_ < 0) return false;
  BottomRowNotice notice(game_.console);
  game_.console.LockFile(
      lock_, LOCK_EX, kUnsavedLockNoticeAfter,
      [&] {
        notice.Show(
            "Another copy of the game is saving your scores: waiting (Ctrl-C ends the game).");
      },
      std::nullopt);
  return true;
}

UnsavedPlayersFile::~UnsavedPlayersFile() {
  if (lock_ >= 0) close(lock_);
  if (directory_.fd >= 0) close(directory_.fd);
}

void UnsavedPlayersFile::Read() {
  players_.clear();
  present_ = false;
  ResetGameState(table_);
  const int fd = openat(directory_.fd, name_.c_str(), kUnsavedFileOpenFlags);
  if (fd < 0) return;  // none kept
  struct stat info {};
  std::string header;
  const bool ours = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid();
  // The order matters: exactly the header's length is read, which leaves the file position at the
  // table's first line for ReadTable. Comparing the whole header tells apart two tables whose
  // names hash alike.
  const bool read = ours && ReadExactly(fd, header, header_.size()) && header == header_ &&
                    ReadTable(game_.console, fd, table_).outcome == TableRead::Outcome::kRead;
  close(fd);
  if (!read) {
    ResetGameState(table_);
    MoveAside();
    return;
  }
  present_ = true;
  for (const TableEntry& entry : TableEntries(table_)) {
    if (entry.score > 0) players_.push_back(entry);
  }
}

// What cannot be read is kept for the player to look at, as a damaged table is.
void UnsavedPlayersFile::MoveAside() {
  for (int attempt = 1; attempt <= kDamagedNameTries; ++attempt) {
    const std::string aside = DamagedName(name_, attempt);
    // RENAME_NOREPLACE fails with EEXIST rather than overwrite an earlier damaged file, so the
    // next attempt tries another name; any other error ends the tries.
    if (renameat2(directory_.fd, name_.c_str(), directory_.fd, aside.c_str(), RENAME_NOREPLACE) ==
        0) {
      SyncDirectory(directory_.fd);
      AddHighScoreNotice(game_, "Kept-aside scores were damaged: now in " + aside + ".");
      return;
    }
    if (errno != EEXIST) break;
  }
  AddHighScoreNotice(game_, "Kept-aside scores were damaged and stay in " + name_ + ".");
  damaged_stays_ = true;
}

bool UnsavedPlayersFile::Keep(const std::vector<TableEntry>& players) {
  if (directory_.fd < 0) directory_ = OpenStateDirectory(true);
  if (directory_.fd < 0) return false;
  if (lock_ < 0) {
    if (!Lock()) return false;
    Read();  // what another copy may have kept meanwhile
  }
  if (damaged_stays_) return false;  // never written over
  RemoveStaleCopies(directory_.fd, name_);
  // The players are entered into a copy, so table_ still matches the file on disk if any step of
  // the replacement fails.
  GameState table = table_;
  EnterIntoTable(table, players);
  const std::string text = header_ + TableText(table);
  NewCopy copy;
  if (!WithinFileSizeLimit(text.size()) || !copy.Make(directory_.fd, name_) || !copy.Finish(text) ||
      !copy.Replace(name_)) {
    return false;
  }
  table_ = table;
  present_ = true;
  return true;
}

void UnsavedPlayersFile::Forget() {
  // Without the lock and a file that was read, there is nothing this object may remove.
  if (lock_ < 0 || !present_) return;
  unlinkat(directory_.fd, name_.c_str(), 0);
  SyncDirectory(directory_.fd);
  present_ = false;
  players_.clear();
  ResetGameState(table_);
}

}  // namespace dalvo
