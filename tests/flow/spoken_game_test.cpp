// A whole game played by ear: a listener that hears only what the game says (the scripted
// device records every utterance) answers with keys, and checks what it hears against the
// game's state: the faces after every throw, the cell every arrow reaches and what the roll
// would score there, what ENTER placed, the final score and the top twenty in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "flow/program.h"
#include "scorecard/totals.h"
#include "support/test_game.h"

namespace dalvo {
namespace {

using testing::ScreenDump;
using testing::TestGame;

const char* const kRowWords[] = {
    "ones",       "twos",           "threes",          "fours",
    "fives",      "sixes",          "three of a kind", "four of a kind",
    "full house", "small straight", "large straight",  "five of a kind",
    "chance",
};

std::string ExpectedCellName(int cell) {
  return std::to_string(ColumnOfCell(cell)) + "X " + kRowWords[RowOfCell(cell) - 1];
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class Listener {
 public:
  Listener(TestGame& test, std::vector<std::string> names) : test_(test), names_(std::move(names)) {
    test_.device.WhenKeysRunOut([this] { Answer(); });
  }

  int turns_heard = 0;                    // of every player
  int cut_without_key = 0;                // utterances that cut speech short though no key asked
  std::vector<std::string> totals_heard;  // what Ctrl-T said
  int hand_overs_heard = 0;
  int throws_checked = 0;
  int cells_heard = 0;
  int placements_heard = 0;
  std::vector<int> final_scores;
  std::vector<std::pair<std::string, int>> top_twenty;

 private:
  void Type(std::string_view keys) {
    keys_typed_ += static_cast<int>(keys.size());
    test_.device.Type(keys);
  }
  void Arrow(std::uint8_t scan) {
    ++keys_typed_;
    test_.device.PressExtended(scan);
  }

  // `pattern` compiled once: the listener matches thousands of sentences a game, and
  // compiling a pattern costs far more than matching it.
  static const std::regex& Compiled(const std::string& pattern) {
    static std::map<std::string, std::regex> compiled;
    auto found = compiled.find(pattern);
    if (found == compiled.end()) found = compiled.emplace(pattern, std::regex(pattern)).first;
    return found->second;
  }

  static std::smatch Match(const std::string& text, const std::string& pattern) {
    std::smatch match;
    EXPECT_TRUE(std::regex_search(text, match, Compiled(pattern))) << pattern << " in " << text;
    return match;
  }

  // Everything said since the listener last answered, as one text. Only the keys the
  // listener typed may cut speech short, each at most once; what the game says by itself
  // waits its turn, and nothing is cut before the first key.
  std::string HeardSinceLastAnswer() {
    const auto& spoken = test_.device.Spoken();
    std::string heard;
    int cuts = 0;
    for (std::size_t index = answered_; index < spoken.size(); ++index) {
      heard += (heard.empty() ? "" : " ") + spoken[index].text;
      cuts += spoken[index].manner.cut_short ? 1 : 0;
    }
    cut_without_key += std::max(0, cuts - keys_typed_);
    keys_typed_ = 0;
    answered_ = spoken.size();
    return heard;
  }

  void Answer() {
    const std::string heard = HeardSinceLastAnswer();
    // Every key the listener typed made the game say something.
    ASSERT_FALSE(heard.empty()) << "the game waits and has said nothing new";
    CheckPlaced(heard);
    if (EndsWith(heard, "Press any key to begin.")) return Type("2");
    if (EndsWith(heard, "How many players? 1 to 4.")) {
      return Type(std::to_string(names_.size()));
    }
    for (std::size_t player = 1; player <= names_.size(); ++player) {
      if (EndsWith(heard, "Enter the name of player " + std::to_string(player) + ", then ENTER.")) {
        return Type(names_[player - 1] + "\r");
      }
    }
    const int players = static_cast<int>(names_.size());
    if (EndsWith(heard, "is next: press ENTER.") || EndsWith(heard, "to end the game.")) {
      // The hand-over names who is next, and the last one ends the game.
      const bool last = turns_heard == players * kTurns;
      const std::string next = names_[static_cast<std::size_t>(turns_heard % players)];
      EXPECT_TRUE(
          EndsWith(heard, last ? "Press ENTER to end the game." : next + " is next: press ENTER."))
          << heard;
      ++hand_overs_heard;
      return Type("\r");
    }
    if (std::regex_search(heard,
                          Compiled(R"(, turn \d+ of 39\.( Any key rolls [^.]+\.[^.]+\.)?$)"))) {
      const int turn = turns_heard / players + 1;
      const std::string& name = names_[static_cast<std::size_t>(turns_heard % players)];
      // The keys are told once a game, on its first turn.
      EXPECT_EQ(heard.find("Any key rolls") != std::string::npos, turns_heard == 0) << heard;
      ++turns_heard;
      EXPECT_NE(heard.find(name + ", turn " + std::to_string(turn) + " of 39."), std::string::npos)
          << heard;
      // At turn 5 the totals key first: its answer is short.
      if (turn == 5) Type(std::string(1, static_cast<char>(kKeyTellTotals)));
      return Type(" ");
    }
    if (std::regex_search(heard, Compiled(R"(Roll [12]: [\d ]+\.( Select dice [^.]+\.)?$)"))) {
      EXPECT_EQ(heard.find("Select dice") != std::string::npos, throws_checked == 0) << heard;
      // What came before the throw's words answered the totals key.
      if (const auto roll = heard.find("Roll 1: "); roll != std::string::npos && roll > 0) {
        totals_heard.push_back(heard.substr(0, roll - 1));
      }
      return StartMarking(heard);
    }
    if (std::regex_search(heard, Compiled(R"((un)?marked\. (None marked|Marked: [\d ]+)\.$)"))) {
      return NextMark(heard);
    }
    if (heard.find(": highlight on ") != std::string::npos) StartWalk(heard);
    if (placing_) return Walk(heard);
    if (EndsWith(heard, "Press any key to continue.")) {
      std::string pattern = R"(Game over\.)";
      for (const std::string& name : names_) pattern += " " + name + R"(, (\d+)\.)";
      const std::smatch match = Match(heard, pattern);
      for (std::size_t player = 1; player <= names_.size(); ++player) {
        final_scores.push_back(std::stoi(match[player]));
        EXPECT_EQ(final_scores.back(), GrandTotal(test_.state, static_cast<int>(player)));
      }
      return Type(" ");
    }
    if (EndsWith(heard, "Press the ENTER key to proceed.")) {
      const std::regex& entry = Compiled(R"(Place (\d+), ([^,]+), (\d+)\.)");
      for (auto it = std::sregex_iterator(heard.begin(), heard.end(), entry);
           it != std::sregex_iterator(); ++it) {
        EXPECT_EQ(std::stoi((*it)[1]), static_cast<int>(top_twenty.size()) + 1);
        top_twenty.emplace_back((*it)[2], std::stoi((*it)[3]));
      }
      return Type("0");  // the menu takes it: the end
    }
    FAIL() << "the listener cannot tell what to do after: " << heard;
  }

  // The faces heard after a throw; `sorted`: the model has sorted them since.
  void CheckFaces(const std::string& heard, bool sorted) {
    const std::smatch match = Match(heard, R"(Roll (\d): (\d) (\d) (\d) (\d) (\d)\.)");
    faces_.clear();
    for (int die = 1; die <= kDice; ++die) faces_.push_back(std::stoi(match[die + 1]));
    EXPECT_EQ(std::stoi(match[1]), test_.state.RollNumber);
    std::vector<int> model;
    for (int die = 1; die <= kDice; ++die) model.push_back(test_.state.Die(die));
    std::vector<int> expected = faces_;
    if (sorted) std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, model) << heard;
    ++throws_checked;
  }

  // Keeps the dice of the most frequent face and throws the others again, a key at a time.
  void StartMarking(const std::string& heard) {
    CheckFaces(heard, false);
    std::map<int, int> counts;
    for (int face : faces_) ++counts[face];
    const int keep = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                       return a.second < b.second;
                     })->first;
    marks_.clear();
    plan_.clear();
    for (int die = 1; die <= kDice; ++die) {
      if (faces_[die - 1] != keep) plan_.push_back(die);
    }
    // One die marked and unmarked first, to hear both.
    if (!plan_.empty()) plan_.insert(plan_.begin(), {plan_.front(), plan_.front()});
    NextMarkKey();
  }

