// Monkey games: whole programs driven by random and by noisy purposeful keys, with the
// game's invariants checked at every key the game waits for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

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

void CheckInvariants(const GameState& state, const Screen& screen) {
  for (int player = 1; player <= kPlayers; ++player) {
    for (int die = 1; die <= kDice; ++die) {
      ASSERT_GE(state.Dice[die][player], 0);
      ASSERT_LE(state.Dice[die][player], 6);
    }
    for (int cell = 1; cell <= kCells; ++cell) {
      const int points = state.ScoreGrid[player][cell];
      ASSERT_TRUE(PossiblePoints(RowOfCell(cell), points)) << "cell " << cell << ": " << points;
      ASSERT_TRUE(points == 0 || state.CellUsed[player][cell]) << "cell " << cell;
    }
    for (int column = 1; column <= kColumns; ++column) {
      ASSERT_EQ(state.CombinedTotal[column][player],
                testing::CombinedTotalFromCells(state, player, column))
          << "player " << player << " column " << column;
    }
  }
  // A wildcard belongs to the turn that raised it.
  if (RowText(screen, 16, 8, 13) == "Roll the Dice") {
    ASSERT_FALSE(state.WildcardPending);
  }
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
