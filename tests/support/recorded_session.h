// Recorded games for the tests: a session played by the automatic player with the recorder
// on, the screens its games showed, and a replay of a record on the scripted device.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/scripted_device.h"
#include "record/record_format.h"
#include "state/game.h"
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
  // How long each game took by the game's clock, from its start to its end.
  std::vector<ScriptedDevice::Millis> lengths;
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
  // Keys typed at a moment of the game's clock (none: nothing), the automatic player's keys
  // held back until then.
  std::optional<ScriptedDevice::Millis> typed_later_at;
  std::string typed_later;
  // The computer players, who sit after the automatic player's people, and --seed.
  ComputerPlayers computers;
  std::optional<std::uint32_t> fixed_seed;
  // The game gets an engine of its own, its tables not built: the coach's first answer waits
  // for them (about a second and a half). Otherwise the tests' one engine.
  bool fresh_engine = false;
};

// Plays a session into `directory`/game.record (the later games: game.record-2, ...).
RecordedSession RecordSession(const SessionOptions& options, const std::string& directory);

struct ReplayResult {
  int status = -1;
  std::string message;
  std::vector<Screen> screens;
  std::vector<ScriptedDevice::Utterance> spoken;
  bool touched_score_file = false;  // a replay never reads or writes it
  GameState final_state;            // as the replay left it: the top twenty merged
  ScriptedDevice::Millis length{};  // by the replayed game's clock, from its start to its end
};

// Replays `bytes` without a viewer; a record that cannot be replayed at all gives
// kReplayRefused and the reason.
ReplayResult ReplayBytes(const std::string& bytes, bool spoken = false);

// Whether any player's five-of-a-kind cell took a wildcard's 100 points.
bool HadWildcard(const GameState& state);

}  // namespace dalvo::testing