  void NextMark(const std::string& heard) {
    const std::smatch match =
        Match(heard, R"(Die (\d), a (\d), (un)?marked\. (None marked|Marked: ([\d ]+))\.$)");
    const int die = std::stoi(match[1]);
    EXPECT_EQ(std::stoi(match[2]), faces_[die - 1]);
    if (!marks_.erase(die)) marks_.insert(die);
    EXPECT_EQ(match[3].matched, marks_.count(die) == 0) << heard;
    std::string expected;
    for (int d : marks_) expected += (expected.empty() ? "" : " ") + std::to_string(d);
    EXPECT_EQ(match[5].matched ? match[5].str() : "", expected) << heard;
    // The spoken mode's cursor stands on the label of the die just marked.
    const auto& said = test_.device.Spoken().back();
    EXPECT_EQ(test_.device.LastShown().At(said.focus_column, said.focus_row).character, '0' + die);
    NextMarkKey();
  }

  void NextMarkKey() {
    if (plan_.empty()) return Type("\r");
    Type(std::to_string(plan_.front()));
    plan_.erase(plan_.begin());
  }

  // The placement starts on cell 1: every arrow once, then down through all 39 cells.
  void StartWalk(const std::string& heard) {
    if (heard.find("Roll 3:") != std::string::npos) CheckFaces(heard, true);
    placing_ = true;
    heard_.clear();
    target_ = 0;
    walk_ = {kScanRight, kScanRight, kScanLeft, kScanLeft, kScanUp, kScanDown};
    walk_.insert(walk_.end(), kCells - 1, kScanDown);
  }

