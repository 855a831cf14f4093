#include "highscores/high_score_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "highscores/locked_file.h"
#include "highscores/merge.h"
#include "highscores/table_text.h"

namespace dalvo {

bool FileExists(const std::string& name) {
  if (name.empty()) return false;
  const int fd = open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  return close(fd) == 0;
}

void LoadHighScores(Game& game) {
  if (!FileExists(game.high_score_path)) {
    LockedHighScoreFile file(game);
    // Another copy may have created it while this one waited for the lock.
    if (!FileExists(game.high_score_path)) {
      const std::string text = TableText(game.state);
      file.Replace(text);
      file.Release();
      game.high_scores_on_file = text;
      return;
    }
    file.Release();
  }
  // A save renames a whole new file into place, so reading needs no lock.
  ReadTable(game, game.state);
  game.high_scores_on_file = TableText(game.state);
}

void SaveHighScores(Game& game) {
  GameState& state = game.state;
  LockedHighScoreFile file(game);
  // A second copy in the same directory may have saved its game since this copy's load;
  // then this game's players, still in the state, enter the table that copy wrote, under
  // the same rules. With the file as it was loaded, the table in memory is written as is.
  if (!game.high_scores_on_file.empty() && FileExists(game.high_score_path)) {
    GameState current = state;
    ReadTable(game, current);
    if (TableText(current) != game.high_scores_on_file) {
      MergeHighScores(current);
      state.HighScoreNames = current.HighScoreNames;
      state.HighScores = current.HighScores;
    }
  }
  const std::string text = TableText(state);
  file.Replace(text);
  file.Release();
  game.high_scores_on_file = text;
}

}  // namespace dalvo
