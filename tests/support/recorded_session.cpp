/*
 * Plays a whole session with the automatic player while a recorder listens, and replays a record's
 * bytes on a fresh scripted device, so that a test can compare the two results. In the recording
 * half, one watcher stands between the game and the recorder: it forwards the game's events and
 * fills the session with what belongs to each game. Its in-game flag also decides which shown
 * screens are kept. The replaying half needs no watcher, since the replay device reports its
 * screens directly, and it guards a dummy score file to detect writes.
 */
#include "support/recorded_session.h"

#include <filesystem>
#include <iterator>

#include "flow/program.h"
#include "record/recorder.h"
#include "record/replay.h"
#include "record/replay_device.h"
#include "strategy/strategy.h"
#include "support/files.h"

namespace dalvo::testing {

namespace {

// Passes the game's events on to the recorder and notes which screens belong to a game.
class SessionWatcher : public PlayWatcher {
 public:
  // Keeps references, so the recorder, the session and the device must outlive the watcher;
  // RecordSession declares all three before it.
  SessionWatcher(Recorder& recorder, RecordedSession& session, const ScriptedDevice& device)
      : recorder_(recorder), session_(session), device_(device) {}
  void GameStarts(Game& game) override {
    recorder_.GameStarts(game);
    session_.screens.emplace_back();
    // The second number is a placeholder until GameEnds fills it in. With 12 utterances spoken
    // before the game and 20 by its end, the pair becomes {12, 20}: indexes 12 to 19.
    session_.spoken_in_game.emplace_back(device_.Spoken().size(), 0);
    started_ = game.console.device().Now();
    in_game_ = true;
  }
  void TurnEnds(const Game& game) override { recorder_.TurnEnds(game); }
  bool CoachFindsTablesReady(bool ready) override { return recorder_.CoachFindsTablesReady(ready); }
  void GameEnds(const Game& game, bool finished) override {
    recorder_.GameEnds(game, finished);
    // Asked for after the recorder has handled the game's end, so that the path is the one of the
    // game just finished.
    session_.records.push_back(recorder_.LastPath());
    session_.lengths.push_back(
        std::chrono::duration_cast<ScriptedDevice::Millis>(game.console.device().Now() - started_));
    session_.spoken_in_game.back().second = device_.Spoken().size();
    in_game_ = false;
  }
  bool InGame() const { return in_game_; }

 private:
  Recorder& recorder_;
  RecordedSession& session_;
  const ScriptedDevice& device_;
  bool in_game_ = false;
  TimePoint started_{};
};

}  // namespace

RecordedSession RecordSession(const SessionOptions& options, const std::string& directory) {
  RecordedSession session;
  TestGame test(options.game_seed);
  if (options.spoken) test.device.EnableSpeech();
  RecordingPlan plan;
  plan.version = kTestVersion;
  plan.named_file = directory + "/game.record";
  Recorder recorder(plan);
  SessionWatcher watcher(recorder, session, test.device);
  test.console.SetScreenReader(options.screen_reader);
  test.game.watcher = &watcher;
  test.game.computers = options.computers;
  test.game.fixed_seed = options.fixed_seed;
  // Replaces the shared engine that TestGame's constructor put in.
  if (options.fresh_engine) test.game.strategy = std::make_shared<Strategy>();
  test.device.WhenShown([&](const Screen& screen) {
    // The flag also protects back(): before the first GameStarts there is no list to append to.
    if (watcher.InGame()) session.screens.back().push_back(screen);
  });
  Autoplayer player(test, options.player);
  test.device.Type(options.typed_first);
  if (options.typed_later_at) test.device.TypeAt(*options.typed_later_at, options.typed_later);
  session.status = RunProgram(test.game, options.sorting_words);
  session.spoken = test.device.Spoken();
  session.final_states = player.FinalStates();
  return session;
}

ReplayResult ReplayBytes(const std::string& bytes, bool spoken) {
  ReplayResult result;
  const ParsedRecord record = ParseRecord(bytes, kTestVersion);
  if (!record.Replayable()) {
    result.status = kReplayRefused;
    result.message = record.detail;
    return result;
  }
  ScriptedDevice device;
  if (spoken) device.EnableSpeech();
  ReplayDevice replay(device, record, {.watched = false, .speed = 1});
  replay.WhenShown([&](const Screen& screen) { result.screens.push_back(screen); });
  Console console(replay);
  Game game(console);
  // A score file of its own, not a table at all, which the replay must leave alone: a game
  // that read it would end, one that saved would replace it or add files beside it.
  const TestGame scratch;
  game.strategy = scratch.game.strategy;  // the tests' one engine, its tables built once
  game.high_score_path = scratch.directory() + "/3dviscor.dat";
  WriteBytes(game.high_score_path, "not a table");
  try {
    ReplayRecordedGame(game, replay, record);
  } catch (const ProgramExit& exit) {
    // A replay that returns without throwing ProgramExit leaves the status at its initial -1.
    result.status = exit.status;
    result.message = exit.message;
  }
  result.spoken = device.Spoken();
  result.final_state = game.state;
  result.length = std::chrono::duration_cast<ScriptedDevice::Millis>(replay.Now() - TimePoint{});
  // WriteBytes put one file into a directory that was new, so any other count means that something
  // was added or removed; a backup beside the score file would make it 2.
  const auto files = std::distance(std::filesystem::directory_iterator(scratch.directory()),
                                   std::filesystem::directory_iterator());
  result.touched_score_file = files != 1 || ReadBytes(game.high_score_path) != "not a table";
  return result;
}

// Strictly more than 50, so a cell holding exactly 50 does not count while a wildcard's 100 does.
bool HadWildcard(const GameState& state) {
  for (int player = 1; player <= kPlayers; ++player) {
    for (int column = 1; column <= kColumns; ++column) {
      if (state.ScoreGrid[player][CellIndex(column, FiveOfAKind)] > 50) return true;
    }
  }
  return false;
}

}  // namespace dalvo::testing
