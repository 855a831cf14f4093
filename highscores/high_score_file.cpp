#include "highscores/high_score_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "highscores/damaged_table.h"
#include "highscores/file_place.h"
#include "highscores/locked_file.h"
#include "highscores/merge.h"
#include "highscores/table_text.h"

namespace dalvo {

namespace {

using Use = LockedHighScoreFile::Use;

// Where FileExists failed on a name that is there: the file cannot be opened for writing,
// which ends the program, or it can but not be read, and then it gets the table as a new
// file would.
void CreateOverUnreadable(Game& game, const std::string& text) {
  LockedHighScoreFile file(game, Use::kWrite);
  if (!file.exists()) return;
  file.Write(text);
  file.Release();
}

// Entries 1-20 of game.state from the file; false when there is no file to read.
bool ReadExisting(Game& game) {
  LockedHighScoreFile file(game, Use::kRead);
  if (!file.exists()) return false;
  const TableRead read = file.Read(game.state);
  switch (read.outcome) {
    case TableRead::Outcome::kRead:
      break;
    case TableRead::Outcome::kMalformed:
      MalformedScoreError(game, file.target(), read.entry, read.line, read.problem);
    case TableRead::Outcome::kSystemError:
      HighScoreFileError(game, file.target(), FileStep::kRead, read.error);
  }
  file.Release();
  return true;
}

}  // namespace

bool FileExists(const std::string& name) {
  if (name.empty()) return false;
  const int fd = open(name.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  return close(fd) == 0;
}

void LoadHighScores(Game& game) {
  const std::string text = TableText(game.state);  // what a new file gets: the cleared table
  for (;;) {
    // Only a regular file is even opened: a FIFO would block, a device never end.
    const std::string target = FollowLinks(game.high_score_path);
    if (target.empty()) HighScoreFileError(game, game.high_score_path, FileStep::kReach, errno);
    struct stat info {};
    const bool there = stat(target.c_str(), &info) == 0;
    if (!there && errno != ENOENT) HighScoreFileError(game, target, FileStep::kReach, errno);
    if (there && !S_ISREG(info.st_mode)) NotAFileError(game, target, info);
    if (FileExists(game.high_score_path)) {
      if (ReadExisting(game)) break;
      continue;  // removed meanwhile
    }
    if (there) {
      CreateOverUnreadable(game, text);
      game.high_scores_on_file = text;
      return;
    }
    if (CreateHighScoreFile(game, target, text)) {
      game.high_scores_on_file = text;
      return;
    }
    // Another copy of the game made it meanwhile: read that one.
  }
  game.high_scores_on_file = TableText(game.state);
}

void SaveHighScores(Game& game) {
  GameState& state = game.state;
  for (;;) {
    LockedHighScoreFile file(game, Use::kWrite);
    if (!file.exists()) {
      const std::string text = TableText(state);
      if (!CreateHighScoreFile(game, file.target(), text)) continue;  // made meanwhile
      game.high_scores_on_file = text;
      return;
    }
    // A second copy in the same directory may have saved its game since this copy's load;
    // then this game's players, still in the state, enter the table that copy wrote, under
    // the same rules. With the file as it was loaded, the table in memory is written as is;
    // so it is when the file cannot be read now, since the save must not fail for that.
    std::string kept;
    bool damaged = false;
    if (!game.high_scores_on_file.empty() && file.readable()) {
      GameState current = state;
      const TableRead read = file.Read(current);
      if (read.outcome == TableRead::Outcome::kRead) {
        if (TableText(current) != game.high_scores_on_file) {
          MergeHighScores(current);
          state.HighScoreNames = current.HighScoreNames;
          state.HighScores = current.HighScores;
        }
      } else if (read.outcome == TableRead::Outcome::kMalformed) {
        // The players are already in the table this copy loaded, which is saved instead.
        damaged = true;
        kept = KeepDamagedTable(game, file.fd(), file.target(), file.info().st_mode);
      }
    }
    const std::string text = TableText(state);
    file.Write(text);
    file.Release();
    game.high_scores_on_file = text;
    if (damaged) TellOfDamagedTable(game, BaseName(file.target()), kept);
    return;
  }
}

}  // namespace dalvo
