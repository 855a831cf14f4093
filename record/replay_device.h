// Plays a recorded game back through the game itself: a device between the console and the
// real one that hands the game, at each look for keys, exactly the keys the recorded game got
// at that look, at the recorded pace or quicker, and checks the dice after every turn against
// the record. The viewer's own keys steer it (pause, step to the next throw or turn, quicker,
// slower, leave); its lines stand on rows the playing screen leaves free, and the spoken mode
// says them. It stops, saying why and where, at the end of the record, at damage, or where
// the replay and the record part.
#pragma once

#include <functional>
#include <string>

#include "console/device.h"
#include "record/record_format.h"
#include "state/game.h"
#include "state/play_watcher.h"

namespace dalvo {

// The exit status of a replay: played to its end (or to where its record stops) with every
// check matching; out of step with the record; damaged.
inline constexpr int kReplayMatched = 0;
inline constexpr int kReplayOutOfStep = 3;
inline constexpr int kReplayDamaged = 4;
// Not replayed at all: another version's record, not a record, a damaged header.
inline constexpr int kReplayRefused = 5;

struct ReplayOptions {
  // Without a viewer (a check from the command line or a test) it runs as fast as it can,
  // reads no keys of its own and ends with its verdict at once.
  bool watched = true;
  int speed = 1;  // times the recorded pace
};

class ReplayDevice : public Device, public PlayWatcher {
 public:
  ReplayDevice(Device& inner, const ParsedRecord& record, ReplayOptions options);

  // The screens the game shows, as the model holds them, without the replay's lines.
  void WhenShown(std::function<void(const Screen&)> observer) { observer_ = std::move(observer); }
  // After the game has been played out: says how the replay ended and ends the program.
  [[noreturn]] void Finish();

  void Show(const Screen& screen) override;
  void CollectKeys(KeyQueue& queue, std::optional<TimePoint> deadline) override;
  TimePoint Now() override { return now_; }
  void SleepUntil(TimePoint deadline) override { AdvanceTo(deadline); }
  void ToneOn(int hertz) override;
  void ToneOff() override { inner_.ToneOff(); }
  TimeOfDay LocalTime() override { return inner_.LocalTime(); }
  void ExitIfInterrupted() override { inner_.ExitIfInterrupted(); }
  // The game plays in the spoken mode when the recorded one did, whether the viewer hears it
  // or not: the mode changes what the game draws and which keys it takes.
  bool Speaks() const override { return record_.header.spoken; }
  void Say(std::string_view utterance, UtteranceManner manner) override;
  void Focus(int column, int row) override { inner_.Focus(column, row); }
  [[noreturn]] void Exit(int status, std::string_view message) override;

  void GameStarts(Game& game) override { game_ = &game; }
  void TurnEnds(const Game& game) override;
  void GameEnds(const Game& game, bool finished) override;
  bool CoachFindsTablesReady(bool ready) override;

 private:
  enum class Step { kNone, kThrow, kTurn };

  // Lets virtual time run to `target`, in real time at the chosen speed, the viewer's keys
  // taken meanwhile; a pause holds it.
  void AdvanceTo(TimePoint target);
  void HoldWhilePaused();
  void TakeViewerKeys(const KeyQueue& keys);
  void ChangeSpeed(int direction);
  [[noreturn]] void Stop(int status, const std::string& message);
  // Stops where the replay and the record part, saying `why`.
  [[noreturn]] void OutOfStep(std::string_view why);
  [[noreturn]] void StopAtRecordEnd();
  [[noreturn]] void Leave();
  std::string Place() const;
  std::string StatusText() const;
  void ShowVerdict(const std::string& text);  // shows `text` in the lines from now on
  void SayToViewer(const std::string& sentence);

  Device& inner_;
  const ParsedRecord& record_;
  ReplayOptions options_;
  std::function<void(const Screen&)> observer_;
  Game* game_ = nullptr;
  std::size_t next_ = 0;     // the next event of the record
  std::uint64_t looks_ = 0;  // the game's looks for keys so far
  TimePoint now_{};          // the game's clock: the recorded game's time
  int speed_index_ = 0;
  bool paused_ = false;
  Step step_ = Step::kNone;
  bool thrown_since_step_ = false;
  bool turn_ended_since_step_ = false;
  bool ended_ = false;  // the record's end has been met
  bool finished_ = false;
  bool played_out_ = false;  // the last turn's check has matched
  int checks_matched_ = 0;
  Screen last_model_;
  std::string status_;  // what the replay's lines say now
  std::string intro_;   // said before the game's first words
  std::string last_said_;
};

// Reads the record at `path`; an unreadable file is a record with nothing in it, which says so.
ParsedRecord ReadRecordFile(const std::string& path, std::string_view running_version);

}  // namespace dalvo
