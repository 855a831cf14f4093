#include "highscores/high_score_file.h"

#include <sys/stat.h>

#include <algorithm>

#include "highscores/file_copies.h"
#include "highscores/file_error.h"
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

// Keeps this game's players for the player's next game, and says so below the top twenty:
// the file's name, then `why` the table was not written.
void KeepGameAside(Game& game, UnsavedPlayersFile& side, const std::string& why) {
  // Once for a game, however often its save is tried; and not at all where an earlier save
  // of this game wrote its players, or none of them entered the table.
  if (PlayersKeptAside(game) || TableText(game.state) == game.high_scores_on_file) return;
  const bool kept = side.Keep(PlayerEntries(game.state));
  game.high_scores_saved = TableText(game.state);
  AddHighScoreNotice(game, BaseName(game.high_score_path) + why +
                               (kept ? "; the scores wait for your next game."
                                     : ", and the scores could not be kept aside."));
}

// Why the table could not be written, after the file's name.
std::string WhyNotWritten(const LockedHighScoreFile& file) {
  switch (file.found()) {
    case Found::kInUse:
      return " was in use";
    case Found::kUntrustedLink:
      return ": a link of another user";
    case Found::kNotATable:
      return std::string(" is ") + KindOf(file.info());
    case Found::kFailed:
    case Found::kMissing:
    case Found::kTable:
      break;
  }
  return ": " + Reason(file.error());
}

void KeepGameAside(Game& game, const LockedHighScoreFile& file) {
  UnsavedPlayersFile side(game, file.Identity());
  KeepGameAside(game, side, WhyNotWritten(file));
}

// Writes the table in memory, unless the file holds it already byte for byte; false where
// the write failed.
bool Write(Game& game, LockedHighScoreFile& file) {
  const std::string text = TableText(game.state);
  if (file.found() == Found::kTable && file.Holds(text)) {
    file.RemoveStaleCopies();
  } else if (!file.Write(text)) {
    return false;
  }
  file.Release();
  Saved(game, text);
  return true;
}

// The file was missing: it is made with the players kept aside and this game's. False
// where another copy made it meanwhile, which the save must then join.
bool CreateWithGame(Game& game, LockedHighScoreFile& file) {
  UnsavedPlayersFile side(game, file.Identity());
  GameState with_unsaved = game.state;
  EnterIntoTable(with_unsaved, side.players());
  const std::string text = TableText(with_unsaved);
  switch (file.Create(text)) {
    case LockedHighScoreFile::Created::kCreated:
      game.state.HighScoreNames = with_unsaved.HighScoreNames;
      game.state.HighScores = with_unsaved.HighScores;
      side.Forget();
      Saved(game, text);
      return true;
    case LockedHighScoreFile::Created::kFailed:
      KeepGameAside(game, side, WhyNotWritten(file));
      return true;
    case LockedHighScoreFile::Created::kMadeMeanwhile:
      break;
  }
  return false;
}

// Damaged since the load: its bytes go aside, and the table this copy loaded, which
// already holds the players, is saved instead.
void SaveOverDamagedTable(Game& game, LockedHighScoreFile& file) {
  UnsavedPlayersFile side(game, file.Identity());
  const std::string kept = file.KeepDamagedTable();
  EnterIntoTable(game.state, side.players());
  if (!Write(game, file)) {
    KeepGameAside(game, side, WhyNotWritten(file));
    return;
  }
  side.Forget();
  AddHighScoreNotice(game,
                     BaseName(file.target()) + " was damaged" +
                         (kept.empty() ? " and could not be kept aside" : ": kept as " + kept) +
                         "; the scores are saved.");
}

}  // namespace

void LoadHighScores(Game& game) {
  GameState& state = game.state;
  const std::string cleared = TableText(state);  // what a new file gets
  LockedHighScoreFile file(game, Use::kRead, state);
  switch (file.found()) {
    case Found::kTable:
    case Found::kInUse:  // a load waits for as long as it takes, so never finds this
      Loaded(game);
      return;
    case Found::kMissing:
      file.Release();
      switch (file.Create(cleared)) {
        case LockedHighScoreFile::Created::kCreated:
          Loaded(game);
          return;
        case LockedHighScoreFile::Created::kMadeMeanwhile:
          LoadHighScores(game);  // another copy of the game made it: read that one
          return;
        case LockedHighScoreFile::Created::kFailed:
          break;
      }
      [[fallthrough]];  // the failed creation is refused as every failure is
    case Found::kFailed:
    case Found::kNotATable:
    case Found::kUntrustedLink:
      file.Refuse();  // ends the program
  }
}

// Every way this save can fail keeps the game's players aside and returns, so the end
// screens still show them; the load before the next menu then says what is wrong.
void SaveFinishedGame(Game& game) {
  GameState on_disk = game.state;
  LockedHighScoreFile file(game, Use::kWrite, on_disk);
  switch (file.found()) {
    case Found::kMissing:
      file.Release();
      if (!CreateWithGame(game, file)) SaveFinishedGame(game);  // join the file made meanwhile
      return;
    case Found::kTable: {
      UnsavedPlayersFile side(game, file.Identity());
      EnterWhatTheFileLacks(game, on_disk, side.players());
      if (Write(game, file)) {
        side.Forget();
      } else {
        KeepGameAside(game, side, WhyNotWritten(file));
      }
      return;
    }
    case Found::kNotATable:
      if (S_ISREG(file.info().st_mode)) {
        SaveOverDamagedTable(game, file);
        return;
      }
      KeepGameAside(game, file);
      return;
    case Found::kInUse:
    case Found::kFailed:
    case Found::kUntrustedLink:  // nothing the link leads to is touched
      KeepGameAside(game, file);
      return;
  }
}

void SaveHighScores(Game& game) {
  // Kept aside, they are safe; a second wait for the lock would only keep the player.
  if (!PlayersKeptAside(game)) SaveFinishedGame(game);
  TellOfHighScoreFile(game);
}

}  // namespace dalvo
