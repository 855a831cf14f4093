// Computer players on the person's screens: the seats and the count question, the paced
// steps of a computer's turn that a key hurries and ESC abandons, games of computers alone
// that the seed repeats, what the spoken mode says, and the top twenty kept for people.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "console/colours.h"
#include "console/keys.h"
#include "flow/computer_seats.h"
#include "flow/computer_turn.h"
#include "flow/computers_alone.h"
#include "flow/player_entry.h"
#include "flow/program.h"
#include "flow/turns.h"
#include "highscores/file_support.h"
#include "highscores/merge.h"
#include "scorecard/card_layout.h"
#include "scorecard/totals.h"
#include "support/autoplayer.h"
#include "support/test_game.h"

namespace dalvo {
namespace {

using std::chrono::milliseconds;
using testing::Autoplayer;
using testing::AutoplayerOptions;
using testing::ReadBytes;
using testing::RowText;
using testing::ScreenDump;
using testing::TestGame;
using L = PlayLevel;

// The cell under the placement highlight on a shown playing screen (light grey in the
// card's fields), or 0.
int HighlightedCell(const Screen& screen) {
  for (int cell = 1; cell <= kCells; ++cell) {
    // One screen position per cell is enough, the one CardFieldEnd gives for the cell's column.
    // The 8 is the playing screen's base row. Callers read the 0 below as "no cell is being
    // chosen", so a screen without a highlight must not match here.
    const int column = CardFieldEnd(kCardFirstFieldColumn, ColumnOfCell(cell));
    const int row = CardCellRow(CardFirstCellRow(8), RowOfCell(cell));
    if (screen.At(column, row).background == kLightGrey) return cell;
  }
  return 0;
}

// Dice 1-5 whose frame is drawn black: marked to be thrown again.
std::set<int> MarkedDice(const Screen& screen) {
  std::set<int> marked;
  for (int die = 1; die <= kDice; ++die) {
    // The top left corner stands for the whole frame. Dice are six columns apart, so die 1 is read
    // at column 1 and die 5 at column 25, in the base row 8.
    if (screen.At(6 * die - 5, 8).foreground == kBlack) marked.insert(die);
  }
  return marked;
}

// Dice 1-5 drawn as empty boxes, waiting for their throw.
std::set<int> BlankDiceShown(const Screen& screen) {
  std::set<int> blank;
  for (int die = 1; die <= kDice; ++die) {
    // All nine inner cells must be blank. For die 2 these are columns 8 to 10 in rows 9 to 11; a
    // single pip makes the die count as thrown.
    bool empty = true;
    for (int row = 9; row <= 11; ++row) {
      for (int column = 6 * die - 4; column <= 6 * die - 2; ++column) {
        empty = empty && screen.At(column, row).character == ' ';
      }
    }
    if (empty) blank.insert(die);
  }
  return blank;
}

TEST(ComputerSeats, TheCountQuestionAsksForPeopleBesideTheComputers) {
  // The keys include ones the question must refuse. With two computers 3 is too many and the ENTER
  // after it does nothing, so 2 is the answer; with three, both 2 and x are passed over. The
  // accepted digit needs no ENTER, so the next key already belongs to the first name.
  const struct {
    std::vector<PlayLevel> computers;
    std::string keys;
    int people;
    std::string question;
  } cases[] = {
      {{L::kBest}, "0", 0, "How many people play (0 to 3)?  0"},
      {{L::kEasy, L::kBest}, "3\r2Ann\rBo\r", 2, "How many people play (0 to 2)?  2"},
      {{L::kEasy, L::kGood, L::kBest}, "2x1Ann\r", 1, "How many people play (0 to 1)?  1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    TestGame t;
    t.game.computers.levels = c.computers;
    t.device.Type(c.keys);
    EnterPlayers(t.game);
    const int computers = static_cast<int>(c.computers.size());
    EXPECT_EQ(t.state.PlayerCount, c.people + computers);
    EXPECT_EQ(t.state.CurrentPlayer, t.state.PlayerCount);
    // Only people move the base row down: two people give 12 + 2 * 2 = 16, however many computers
    // play.
    EXPECT_EQ(t.state.BaseRow, 12 + 2 * c.people);
    const Screen& screen = t.screen();
    EXPECT_EQ(RowText(screen, 10, 10, static_cast<int>(c.question.size())), c.question)
        << ScreenDump(screen);
    std::string playing_too = "Playing too:";
    for (int k = 1; k <= computers; ++k) {
      const PlayLevel level = c.computers[static_cast<std::size_t>(k - 1)];
      // Computers are numbered from 1 among themselves but sit after the people: with one person,
      // computer 1 is player 2.
      const int player = c.people + k;
      EXPECT_EQ(t.game.computer_seat[player], level);
      EXPECT_EQ(t.state.PlayerNames[player].str(), ComputerName(k, level));
      EXPECT_TRUE(t.state.KeptOffTable[player]);
      playing_too += (k == 1 ? " " : ", ") + ComputerName(k, level);
    }
    // The width is one more than the text so that the closing full stop is compared as well.
    EXPECT_EQ(RowText(screen, 6, 10, static_cast<int>(playing_too.size()) + 1), playing_too + ".");
    for (int player = 1; player <= c.people; ++player) {
      EXPECT_FALSE(t.game.computer_seat[player].has_value());
      EXPECT_FALSE(t.state.KeptOffTable[player]);
    }
  }
  EXPECT_EQ(ComputerName(2, L::kGood), "Computer 2 (good)");
}

TEST(ComputerSeats, WithoutComputersTheQuestionIsTheOldOneAndASeedKeepsEveryoneOffTheTable) {
  for (const bool seeded : {false, true}) {
    TestGame t;
    if (seeded) t.game.fixed_seed = 5;
    // The leading 0 must be refused when no computer plays; the count of 2 below shows that it
    // was.
    t.device.Type("02Ann\rBo\r");
    EnterPlayers(t.game);
    EXPECT_EQ(t.state.PlayerCount, 2);
    EXPECT_EQ(RowText(t.screen(), 10, 10, 19), "How many Players  2");
    EXPECT_EQ(RowText(t.screen(), 6, 1), std::string(80, ' '));
    for (int player = 1; player <= 2; ++player) {
      EXPECT_FALSE(t.game.computer_seat[player].has_value());
      EXPECT_EQ(t.state.KeptOffTable[player], seeded);
    }
  }
}

// Checks both the length of a walk and where it leads, by replaying its scan codes on a card of
// three columns with 13 cells each.
TEST(ComputerTurn, TheHighlightWalksAShortestWayOverTheCard) {
  const struct {
    int from, to;
    std::size_t steps;
  } cases[] = {
      {1, 1, 0}, {1, 2, 1},  {1, 14, 1},  {1, 27, 1}, {1, 39, 1}, {1, 13, 2},
      {1, 7, 6}, {1, 33, 7}, {13, 14, 1}, {20, 7, 1}, {1, 20, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
    // The short cases use the wrap at the edges: 1 to 27 is one step left, 1 to 39 one step up. 1
    // to 13 takes two, right to 14 and up to 13, instead of twelve down.
    const std::vector<std::uint8_t> walk = HighlightWalk(c.from, c.to);
    EXPECT_EQ(walk.size(), c.steps);
    int cell = c.from;
    for (const std::uint8_t scan : walk) {
      // Sideways steps stay in the row and wrap: right from 30 would be 43, so it becomes 4. Up
      // and down run through all 39 cells as one ring, so down from 13 is 14, the top of the next
      // column.
      if (scan == kScanRight) cell = cell + 13 > 39 ? cell - 26 : cell + 13;
      if (scan == kScanLeft) cell = cell - 13 < 1 ? cell + 26 : cell - 13;
      if (scan == kScanDown) cell = cell == 39 ? 1 : cell + 1;
      if (scan == kScanUp) cell = cell == 1 ? 39 : cell - 1;
    }
    EXPECT_EQ(cell, c.to);
  }
}

// One computer alone from the title, with `pace`; `keys` typed at their times.
struct WatchedGame {
  explicit WatchedGame(int pace, std::uint32_t seed = 3) {
    t.device.WaitWithoutLimit();
    t.game.computers = {.levels = {L::kEasy}, .pace_milliseconds = pace};
    t.game.fixed_seed = seed;
    // The 0 answers the count question with no people, which makes the computer player 1.
    t.device.Type("20");
  }
  // Plays until the end message waits for its key; false if the game did not get there.
  bool Play() {
    // The game ends by waiting for a key the script does not hold, whether at the end message or
    // back at the menu after ESC. The exception is therefore the normal way out, and the text in
    // row 6 tells the two apart.
    try {
      RunProgram(t.game, 0);
    } catch (const ScriptExhausted&) {
    }
    return RowText(t.device.LastShown(), 6).find("Press any key to continue.") != std::string::npos;
  }
  TestGame t;
};

TEST(ComputerTurn, EveryStepIsShownForThePaceAndTheHighlightWalksToTheChosenCell) {
  WatchedGame watched(500);
  // Every highlight the placement shows, with how long it stood, and each turn's first
  // screen, at which the name and "Roll the Dice" must stand for a step before the throw.
  struct Shown {
    int cell;
    // When the highlight was first seen on this cell; later screens with the same cell do not
    // change it.
    milliseconds at;
    bool wildcard;
  };
  std::vector<std::vector<Shown>> walks;
  std::vector<milliseconds> turn_starts, first_clicks;
  int last_turn = 0;
  watched.t.device.WhenShown([&](const Screen& screen) {
    const milliseconds now = watched.t.device.Elapsed();
    const std::string turn = RowText(screen, 9, 32, 2);
    // The prompt is tested first because std::stoi throws on text that is no number, and other
    // screens need not have one there. It stops at a trailing blank, so "7 " reads as 7.
    if (RowText(screen, 16, 8, 13) == "Roll the Dice" && std::stoi(turn) != last_turn) {
      last_turn = std::stoi(turn);
      turn_starts.push_back(now);
      walks.emplace_back();
    }
    // The click count runs through the whole game, so after turn 1 it no longer tells a throw from
    // a wait. The prompt's disappearance does, and the size comparison lets in just one time per
    // turn.
    if (turn_starts.size() > first_clicks.size() && watched.t.device.ClicksSounded() > 0 &&
        RowText(screen, 16, 8, 13) != "Roll the Dice") {
      first_clicks.push_back(now);
    }
    const int cell = HighlightedCell(screen);
    // Before the first turn there is no walk to add to, and walks.back() on an empty vector would
    // be undefined.
    if (cell == 0 || walks.empty()) return;
    const bool wildcard = RowText(screen, 16, 1, 23) == "Arrow to place wildcard";
    if (walks.back().empty() || walks.back().back().cell != cell) {
      walks.back().push_back({cell, now, wildcard});
    }
  });
  ASSERT_TRUE(watched.Play()) << ScreenDump(watched.t.device.LastShown());
  ASSERT_EQ(walks.size(), 39u);
  const GameState& state = watched.t.state;
  for (std::size_t turn = 0; turn < walks.size(); ++turn) {
    SCOPED_TRACE(::testing::Message() << "turn " << turn + 1);
    const auto& walk = walks[turn];
    ASSERT_FALSE(walk.empty());
    EXPECT_EQ(walk.front().cell, 1);
    for (std::size_t step = 1; step < walk.size(); ++step) {
      // A wildcard is placed in a pass of its own, from cell 1 again.
      if (walk[step].cell == 1 && walk[step].wildcard && !walk[step - 1].wildcard) continue;
      EXPECT_EQ(HighlightWalk(walk[step - 1].cell, walk[step].cell).size(), 1u);
      EXPECT_GE(walk[step].at - walk[step - 1].at, milliseconds(500));
    }
    // The last cell highlighted in a turn is the one chosen, and a used cell is still marked when
    // the game is over.
    EXPECT_TRUE(state.CellUsed[1][walk.back().cell]);
  }
  ASSERT_EQ(first_clicks.size(), turn_starts.size());
  for (std::size_t turn = 0; turn < turn_starts.size(); ++turn) {
    EXPECT_GE(first_clicks[turn] - turn_starts[turn], milliseconds(500)) << turn + 1;
  }
}

TEST(ComputerTurn, TheDiceItThrowsAgainAreMarkedOneByOneBeforeTheyRoll) {
  WatchedGame watched(500);
  int rerolls = 0, marked_dice = 0;
  bool selecting = false;
  std::set<int> marked;
  std::string roll;
  milliseconds last_change{0};
  watched.t.device.WhenShown([&](const Screen& screen) {
    const milliseconds now = watched.t.device.Elapsed();
    // Labels 1 and 5 in the bottom border show that dice are being selected. They stand at column
    // 6 * die - 3, so 3 and 27, in row 8 + 4; the roll number is at column 32 of the same row.
    const bool labels = RowText(screen, 12, 3, 1) == "1" && RowText(screen, 12, 27, 1) == "5";
    // Dice all kept show no screen between two selections, but the roll number moves on.
    if (labels && selecting && RowText(screen, 12, 32, 1) != roll) {
      EXPECT_TRUE(marked.empty());
      selecting = false;
      ++rerolls;
    }
    if (labels) roll = RowText(screen, 12, 32, 1);
    if (labels && !selecting) {
      selecting = true;
      marked.clear();
      last_change = now;
      EXPECT_EQ(RowText(screen, 16, 6, 22), "Select Dice to re-roll");
      EXPECT_TRUE(MarkedDice(screen).empty());
    } else if (labels) {
      const std::set<int> now_marked = MarkedDice(screen);
      // Screens that change no mark are skipped; otherwise they would fail the size check below.
      if (now_marked == marked) return;
      // One more die each step, after a step's pause.
      EXPECT_EQ(now_marked.size(), marked.size() + 1);
      // Together with the size check this means exactly one die was added and none unmarked: {2}
      // may become {2, 5} but not {3, 5}.
      EXPECT_TRUE(
          std::includes(now_marked.begin(), now_marked.end(), marked.begin(), marked.end()));
      EXPECT_GE(now - last_change, milliseconds(500));
      marked = now_marked;
      last_change = now;
    } else if (selecting) {
      // The labels are gone, so the throw has begun. The marks collected so far must equal the
      // empty boxes on this first screen of the roll.
      selecting = false;
      ++rerolls;
      marked_dice += static_cast<int>(marked.size());
      EXPECT_EQ(BlankDiceShown(screen), marked) << ScreenDump(screen);  // just those are thrown
      EXPECT_GE(now - last_change, milliseconds(500));
    }
  });
  ASSERT_TRUE(watched.Play());
  // Both re-rolls of each of the 39 turns count, also those that throw nothing.
  EXPECT_EQ(rerolls, 2 * 39);
  EXPECT_GT(marked_dice, 39);  // it does throw dice again
}

TEST(ComputerTurn, PaceAndHurryingNeverChangeTheDice) {
  // Seed 3 is also WatchedGame's default, so the three games are comparable. The temporary
  // TestGame lives until the end of this statement, long enough for its path to be used by the
  // call.
  const std::vector<int> fast = PlayComputersAlone({L::kEasy}, 3, TestGame().game.high_score_path);
  WatchedGame hurried(2000);
  // Keys now and then hurry a turn; the game takes its pauses again in the next.
  for (int k = 1; k <= 30; ++k) hurried.t.device.TypeAt(milliseconds(9000 * k), k % 2 ? "x" : "?");
  ASSERT_TRUE(hurried.Play());
  WatchedGame slow(2000);
  ASSERT_TRUE(slow.Play());
  EXPECT_EQ(fast, (std::vector<int>{GrandTotal(slow.t.state, 1)}));
  EXPECT_EQ(GrandTotal(hurried.t.state, 1), GrandTotal(slow.t.state, 1));
  // Shows that the keys did shorten pauses; without this, equal totals would prove nothing about
  // hurrying.
  EXPECT_LT(hurried.t.device.Elapsed(), slow.t.device.Elapsed());
}

// The spoken and the screen-reader modes draw the throws differently, never other dice.
TEST(ComputerTurn, NoModeChangesTheDice) {
  const std::vector<int> plain = PlayComputersAlone({L::kEasy}, 8, TestGame().game.high_score_path);
  for (const bool screen_reader : {false, true}) {
    SCOPED_TRACE(screen_reader ? "screen reader" : "spoken");
    // The seed must be the 8 used for the plain game above, or the totals could not be compared.
    // Pace 0 leaves the mode as the difference under test.
    WatchedGame watched(0, 8);
    if (screen_reader) {
      watched.t.console.SetScreenReader(true);
    } else {
      watched.t.device.EnableSpeech();
    }
    ASSERT_TRUE(watched.Play()) << ScreenDump(watched.t.device.LastShown());
    EXPECT_EQ(plain, (std::vector<int>{GrandTotal(watched.t.state, 1)}));
  }
}

TEST(ComputerTurn, EscapeInAnyPauseAbandonsTheGame) {
  for (const int at : {10, 6500, 8000, 10000, 15000}) {  // the title ends after 6 s
    SCOPED_TRACE(at);
    WatchedGame watched(500);
    watched.t.device.TypeAt(milliseconds(at), "\x1b");
    EXPECT_FALSE(watched.Play());
    EXPECT_EQ(RowText(watched.t.device.LastShown(), 4, 10, 32), "Enter the number of your choice:");
    // Seen at the next pause, after the throw in progress at most.
    EXPECT_LT(watched.t.device.Elapsed(), milliseconds(std::max(at, 6200) + 4000));
  }
}

TEST(ComputersAlone, TheSeedRepeatsTheGameAndNoComputerEntersTheTable) {
  TestGame t;
  std::set<std::vector<int>> games;
  for (const std::uint32_t seed : {1u, 2u, 3u}) {
    const std::vector<int> scores =
        PlayComputersAlone({L::kEasy, L::kBest}, seed, t.game.high_score_path, t.game.strategy);
    ASSERT_EQ(scores.size(), 2u);
    // The same call a second time, on the same table file, must give the same scores.
    EXPECT_EQ(
        PlayComputersAlone({L::kEasy, L::kBest}, seed, t.game.high_score_path, t.game.strategy),
        scores);
    games.insert(scores);
  }
  // The set drops duplicates, so three entries mean that the three seeds gave three different
  // results.
  EXPECT_EQ(games.size(), 3u);
  std::string blank_table;
  for (int entry = 1; entry <= kTableEntries; ++entry)
    blank_table += std::string(20, ' ') + "\r\n0\r\n";
  EXPECT_EQ(ReadBytes(t.game.high_score_path), blank_table);
}

// A person against two computers, to the end: the person enters the table, they do not. The
// automatic player types while the computers play too, and each such key only hurries them.
TEST(ComputersAlone, APersonAndTwoComputersPlayTheWholeGame) {
  TestGame t(2);
  t.game.computers = {.levels = {L::kEasy, L::kBest}, .pace_milliseconds = 800};
  Autoplayer player(t, AutoplayerOptions{.players = 1, .seed = 4});
  EXPECT_EQ(RunProgram(t.game, 0), 0) << player.Confusion();
  ASSERT_EQ(player.GamesFinished(), 1) << player.Confusion();
  const GameState& final_state = player.FinalStates().front();
  EXPECT_EQ(final_state.PlayerCount, 3);
  EXPECT_EQ(final_state.TurnNumber, kTurns);
  for (int p = 1; p <= 3; ++p) {
    int used = 0;
    for (int cell = 1; cell <= kCells; ++cell) used += final_state.CellUsed[p][cell] ? 1 : 0;
    EXPECT_GE(used, kCells - 1) << p;  // a wildcard may refill a 0 and leave a cell open
  }
  const std::string table = ReadBytes(t.game.high_score_path);
  // Compares just the head of the file: 5 bytes for "Ann" and its line end, the digits, and 2 for
  // the next line end. A total of 250 gives 5 + 3 + 2 = 10 bytes.
  EXPECT_EQ(table.substr(0, 5 + std::to_string(GrandTotal(final_state, 1)).size() + 2),
            "Ann\r\n" + std::to_string(GrandTotal(final_state, 1)) + "\r\n");
  EXPECT_EQ(table.find("Computer"), std::string::npos);
}

TEST(ComputersAlone, PlayersKeptOffTheTableTakeNoPlace) {
  GameState state;
  ResetGameState(state);
  state.PlayerCount = 3;
  const char* names[] = {"Ann", "Computer 1 (best)", "Cy"};
  for (int player = 1; player <= 3; ++player) {
    state.PlayerNames[player] = names[player - 1];
    // The totals are 100, 200 and 300, so the player kept off would stand between the other two.
    // Ann directly after Cy, and a blank third entry, show that no gap and no trace is left.
    state.CombinedTotal[1][player] = static_cast<Integer>(100 * player);
  }
  state.KeptOffTable[2] = true;
  MergeHighScores(state);
  EXPECT_EQ(TableEntries(state)[0], (TableEntry{"Cy", 300}));
  EXPECT_EQ(TableEntries(state)[1], (TableEntry{"Ann", 100}));
  EXPECT_EQ(TableEntries(state)[2], (TableEntry{std::string(20, ' '), 0}));
}

TEST(ComputersAlone, EveryComputerMoveIsSpoken) {
  WatchedGame watched(0);
  watched.t.device.EnableSpeech();
  ASSERT_TRUE(watched.Play());
  std::string heard;
  for (const auto& utterance : watched.t.device.Spoken()) heard += utterance.text + "\n";
  const std::string name = "Computer 1 (easy)";
  EXPECT_NE(heard.find("Playing too: " + name + ". How many people play? 0 to 3."),
            std::string::npos);
  int turns = 0, places = 0, keeps = 0;
  for (std::size_t at = 0; (at = heard.find(name, at)) != std::string::npos; at += name.size()) {
    // What follows the name decides the kind of announcement; other mentions, such as the list of
    // players, count for nothing. A name at the very end is no problem, since substr accepts a
    // start equal to the length and returns an empty string.
    const std::string rest = heard.substr(at + name.size(), 30);
    turns += rest.starts_with(", turn ") ? 1 : 0;
    places += rest.starts_with(" places the ") ? 1 : 0;
    keeps += rest.starts_with(" keeps ") || rest.starts_with(" throws all") ? 1 : 0;
  }
  int results = 0;
  for (const char* result : {"Placed ", "Wildcard placed: ", "Five of a kind again"}) {
    // Counts the outcomes of placements under their three possible openings, to be matched one for
    // one with the "places the" announcements.
    for (std::size_t at = 0; (at = heard.find(result, at)) != std::string::npos; ++at) ++results;
  }
  EXPECT_EQ(turns, 39);
  // At least one placement per turn; a wildcard adds a further one in the same turn, so the number
  // may exceed 39.
  EXPECT_GE(places, 39);
  EXPECT_EQ(results, places);
  EXPECT_EQ(keeps, 2 * 39);
  EXPECT_NE(heard.find(name + ", turn 39 of 39."), std::string::npos);
  EXPECT_NE(
      heard.find("Game over. " + name + ", " + std::to_string(GrandTotal(watched.t.state, 1))),
      std::string::npos);
}

}  // namespace
}  // namespace dalvo