  void Walk(const std::string& heard) {
    HearCell(heard);
    if (!walk_.empty()) {
      const std::uint8_t scan = walk_.front();
      walk_.erase(walk_.begin());
      return Arrow(scan);
    }
    if (target_ == 0) {
      ASSERT_EQ(heard_.size(), static_cast<std::size_t>(kCells));
      int best = 1;
      for (const auto& [cell, score] : heard_) {
        if (score > heard_[best]) best = cell;
      }
      ASSERT_GE(heard_[best], 0) << "no cell takes the roll";
      target_ = best;
    }
    const int down = (target_ - test_.state.CursorCell + kCells) % kCells;
    if (down == 0) {
      placing_ = false;
      entered_ = true;
      return Type("\r");
    }
    Arrow(down <= kCells / 2 ? kScanDown : kScanUp);
  }

  // The cell the highlight reached, checked against the card; what the roll would score
  // there is kept (-1: it cannot go there; 1000: a further five of a kind).
  void HearCell(const std::string& heard) {
    const int cell = test_.state.CursorCell;
    const int player = test_.state.CurrentPlayer;
    const std::string name = ExpectedCellName(cell);
    const auto at = heard.rfind(name + ",");
    ASSERT_NE(at, std::string::npos) << "expected " << name << " in: " << heard;
    const std::string said = heard.substr(at);
    if (said.rfind(name + ", free.", 0) == 0) {
      EXPECT_FALSE(test_.state.CellUsed[player][cell]) << said;
    } else {
      const std::smatch used = Match(said, R"(, used, (\d+) points?\.)");
      EXPECT_TRUE(test_.state.CellUsed[player][cell]) << said;
      EXPECT_EQ(std::stoi(used[1]), test_.state.ScoreGrid[player][cell]) << said;
    }
    int score = -1;
    std::smatch would;
    if (std::regex_search(said, would, Compiled(R"(ould score (\d+)\.)"))) {
      score = std::stoi(would[1]);
    } else if (said.find("would add 100") != std::string::npos) {
      score = 1000;
    }
    heard_[cell] = score;
    ++cells_heard;
    // The spoken mode's cursor stands on the highlighted cell's number, or on a free cell's
    // row label, on the highlight's row: never on a blank.
    const auto& utterance = test_.device.Spoken().back();
    const Screen& shown = test_.device.LastShown();
    const ScreenCell& focused = shown.At(utterance.focus_column, utterance.focus_row);
    EXPECT_NE(focused.character, ' ') << ScreenDump(shown);
    bool highlight_on_row = false;
    for (int column = 35; column <= kScreenColumns; ++column) {
      highlight_on_row =
          highlight_on_row || shown.At(column, utterance.focus_row).background == kLightGrey;
    }
    EXPECT_TRUE(highlight_on_row) << "focus " << utterance.focus_column << ","
                                  << utterance.focus_row << "\n"
                                  << ScreenDump(shown);
    if (test_.state.CellUsed[player][cell]) {
      EXPECT_EQ(focused.background, kLightGrey);
    }
  }

