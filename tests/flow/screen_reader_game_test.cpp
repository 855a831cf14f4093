// A whole game played as a screen reader's user plays it, in the screen-reader mode: the
// player knows only the line at the cursor and the rows that changed since its last key, as
// a reader's review and its reading of new text give them. It checks what it reads against
// the game: every face and mark is there as text, nothing blinks, each throw is drawn once,
// the cursor always stands on words.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "console/keys.h"
#include "flow/program.h"
#include "scorecard/totals.h"
#include "support/test_game.h"

namespace dalvo {
namespace {

using testing::RowText;
using testing::ScreenDump;
using testing::TestGame;

std::string ReadLineTrimmed(const std::string& text) {
  const auto begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// The faces' line, above the dice's pictures.
constexpr int kFacesRow = 7;

bool LineHas(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class ReaderUser {
 public:
  ReaderUser(TestGame& test, std::vector<std::string> names)
      : test_(test), names_(std::move(names)) {
    test_.device.WhenKeysRunOut([this] { Answer(); });
    test_.device.WhenShown([this](const Screen& screen) { Watch(screen); });
  }

  int throws_read = 0;
  int marks_read = 0;
  int placements = 0;
  int most_dice_changes_per_key = 0;
  bool blinked = false;
  bool asked_count = false;
  std::vector<int> final_scores;

 private:
  // Every shown screen: the blinking marker, and how often the dice change between keys.
  void Watch(const Screen& screen) {
    const bool count_question = RowText(screen, 10, 10, 16) == "How many Players";
    blinked = blinked || (count_question && screen.At(27, 10).character == 2);
    asked_count = asked_count || count_question;
    bool dice_changed = false;
    for (int row = 8; row <= 12 && !dice_changed; ++row) {
      dice_changed = RowText(screen, row, 1, 29) != RowText(last_watched_, row, 1, 29);
    }
    last_watched_ = screen;
    if (dice_changed) ++dice_changes_;
    most_dice_changes_per_key = std::max(most_dice_changes_per_key, dice_changes_);
  }

  void Type(const std::string& keys) {
    dice_changes_ = 0;
    test_.device.Type(keys);
  }

  void Answer() {
    const Screen& screen = test_.device.LastShown();
    // The cursor stands on words wherever the game waits.
    ASSERT_TRUE(screen.CursorShown()) << ScreenDump(screen);
    const int focus_column = test_.device.FocusColumn();
    const int row = focus_column > 0 ? test_.device.FocusRow() : screen.TextCursorRow();
    if (focus_column > 0) {
      ASSERT_NE(screen.At(focus_column, row).character, ' ') << row << ScreenDump(screen);
    }
    const std::string line = ReadLineTrimmed(RowText(screen, row));
    changed_.clear();
    // The words left of the card, which shares the rows.
    for (int r = 1; r <= kScreenRows; ++r) {
      if (RowText(screen, r) != RowText(read_, r)) {
        changed_[r] = ReadLineTrimmed(RowText(screen, r, 1, 34));
      }
    }
    read_ = screen;
    Respond(line, row);
  }

  void Respond(const std::string& line, int row) {
    if (::testing::Test::HasFatalFailure()) return;  // no key: the game stops here
    if (LineHas(line, "<Press any Key to Begin>")) return Type("2");
    if (LineHas(line, "0. Ends the Game."))  // the menu's last line, read down to it
      return Type(final_scores.empty() ? "2" : "0");
    if (LineHas(line, "How many Players")) return Type(std::to_string(names_.size()));
    if (LineHas(line, "Enter the name of player #")) {
      return Type(names_[static_cast<std::size_t>(line.back() - '1')] + "\r");
    }
    if (LineHas(line, "Roll the Dice")) return Type(" ");
    if (LineHas(line, "Select Dice to re-roll")) return StartMarking();
    if (line.rfind("Roll ", 0) == 0) return NextMark(row);
    if (row == 18) return Place(ReadLineTrimmed(RowText(test_.device.LastShown(), row, 1, 34)));
    if (LineHas(line, "Press ENTER for the next player.")) return Type("\r");
    if (LineHas(line, "Press any key to continue.")) {
      for (int p = 1; p <= static_cast<int>(names_.size()); ++p) {
        final_scores.push_back(GrandTotal(test_.state, p));
      }
      return Type(" ");
    }
    if (LineHas(line, "Press the ENTER key to proceed")) return Type("0");
    FAIL() << "the reader's user cannot tell what to do at: " << line
           << ScreenDump(test_.device.LastShown());
  }

  // The faces, read from their line of text, are the game's, in screen order, and the
  // first of the changed rows: a reader reading them from the top hears the throw before
  // the pictures.
  void ReadFaces() {
    ASSERT_TRUE(changed_.count(kFacesRow)) << "the faces were not written";
    EXPECT_EQ(changed_.begin()->first, kFacesRow) << changed_.begin()->second;
    std::smatch match;
    ASSERT_TRUE(std::regex_match(changed_[kFacesRow], match,
                                 std::regex(R"(Roll (\d): (\d) (\d) (\d) (\d) (\d)\.)")))
        << changed_[kFacesRow];
    EXPECT_EQ(std::stoi(match[1]), test_.state.RollNumber);
    faces_.clear();
    for (int die = 1; die <= kDice; ++die) {
      faces_.push_back(std::stoi(match[die + 1]));
      if (test_.state.RollNumber < 3) {  // the last roll is sorted for the scoring since
        EXPECT_EQ(faces_.back(), test_.state.Die(die));
      }
    }
    ++throws_read;
  }

  // Keeps the dice of the most frequent face, marking the others one key at a time.
  void StartMarking() {
    ReadFaces();
    std::map<int, int> counts;
    for (int face : faces_) ++counts[face];
    const int keep = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                       return a.second < b.second;
                     })->first;
    plan_.clear();
    marked_.clear();
    for (int die = 1; die <= kDice; ++die) {
      if (faces_[die - 1] != keep) plan_.push_back(die);
    }
    NextMarkKey();
  }

  // After a mark: the cursor on the die's face, and the marks' line says every mark.
  void NextMark(int row) {
    EXPECT_EQ(row, kFacesRow);
    const int die = marked_.back();
    EXPECT_EQ(test_.device.FocusColumn(), 9 + 2 * (die - 1));
    std::string expected = "Marked:";
    for (int d : marked_) expected += " " + std::to_string(d);
    EXPECT_EQ(changed_[15], expected + ".");
    ++marks_read;
    NextMarkKey();
  }

  void NextMarkKey() {
    if (plan_.empty()) return Type("\r");
    marked_.push_back(plan_.front());
    std::sort(marked_.begin(), marked_.end());
    Type(std::to_string(plan_.front()));
    plan_.erase(plan_.begin());
  }

  // TAB through the free cells, reading each one's offer, once round; then TAB to the best
  // and ENTER.
  void Place(const std::string& cell) {
    if (!placing_) {
      if (changed_.count(kFacesRow)) ReadFaces();  // the last throw's faces
      placing_ = true;
      offers_.clear();
      target_.clear();
    }
    const std::string status = ReadLineTrimmed(RowText(test_.device.LastShown(), 19, 1, 34));
    if (target_.empty()) {
      if (status.rfind("free", 0) == 0 && offers_.count(cell) == 0) {
        std::smatch scores;
        offers_[cell] = std::regex_search(status, scores, std::regex(R"(scores (\d+))"))
                            ? std::stoi(scores[1])
                            : -1;
        return Type(std::string(1, static_cast<char>(kKeyNextFreeCell)));
      }
      if (offers_.empty()) return Type(std::string(1, static_cast<char>(kKeyNextFreeCell)));
      target_ = std::max_element(offers_.begin(), offers_.end(), [](auto& a, auto& b) {
                  return a.second < b.second;
                })->first;
    }
    if (cell != target_) return Type(std::string(1, static_cast<char>(kKeyNextFreeCell)));
    placing_ = false;
    ++placements;
    Type("\r");
  }

  TestGame& test_;
  std::vector<std::string> names_;
  Screen read_;                         // the screen at the last key
  Screen last_watched_;                 // the screen shown last
  std::map<int, std::string> changed_;  // row -> its text, of the rows changed since
  int dice_changes_ = 0;                // since the last key
  std::vector<int> faces_;
  std::vector<int> plan_;
  std::vector<int> marked_;
  bool placing_ = false;
  std::map<std::string, int> offers_;  // free cell -> what the roll scores there
  std::string target_;
};

TEST(ScreenReaderGame, AWholeGameIsPlayedFromWhatAReaderReads) {
  TestGame t(11);
  t.console.SetScreenReader(true);
  ReaderUser user(t, {"Ann", "Bo"});
  EXPECT_EQ(RunProgram(t.game, 0), 0);
  EXPECT_TRUE(user.asked_count);
  EXPECT_FALSE(user.blinked);
  EXPECT_LE(user.most_dice_changes_per_key, 1) << "a throw was drawn in frames";
  EXPECT_EQ(user.throws_read, 3 * 2 * kTurns);
  EXPECT_GT(user.marks_read, 2 * kTurns);
  EXPECT_GE(user.placements, 2 * kTurns);
  ASSERT_EQ(user.final_scores.size(), 2u);
  EXPECT_GT(user.final_scores[0], 0);
}

}  // namespace
}  // namespace dalvo
