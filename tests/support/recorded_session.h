// Recorded games for the tests: a session played by the automatic player with the recorder
// on, the screens its games showed, and a replay of a record on the scripted device.
#pragma once

#include <string>
#include <vector>

#include "console/scripted_device.h"
#include "record/record_format.h"
#include "support/autoplayer.h"

namespace dalvo::testing {

inline constexpr const char* kTestVersion = "9.8.7-test";

struct RecordedSession {
  std::vector<std::string> records;  // the files, one a game
  // The screens each game showed, from its start to its end.
  std::vector<std::vector<Screen>> screens;
  std::vector<ScriptedDevice::Utterance> spoken;
  // Where each game's words start and end in `spoken`.
  std::vector<std::pair<std::size_t, std::size_t>> spoken_in_game;
  std::vector<GameState> final_states;
  int status = 0;
};

struct SessionOptions {
  AutoplayerOptions player;
  std::uint32_t game_seed = 1;
  int sorting_words = 0;
  bool spoken = false;
  bool screen_reader = false;
  // Keys typed before the automatic player's first move (speech keys, keys typed ahead).
  std::string typed_first;
};

// Plays a session into `directory`/game.record (the later games: game.record-2, ...).
RecordedSession RecordSession(const SessionOptions& options, const std::string& directory);

struct ReplayResult {
  int status = -1;
  std::string message;
  std::vector<Screen> screens;
  std::vector<ScriptedDevice::Utterance> spoken;
  bool touched_score_file = false;  // a replay never reads or writes it
};

// Replays `bytes` without a viewer; a record that cannot be replayed at all gives
// kReplayRefused and the reason.
ReplayResult ReplayBytes(const std::string& bytes, bool spoken = false);

// Whether any player's five-of-a-kind cell took a wildcard's 100 points.
bool HadWildcard(const GameState& state);

}  // namespace dalvo::testing
