// Monkey games: whole programs driven by random and by noisy purposeful keys, with the
// game's invariants checked at every key the game waits for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "flow/program.h"
#include "scorecard/totals.h"
#include "support/autoplayer.h"

namespace dalvo {
namespace {

using testing::Autoplayer;
using testing::AutoplayerOptions;
using testing::RowText;
using testing::TestGame;

// Whether a cell of `row` can hold `points` under the scoring rules.
bool PossiblePoints(int row, int points) {
  if (points == 0) return true;
  if (row <= Sixes) return points % row == 0 && points <= 5 * row;
  switch (row) {
    case ThreeOfAKind:
    case FourOfAKind:
    case Chance:
      return points >= 5 && points <= 30;
    case FullHouse:
      return points == 25;
    case SmallStraight:
      return points == 30;
    case LargeStraight:
      return points == 40;
    default:  // five of a kind: 50, then 100 more for each further one
      return points >= 50 && (points - 50) % 100 == 0;
  }
}

// A valid table file: 40 lines ended by CR LF, each score a number.
::testing::AssertionResult ValidTableFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  const std::string text = content.str();
  int lines = 0;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    ++lines;
    if (lines % 2 == 0) {
      const std::string score = text.substr(start, end - start);
      if (score.empty() || score.find_first_not_of("-0123456789") != std::string::npos) {
        return ::testing::AssertionFailure() << "line " << lines << " is no score: " << score;
      }
    }
  }
  if (lines != 40 || start != text.size()) {
    return ::testing::AssertionFailure()
           << lines << " lines, " << text.size() - start << " bytes after the last line end";
  }
  return ::testing::AssertionSuccess();
}

// The first of the game's invariants that `state` and `screen` break; "" when none. Plain
// conditions, checked at every key the game waits for: GoogleTest's assertions there, built
// without optimisation, took most of the monkey games' time.
std::string BrokenInvariant(const GameState& state, const Screen& screen) {
  for (int player = 1; player <= kPlayers; ++player) {
    const std::string whose = "player " + std::to_string(player) + " ";
    for (int die = 1; die <= kDice; ++die) {
      const int face = state.Dice[die][player];
      if (face < 0 || face > 6)
        return whose + "die " + std::to_string(die) + " shows " + std::to_string(face);
    }
    for (int cell = 1; cell <= kCells; ++cell) {
      const int points = state.ScoreGrid[player][cell];
      if (!PossiblePoints(RowOfCell(cell), points)) {
        return whose + "cell " + std::to_string(cell) + " holds " + std::to_string(points);
      }
      if (points != 0 && !state.CellUsed[player][cell]) {
        return whose + "cell " + std::to_string(cell) + " has points but is not used";
      }
    }
    for (int column = 1; column <= kColumns; ++column) {
      const int total = state.CombinedTotal[column][player];
      const int from_cells = testing::CombinedTotalFromCells(state, player, column);
      if (total != from_cells) {
        return whose + "column " + std::to_string(column) + " totals " + std::to_string(total) +
               ", its cells " + std::to_string(from_cells);
      }
    }
  }
  // A wildcard belongs to the turn that raised it.
  if (state.WildcardPending && RowText(screen, 16, 8, 13) == "Roll the Dice") {
    return "a wildcard pending at the next turn's start";
  }
  return "";
}

void CheckInvariants(const GameState& state, const Screen& screen) {
  ASSERT_EQ(BrokenInvariant(state, screen), "");
}

struct MonkeyRun {
  int games_finished = 0;
  long keys = 0;
};

MonkeyRun PlayMonkeyProgram(std::uint32_t seed, AutoplayerOptions options, bool spoken = false) {
  TestGame t(seed);
  if (spoken) t.device.EnableSpeech();
  options.seed = seed * 7919u + 1u;
  Autoplayer player(t, options);
  // Far more than the games need: running out of it means the game hangs.
  const long kKeyBudget = 40000L * (options.games + 1);
  player.Observe([&](const Screen& screen) {
    CheckInvariants(t.state, screen);
    if (RowText(screen, 4, 10, 32) == "Enter the number of your choice:") {
      EXPECT_TRUE(ValidTableFile(t.game.high_score_path));
    }
    if (player.KeysTyped() > kKeyBudget) {
      ADD_FAILURE() << "no end after " << kKeyBudget << " keys:\n" << testing::ScreenDump(screen);
      t.device.WhenKeysRunOut(nullptr);
    }
  });
  try {
    RunProgram(t.game, static_cast<int>(seed % 2));
  } catch (const ScriptExhausted&) {
  }
  EXPECT_TRUE(ValidTableFile(t.game.high_score_path));
  return {player.GamesFinished(), player.KeysTyped()};
}

int GamesFromEnvironment(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value ? std::atoi(value) : fallback;
}

TEST(Monkey, RandomKeysNeverBreakTheGame) {
  const int programs = GamesFromEnvironment("DALVO_MONKEY_PROGRAMS", 400);
  for (int seed = 1; seed <= programs && !HasFailure(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    PlayMonkeyProgram(static_cast<std::uint32_t>(seed),
                      {.players = 1 + seed % 4, .games = 2, .noise_percent = 100});
    // The spoken mode as well, where the speech keys among the noise are taken first.
    if (seed % 4 == 0) {
      PlayMonkeyProgram(static_cast<std::uint32_t>(seed),
                        {.players = 1 + seed % 4, .games = 2, .noise_percent = 100}, true);
    }
  }
}

TEST(Monkey, NoisyPlayersFinishGamesWithConsistentCards) {
  const int programs = GamesFromEnvironment("DALVO_MONKEY_GAMES", 300);
  int finished = 0;
  for (int seed = 1; seed <= programs && !HasFailure(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    finished +=
        PlayMonkeyProgram(
            static_cast<std::uint32_t>(seed),
            {.players = 1 + seed % 4, .games = 1, .random_cell_percent = 30, .noise_percent = 3})
            .games_finished;
  }
  EXPECT_GT(finished, programs / 2);
}

}  // namespace
}  // namespace dalvo
