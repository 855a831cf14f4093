// A finished game's players entering the table: order by score, ties by candidate number,
// names cut to 20, and what negative scores from an edited file do.
#include "highscores/merge.h"

#include <gtest/gtest.h>

#include "highscores/file_support.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

struct Player {
  std::string name;
  int total;
};

struct MergeCase {
  const char* what;
  std::vector<Entry> table;     // entries 1-20 before; the rest empty names and 0
  std::vector<Player> players;  // this game's, 1 to 4
  std::vector<Entry> expected;  // entries 1, 2, ... after
};

// Twenty entries T1..T20 scoring 200, 190, ..., 10.
// Names are built with append: GCC 12 warns falsely on "literal" + string at -O2.
std::vector<Entry> FullTable() {
  std::vector<Entry> table;
  for (int k = 1; k <= 20; ++k)
    table.push_back({std::string("T").append(std::to_string(k)), 210 - 10 * k});
  return table;
}

const std::string kBlank(20, ' ');

TEST(MergeHighScoresTest, EntersPlayersByScoreWithTiesByCandidateNumber) {
  std::vector<Entry> beaten = FullTable();
  beaten.insert(beaten.begin(), {"Winner", 500});
  beaten.push_back({kBlank, 0});  // players 2-4 are absent: twenty spaces and 0
  beaten.push_back({kBlank, 0});
  beaten.push_back({kBlank, 0});

  std::vector<Entry> spread = FullTable();
  spread.insert(spread.begin() + 16, {"D", 50});  // equal to T16: right below it
  spread.insert(spread.begin() + 6, {"C", 145});
  spread.insert(spread.begin() + 1, {"B", 195});
  spread.insert(spread.begin() + 0, {"A", 999});

  std::vector<Entry> zero = {{"A", 10}, {"Two", 5}};
  for (int entry = 3; entry <= 21; ++entry) zero.push_back({"", 0});  // old entries 2-20
  zero.push_back({"Nil", 0});
  zero.push_back({kBlank, 0});

  const MergeCase cases[] = {
      {"one player beats the whole table", FullTable(), {{"Winner", 500}}, beaten},
      {"equal to old entries: below all of them",
       {{"A", 50}, {"B", 40}, {"C", 40}, {"D", 30}},
       {{"X", 40}},
       {{"A", 50}, {"B", 40}, {"C", 40}, {"X", 40}, {"D", 30}, {"", 0}}},
      {"tied players: the lower number first",
       {{"A", 50}},
       {{"P1", 40}, {"P2", 40}, {"P3", 45}},
       {{"A", 50}, {"P3", 45}, {"P1", 40}, {"P2", 40}, {"", 0}}},
      {"four players spread between the old entries",
       FullTable(),
       {{"A", 999}, {"B", 195}, {"C", 145}, {"D", 50}},
       spread},
      {"a total of 0 comes after every 0 already in the table",
       {{"A", 10}},
       {{"Nil", 0}, {"Two", 5}},
       zero},
      {"a long name is cut to 20",
       {},
       {{"Bartholomew Fitzgerald III", 77}},
       {{"Bartholomew Fitzgera", 77}, {"", 0}}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame t;
    ResetGameState(t.state);
    SetTable(t.state, c.table);
    t.state.PlayerCount = static_cast<Integer>(c.players.size());
    for (std::size_t p = 0; p < c.players.size(); ++p) {
      const int player = static_cast<int>(p) + 1;
      t.state.PlayerNames[player] = c.players[p].name;
      // The grand total is the sum of the three combined totals.
      t.state.CombinedTotal[1][player] = static_cast<Integer>(c.players[p].total / 2);
      t.state.CombinedTotal[3][player] =
          static_cast<Integer>(c.players[p].total - c.players[p].total / 2);
    }
    MergeHighScores(t.state);
    for (std::size_t k = 0; k < c.expected.size(); ++k) {
      const int entry = static_cast<int>(k) + 1;
      EXPECT_EQ(t.state.HighScoreNames[entry].str(), c.expected[k].name) << "entry " << entry;
      EXPECT_EQ(t.state.HighScores[entry], c.expected[k].score) << "entry " << entry;
    }
  }
}

// Once a candidate is taken it competes with 0, so a negative score is never the highest
// again: it drops out, and the slots left over keep what they held.
TEST(MergeHighScoresTest, NegativeScoresFromAnEditedFileDropOut) {
  TestGame t;
  ResetGameState(t.state);
  for (int entry = 21; entry <= 24; ++entry) {
    t.state.HighScoreNames[entry] = std::string("old").append(std::to_string(entry));
    t.state.HighScores[entry] = 1;
  }
  SetTable(t.state, {{"A", 10}, {"Minus", -5}, {"C", 3}});
  t.state.PlayerCount = 1;
  t.state.PlayerNames[1] = "Xena";
  t.state.CombinedTotal[1][1] = 20;
  MergeHighScores(t.state);

  std::vector<Entry> expected = {{"Xena", 20}, {"A", 10}, {"C", 3}};
  for (int entry = 4; entry <= 20; ++entry) expected.push_back({"", 0});       // table entries 4-20
  for (int entry = 21; entry <= 23; ++entry) expected.push_back({kBlank, 0});  // players 2-4
  expected.push_back({"old24", 1});  // no candidate is left for the last slot
  for (int entry = 1; entry <= 24; ++entry) {
    EXPECT_EQ(t.state.HighScoreNames[entry].str(), expected[entry - 1].name) << "entry " << entry;
    EXPECT_EQ(t.state.HighScores[entry], expected[entry - 1].score) << "entry " << entry;
  }

  // Every candidate negative, four players among them, so no 0 takes part: the best of them
  // is still the highest of all, and only then do the others drop out.
  std::vector<Entry> negative;
  for (int entry = 1; entry <= kTableEntries; ++entry) negative.push_back({"N", -100 - entry});
  SetTable(t.state, negative);
  t.state.PlayerCount = 4;
  for (int player = 1; player <= 4; ++player) {
    t.state.PlayerNames[player] = "P" + std::to_string(player);
    t.state.CombinedTotal[1][player] = static_cast<Integer>(-10 * player);
  }
  MergeHighScores(t.state);
  EXPECT_EQ(t.state.HighScoreNames[1].str(), "P1");
  EXPECT_EQ(t.state.HighScores[1], -10);
  for (int entry = 2; entry <= kTableEntries; ++entry) {
    EXPECT_EQ(t.state.HighScoreNames[entry].str(), kBlank) << "entry " << entry;
    EXPECT_EQ(t.state.HighScores[entry], 0) << "entry " << entry;
  }
}

}  // namespace
}  // namespace dalvo::testing
