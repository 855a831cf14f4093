#include "highscores/high_score_file.h"

#include <sys/stat.h>

#include <algorithm>

#include "highscores/file_copies.h"
#include "highscores/locked_file.h"
#include "highscores/merge.h"
#include "highscores/table_text.h"
#include "highscores/top_twenty.h"
#include "highscores/unsaved_players.h"

namespace dalvo {

namespace {

using Use = LockedHighScoreFile::Use;

void Saved(Game& game, const std::string& text) {
  game.high_scores_on_file = text;
  game.high_scores_saved = text;
}

void Loaded(Game& game) {
  game.high_scores_on_file = TableText(game.state);
  game.high_scores_saved.clear();  // the next save writes, whatever the table
}

// The entries of `loaded` that `now` lacks, each matched once.
std::vector<TableEntry> Lacking(std::vector<TableEntry> now,
                                const std::vector<TableEntry>& loaded) {
  std::vector<TableEntry> lacking;
  for (const TableEntry& entry : loaded) {
    const auto match = std::find(now.begin(), now.end(), entry);
    if (match != now.end()) {
      now.erase(match);
    } else if (!(entry.score == 0 && entry.name == kBlankHighScoreName)) {
      lacking.push_back(entry);
    }
  }
  return lacking;
}

// The table to write where the file holds `on_disk`: the table in memory when the file is
// as this copy last saw it; else what is on the disk now with all this copy would lose
// entered into it. The players kept aside by earlier games join either.
void EnterWhatTheFileLacks(Game& game, const GameState& on_disk,
                           const std::vector<TableEntry>& unsaved) {
  GameState& state = game.state;
  if (!game.high_scores_on_file.empty() && TableText(on_disk) != game.high_scores_on_file) {
    GameState merged = on_disk;
    std::vector<TableEntry> newcomers =
        Lacking(TableEntries(on_disk), EntriesOfTableText(game.high_scores_on_file));
    // Once the table in memory is on the file, its players are: an earlier save of this
    // game wrote them.
    if (TableText(state) != game.high_scores_on_file) {
      for (const TableEntry& player : PlayerEntries(state)) newcomers.push_back(player);
    }
    EnterIntoTable(merged, newcomers);
    state.HighScoreNames = merged.HighScoreNames;
    state.HighScores = merged.HighScores;
  }
  if (!unsaved.empty()) EnterIntoTable(state, unsaved);
}

// The save of this game has kept its players aside: the table it holds was not written.
bool PlayersKeptAside(const Game& game) {
  return game.high_scores_saved == TableText(game.state) &&
         game.high_scores_saved != game.high_scores_on_file;
}

// Keeps this game's players for the player's next game; returns the file's name, or ""
// where they could not be kept.
std::string KeepGameAside(Game& game) {
  // Once for a game, however often its save is tried.
  const std::string kept = PlayersKeptAside(game)
                               ? UnsavedPlayersName(game)
                               : KeepPlayersAside(game, PlayerEntries(game.state));
  game.high_scores_saved = TableText(game.state);
  return kept;
}

void KeepGameAside(Game& game, const std::string& why) {
  const std::string kept = KeepGameAside(game);
  const std::string name = BaseName(game.high_score_path);
  game.high_score_notice = kept.empty()
                               ? name + " " + why + ", and the scores could not be kept aside."
                               : name + " " + why + "; the scores wait in " + kept + ".";
}

// Writes the table in memory, unless the file holds it already byte for byte.
void Write(Game& game, LockedHighScoreFile& file) {
  const std::string text = TableText(game.state);
  const bool holds_it = file.found() == Found::kTable && file.Holds(text);
  if (holds_it) {
    RemoveStaleCopies(file.target());  // as every save does under the lock
  } else {
    file.Write(text);
  }
  file.Release();
  ForgetUnsavedPlayers(game);
  Saved(game, text);
}

}  // namespace

void LoadHighScores(Game& game) {
  GameState& state = game.state;
  const std::string cleared = TableText(state);  // what a new file gets
  LockedHighScoreFile file(game, Use::kRead, state);
  switch (file.found()) {
    case Found::kMissing:
      file.Release();
      if (!CreateHighScoreFile(game, file.target(), cleared)) {
        LoadHighScores(game);  // another copy of the game made it meanwhile: read that one
        return;
      }
      Loaded(game);
      return;
    case Found::kUnreadable:
    case Found::kNotATable:
    case Found::kUntrustedLink:
      file.Refuse();
    case Found::kTable:
    case Found::kInUse:  // a load waits for as long as it takes
      Loaded(game);
      return;
  }
}

void SaveFinishedGame(Game& game) {
  GameState& state = game.state;
  GameState on_disk = state;
  LockedHighScoreFile file(game, Use::kWrite, on_disk);
  switch (file.found()) {
    case Found::kMissing: {
      GameState with_unsaved = state;
      EnterIntoTable(with_unsaved, UnsavedPlayers(game));
      const std::string text = TableText(with_unsaved);
      file.Release();
      if (!CreateHighScoreFile(game, file.target(), text)) {
        SaveFinishedGame(game);  // another copy of the game made it meanwhile: join it
        return;
      }
      state.HighScoreNames = with_unsaved.HighScoreNames;
      state.HighScores = with_unsaved.HighScores;
      ForgetUnsavedPlayers(game);
      Saved(game, text);
      return;
    }
    case Found::kInUse:
      KeepGameAside(game, "was in use");
      return;
    case Found::kUnreadable:
      KeepGameAside(game, "could not be read");
      return;
    case Found::kUntrustedLink:
      // Nothing the link leads to is touched, and the players are not lost to it.
      file.Refuse(KeepGameAside(game));
    case Found::kNotATable:
      if (!S_ISREG(file.info().st_mode)) file.Refuse();
      {
        // Damaged since the load: its bytes go aside, and the table this copy loaded,
        // which already holds the players, is saved instead.
        const std::string kept =
            KeepDamagedTable(game, file.fd(), file.target(), file.info().st_mode);
        EnterIntoTable(state, UnsavedPlayers(game));
        Write(game, file);
        const std::string name = BaseName(file.target());
        game.high_score_notice =
            name + " was damaged" +
            (kept.empty() ? " and could not be kept aside" : ": kept as " + kept) +
            "; the scores are saved.";
      }
      return;
    case Found::kTable:
      EnterWhatTheFileLacks(game, on_disk, UnsavedPlayers(game));
      Write(game, file);
      return;
  }
}

void SaveHighScores(Game& game) {
  // Kept aside, they are safe; a second wait for the lock would only keep the player.
  if (!PlayersKeptAside(game)) SaveFinishedGame(game);
  TellOfHighScoreFile(game);
}

}  // namespace dalvo
