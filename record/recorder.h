// Records every game as it is played: a file opened when the game starts, a header, then
// every key the game reads and a check after every turn, each written as it happens, so that
// a game ended by a signal, a hang-up or a crash keeps its record up to its last key. A
// record that cannot be written is given up quietly: the game and its scores never suffer
// for it, and nothing is written to the terminal.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "record/record_format.h"
#include "state/game.h"
#include "state/play_watcher.h"

namespace dalvo {

// The check of the turn that has just ended, as the record keeps it and a replay compares it.
TurnCheck TurnCheckOf(const Game& game);

// The games kept in the state directory: the newest this many.
inline constexpr int kKeptRecords = 30;

struct RecordingPlan {
  std::string version;
  // A file the player named: the run's first game goes there, later ones to FILE-2, FILE-3.
  std::string named_file;
  // Otherwise the directory where the newest `keep` games are kept (game-N.record).
  std::string directory;
  int keep = kKeptRecords;
  // The date the run started, for the header (the time of day comes from the console).
  std::string date;
  // Header lines of options that change play, beside the sorting (the computer players and
  // their levels, where the game has them).
  std::vector<std::pair<std::string, std::string>> options;
};

class Recorder : public PlayWatcher {
 public:
  explicit Recorder(RecordingPlan plan) : plan_(std::move(plan)) {}
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  void GameStarts(Game& game) override;
  void TurnEnds(const Game& game) override;
  void GameEnds(const Game& game, bool finished) override;

  // Where the last game went; empty when it could not be recorded, or not to its end.
  const std::string& LastPath() const { return path_; }

 private:
  int OpenNext();  // the file of the next game, or -1
  void Prune() const;
  void OnKeys(std::string_view codes);
  void Append(const std::string& bytes);
  void Close();

  RecordingPlan plan_;
  int games_ = 0;
  int fd_ = -1;
  std::string path_;
  Console* console_ = nullptr;
  RecordEncoder encoder_;
  TimePoint start_{};
  std::uint64_t looks_ = 0;  // looks for keys since the game started
};

}  // namespace dalvo