  // ENTER placed what the cell said it would score, or raised a five of a kind.
  void CheckPlaced(const std::string& heard) {
    if (!entered_) return;
    entered_ = false;
    std::smatch match;
    std::string cell_name;
    int points = 0;
    int counted = 0;  // what the sentence says the score gains
    const int column = ColumnOfCell(target_);
    if (std::regex_search(heard, match,
                          Compiled(R"((Placed|Wildcard placed:) (\d+) points? in )"
                                   R"(([^.,]+)(, counts (\d+))?\.)"))) {
      points = std::stoi(match[2]);
      cell_name = match[3];
      counted = match[5].matched ? std::stoi(match[5]) : points;
      EXPECT_EQ(points, heard_[target_]) << heard;
    } else {
      match = Match(heard, R"(Five of a kind again: 100 more in ([^,]+)(, counts (\d+))?, )"
                           R"(now (\d+) points\.)");
      cell_name = match[1];
      counted = match[2].matched ? std::stoi(match[3]) : 100;
      points = std::stoi(match[4]);
      EXPECT_EQ(heard_[target_], 1000) << heard;
    }
    EXPECT_EQ(cell_name, ExpectedCellName(target_)) << heard;
    EXPECT_EQ(points, test_.state.ScoreGrid[test_.state.CurrentPlayer][target_]) << heard;
    EXPECT_EQ(counted, column == 1 || points == 0 ? counted : points * column) << heard;
    // The bonus, when it comes, is said as what it adds; the score said is the card's, and
    // it grows by exactly what was said.
    std::smatch bonus;
    if (std::regex_search(heard, bonus, Compiled(R"(Bonus 35 in (\d)X(, counts (\d+))?\.)"))) {
      EXPECT_EQ(std::stoi(bonus[1]), column) << heard;
      counted += bonus[2].matched ? std::stoi(bonus[3]) : 35;
    }
    const int player = test_.state.CurrentPlayer;
    const int score = std::stoi(Match(heard, R"(Score (\d+)\.)")[1]);
    EXPECT_EQ(score, GrandTotal(test_.state, player)) << heard;
    EXPECT_EQ(score, scores_[player] + counted) << heard;
    scores_[player] = score;
    ++placements_heard;
    target_ = 0;
  }

  TestGame& test_;
  std::vector<std::string> names_;
  std::size_t answered_ = 0;
  int keys_typed_ = 0;  // since the last answer
  std::vector<int> faces_;
  std::set<int> marks_;
  std::vector<int> plan_;
  bool placing_ = false;
  std::vector<std::uint8_t> walk_;
  std::map<int, int> heard_;  // cell -> what the roll would score there
  int target_ = 0;
  bool entered_ = false;       // ENTER was typed on target_
  std::map<int, int> scores_;  // each player's score as last heard
};

// One player, and two who hand the dice over, each game played from the transcript alone.
TEST(SpokenGame, AWholeGameIsPlayedByEar) {
  const std::vector<std::vector<std::string>> games = {{"Ann"}, {"Ann", "Bo"}};
  for (const auto& names : games) {
    SCOPED_TRACE(names.size());
    TestGame t(7);
    t.device.EnableSpeech();
    Listener listener(t, names);
    EXPECT_EQ(RunProgram(t.game, 0), 0);
    const int players = static_cast<int>(names.size());
    EXPECT_EQ(listener.turns_heard, players * kTurns);
    EXPECT_EQ(listener.hand_overs_heard, players > 1 ? players * kTurns : 0);
    EXPECT_EQ(listener.throws_checked, 3 * players * kTurns);
    EXPECT_GE(listener.cells_heard, players * kTurns * (kCells + 6));
    EXPECT_GE(listener.placements_heard, players * kTurns);
    EXPECT_EQ(listener.cut_without_key, 0);
    // Ctrl-T at turn 5: the player's score and columns, then the others', under 30 words.
    ASSERT_EQ(listener.totals_heard.size(), names.size());
    for (std::size_t player = 0; player < names.size(); ++player) {
      const std::string& totals = listener.totals_heard[player];
      EXPECT_TRUE(std::regex_search(totals, std::regex("^" + names[player] + R"( \d+\. 1X )")))
          << totals;
      std::istringstream words(totals);
      int count = 0;
      for (std::string word; words >> word;) ++count;
      EXPECT_LT(count, 30) << totals;
      for (const std::string& other : names) EXPECT_NE(totals.find(other), std::string::npos);
    }
    ASSERT_EQ(listener.final_scores.size(), names.size());
    // The table read in order, with this game's scores in it.
    ASSERT_FALSE(listener.top_twenty.empty());
    for (std::size_t place = 1; place < listener.top_twenty.size(); ++place) {
      EXPECT_GE(listener.top_twenty[place - 1].second, listener.top_twenty[place].second);
    }
    for (std::size_t player = 0; player < names.size(); ++player) {
      const std::pair<std::string, int> entry(names[player], listener.final_scores[player]);
      EXPECT_NE(std::find(listener.top_twenty.begin(), listener.top_twenty.end(), entry),
                listener.top_twenty.end())
          << names[player];
    }
  }
}

}  // namespace
}  // namespace dalvo
