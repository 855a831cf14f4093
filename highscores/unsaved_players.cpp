#include "highscores/unsaved_players.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "highscores/file_copies.h"
#include "highscores/table_text.h"

namespace dalvo {

namespace {

constexpr int kUnsavedFileOpenFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

std::string UnsavedPath(const Game& game) {
  return game.high_score_path + ".unsaved-" + std::to_string(geteuid());
}

// The file, opened for reading and writing: only a plain file of this user's with no other
// name, so that nobody can lead the players' scores elsewhere or read them in its place.
int OpenOwn(const std::string& path, bool create) {
  int fd = create ? open(path.c_str(), kUnsavedFileOpenFlags | O_CREAT | O_EXCL, 0666) : -1;
  if (fd < 0 && (!create || errno == EEXIST)) fd = open(path.c_str(), kUnsavedFileOpenFlags);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
      info.st_nlink != 1) {
    close(fd);
    return -1;
  }
  return fd;
}

// The table in the file (blank where it holds none); false where it cannot be read.
bool ReadUnsaved(Game& game, int fd, GameState& table) {
  ResetGameState(table);
  return ReadTable(game.console, fd, table).outcome == TableRead::Outcome::kRead;
}

}  // namespace

std::string UnsavedPlayersName(const Game& game) {
  return BaseName(UnsavedPath(game));
}

std::string KeepPlayersAside(Game& game, const std::vector<TableEntry>& players) {
  const std::string path = UnsavedPath(game);
  const int fd = OpenOwn(path, true);
  if (fd < 0) return {};
  GameState table;
  // What cannot be read is no table of the game's: it is kept, and this game's go to it.
  bool kept = ReadUnsaved(game, fd, table);
  if (kept) {
    EnterIntoTable(table, players);
    const std::string text = TableText(table);
    kept = WithinFileSizeLimit(text.size()) && lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, text) &&
           ftruncate(fd, static_cast<off_t>(text.size())) == 0 && fsync(fd) == 0;
  }
  close(fd);
  if (!kept) return {};
  SyncDirectoryOf(path);
  return BaseName(path);
}

std::vector<TableEntry> UnsavedPlayers(Game& game) {
  const int fd = OpenOwn(UnsavedPath(game), false);
  if (fd < 0) return {};
  GameState table;
  std::vector<TableEntry> players;
  if (ReadUnsaved(game, fd, table)) {
    for (const TableEntry& entry : TableEntries(table)) {
      if (entry.score > 0) players.push_back(entry);
    }
  }
  close(fd);
  return players;
}

void ForgetUnsavedPlayers(Game& game) {
  const std::string path = UnsavedPath(game);
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid()) {
    unlink(path.c_str());
  }
}

}  // namespace dalvo
