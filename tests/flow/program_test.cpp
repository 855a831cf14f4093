// Whole games from the title to the top-twenty table, played through the keyboard alone.
#include "flow/program.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

#include "highscores/file_support.h"
#include "scorecard/totals.h"
#include "support/autoplayer.h"

namespace dalvo {
namespace {

using testing::Autoplayer;
using testing::AutoplayerOptions;
using testing::ReadBytes;
using testing::RowText;
using testing::ScreenDump;
using testing::TestGame;

// The card's totals as a player would add them up from the cells.
int ExpectedGrandTotal(const GameState& state, int player) {
  int grand = 0;
  for (int column = 1; column <= kColumns; ++column) {
    grand += testing::CombinedTotalFromCells(state, player, column);
  }
  return grand;
}

void ExpectFinishedCards(const GameState& state, int players) {
  for (int player = 1; player <= players; ++player) {
    for (int cell = 1; cell <= kCells; ++cell) {
      EXPECT_TRUE(state.CellUsed[player][cell]) << "player " << player << " cell " << cell;
    }
    EXPECT_EQ(GrandTotal(state, player), ExpectedGrandTotal(state, player)) << player;
    EXPECT_GT(GrandTotal(state, player), 0) << player;
  }
  EXPECT_FALSE(state.WildcardPending);
  EXPECT_EQ(state.TurnNumber, kTurns);
}

// The players' grand totals, best first, as the saved table must list them.
std::vector<int> SortedTotals(const GameState& state, int players) {
  std::vector<int> totals;
  for (int player = 1; player <= players; ++player) totals.push_back(GrandTotal(state, player));
  std::stable_sort(totals.begin(), totals.end(), std::greater<>());
  return totals;
}

std::vector<int> SavedScores(const std::string& path) {
  std::vector<int> scores;
  std::istringstream lines(ReadBytes(path));
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (number % 2 == 0) scores.push_back(std::stoi(line));
  }
  return scores;
}

TEST(WholeGame, OnePlayerPlaysAllTurnsAndTheTotalIsSaved) {
  TestGame t(11);
  Autoplayer player(t, AutoplayerOptions{.players = 1, .seed = 5});
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(RunProgram(t.game, 0), 0) << player.Confusion();
  // The delays advance the virtual clock at once: the game takes far less real time than it
  // plays, however loaded the machine.
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_LT(took, t.device.Elapsed() / 4)
      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms for "
      << t.device.Elapsed().count() << " ms played";
  ASSERT_EQ(player.GamesFinished(), 1) << player.Confusion();
  const GameState& final_state = player.FinalStates().front();
  ExpectFinishedCards(final_state, 1);
  EXPECT_GE(player.Placements(), kTurns);

  // Row 6: the name, then the end message continuing it in cyan on black.
  const Screen& screen = player.FinalScreens().front();
  EXPECT_EQ(RowText(screen, 6, 1, 33), "Ann    Press any key to continue.") << ScreenDump(screen);
  for (int column = 1; column <= 33; ++column) {
    EXPECT_EQ(screen.At(column, 6).foreground, 3) << column;
    EXPECT_EQ(screen.At(column, 6).background, 0) << column;
  }
  const std::vector<int> saved = SavedScores(t.game.high_score_path);
  ASSERT_EQ(saved.size(), 20u);
  EXPECT_EQ(saved[0], GrandTotal(final_state, 1));
  EXPECT_EQ(saved[1], 0);
}

TEST(WholeGame, FourPlayersAndTwoGamesFillTheTableInOrder) {
  TestGame t(3);
  Autoplayer player(
      t, AutoplayerOptions{.players = 4, .games = 2, .seed = 9, .random_cell_percent = 20});
  EXPECT_EQ(RunProgram(t.game, 1), 0) << player.Confusion();
  ASSERT_EQ(player.GamesFinished(), 2) << player.Confusion();
  std::vector<int> expected;
  for (const GameState& state : player.FinalStates()) {
    ExpectFinishedCards(state, 4);
    for (int total : SortedTotals(state, 4)) expected.push_back(total);
  }
  std::stable_sort(expected.begin(), expected.end(), std::greater<>());
  expected.resize(20, 0);
  EXPECT_EQ(SavedScores(t.game.high_score_path), expected);
}

// The game's scores are in the file before the end message or the top twenty show the
// players' places: a game ended there (a hang-up, SIGTERM, Ctrl-C, a closed terminal, which
// all end the program as the scripted device's exit does) keeps them.
TEST(WholeGame, AFinishedGameIsOnTheDiskBeforeAnyScreenShowsItsPlace) {
  const struct {
    const char* screen;
    int row;
    int column;
    std::string text;
  } cases[] = {
      {"the end message", 6, 4, "    Press any key to continue."},
      {"the top twenty", 1, 1, "T H E  T O P  T W E N T Y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    TestGame t(11);
    testing::WriteBytes(t.game.high_score_path, testing::FileText({{"Old", 120}}));
    Autoplayer player(t, AutoplayerOptions{.players = 1, .seed = 5});
    std::vector<int> on_disk;
    player.Observe([&](const Screen& screen) {
      if (RowText(screen, c.row, c.column, static_cast<int>(c.text.size())) != c.text) return;
      on_disk = SavedScores(t.game.high_score_path);
      throw ProgramExit{128 + 15, ""};
    });
    EXPECT_THROW(RunProgram(t.game, 0), ProgramExit);
    const int total = GrandTotal(t.state, 1);
    ASSERT_GT(total, 0);
    ASSERT_EQ(on_disk.size(), 20u) << "the screen never showed";
    const std::vector<int> expected = {std::max(total, 120), std::min(total, 120)};
    EXPECT_EQ(std::vector<int>(on_disk.begin(), on_disk.begin() + 2), expected);
  }
}

// Start-up's load serves the first menu: the file is opened once before it.
TEST(WholeGame, TheTableIsReadOnceBeforeTheFirstMenu) {
  TestGame t;
  testing::WriteBytes(t.game.high_score_path, testing::FileText({{"Old", 120}}));
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The closes keep the kernel from folding opens in a row into one event.
  ASSERT_GE(inotify_add_watch(watch, t.game.high_score_path.c_str(), IN_OPEN | IN_CLOSE), 0);
  t.device.Type("0");  // ends the title, then quits from the menu
  EXPECT_EQ(RunProgram(t.game, 0), 0);
  int opens = 0;
  alignas(inotify_event) char events[4096];
  for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;) {
    for (char* at = events; at < events + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if ((event->mask & IN_OPEN) != 0) ++opens;
      at += sizeof(inotify_event) + event->len;
    }
  }
  close(watch);
  EXPECT_EQ(opens, 1);
}

// The dice come from the time of day the program starts at, to the hundredth of a second:
// the same time throws the same game, any other time another.
TEST(WholeGame, TheDiceFollowTheTimeOfDayTheProgramStartsAt) {
  const auto first_throw = [](const TimeOfDay& time) {
    TestGame t;
    t.device.SetTimeOfDay(time);
    t.device.Type("21Ann\r\r");  // the title, a game of one player, the first throw
    EXPECT_THROW(RunProgram(t.game, 0), ScriptExhausted);  // waiting in the first re-roll
    Faces dice{};
    for (int die = 1; die <= kDice; ++die) dice[die] = t.state.Dice[die][1];
    return dice;
  };
  const TimeOfDay noon{12, 0, 0, 0};
  EXPECT_EQ(first_throw(noon), first_throw(noon));
  for (const TimeOfDay& other : {TimeOfDay{12, 0, 0, 1}, TimeOfDay{12, 0, 1, 0},
                                 TimeOfDay{12, 1, 0, 0}, TimeOfDay{13, 0, 0, 0}}) {
    EXPECT_NE(first_throw(other), first_throw(noon))
        << other.hours << ":" << other.minutes << ":" << other.seconds << "." << other.hundredths;
  }
}

}  // namespace
}  // namespace dalvo
