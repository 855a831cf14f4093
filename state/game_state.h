// The one record of all game data for the whole run, the numbering of the score-card
// cells and the reset that starts every visit to the main menu afresh.
#pragma once

#include <array>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dalvo {

// Every counter, face, point value, total, position and option is a signed 16-bit integer.
using Integer = std::int16_t;
using Flag = bool;

// A string of at most N code page 437 bytes; a longer assignment keeps the first N.
template <std::size_t N>
class Text {
 public:
  Text() = default;
  Text(std::string_view text) { Assign(text); }  // NOLINT: texts convert like strings
  Text& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  void Assign(std::string_view text) { value_.assign(text.substr(0, N)); }
  const std::string& str() const { return value_; }
  std::size_t size() const { return value_.size(); }
  bool operator==(const Text&) const = default;

 private:
  std::string value_;
};

// A fixed array indexed from 1 to N, as every index of the game is.
template <typename T, int N>
class OneBased {
 public:
  using iterator = typename std::array<T, N>::iterator;
  using const_iterator = typename std::array<T, N>::const_iterator;

  OneBased() = default;
  // All N items in order, as in `Faces{3, 1, 4, 1, 5}`.
  template <typename... Items>
  requires(N > 1 && sizeof...(Items) == N && (std::convertible_to<Items, T> && ...))
      OneBased(Items... items)
      : items_{static_cast<T>(items)...} {}  // NOLINT: lists convert

  T& operator[](int index) {
    assert(index >= 1 && index <= N);
    return items_[static_cast<std::size_t>(index - 1)];
  }
  const T& operator[](int index) const {
    assert(index >= 1 && index <= N);
    return items_[static_cast<std::size_t>(index - 1)];
  }
  void Fill(const T& value) { items_.fill(value); }
  static constexpr int size() { return N; }
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  bool operator==(const OneBased&) const = default;

 private:
  std::array<T, N> items_{};
};

inline constexpr int kPlayers = 4;
inline constexpr int kDice = 5;
inline constexpr int kColumns = 3;
inline constexpr int kRows = 13;
inline constexpr int kCells = kColumns * kRows;
inline constexpr int kTurns = kCells;
inline constexpr int kTableEntries = 20;  // the stored and shown high-score table
inline constexpr int kMergeEntries = 24;  // the table plus room for four players
inline constexpr std::size_t kPlayerNameLength = 34;
inline constexpr std::size_t kHighScoreNameLength = 20;
// A die holds this while the sort has already taken it.
inline constexpr Integer kTakenDie = 9;

// A player's five dice, die 1 to 5: a face 1..6, or 0 for a blank die.
using Faces = OneBased<Integer, kDice>;

// Rows of a score-card column; rows 1-6 are the upper section, 7-13 the lower.
enum Row : int {
  Ones = 1,
  Twos,
  Threes,
  Fours,
  Fives,
  Sixes,
  ThreeOfAKind,
  FourOfAKind,
  FullHouse,
  SmallStraight,
  LargeStraight,
  FiveOfAKind,
  Chance,
};

// Cells are numbered column by column: column 1 holds 1-13, column 2 14-26, column 3 27-39.
constexpr int CellIndex(int column, int row) {
  return (column - 1) * kRows + row;
}
constexpr int RowOfCell(int cell) {
  return (cell - 1) % kRows + 1;
}
constexpr int ColumnOfCell(int cell) {
  return (cell - 1) / kRows + 1;
}

using PerColumn = OneBased<OneBased<Integer, kPlayers>, kColumns>;  // [column][player]

struct GameState {
  OneBased<OneBased<Integer, kPlayers>, kDice> Dice;  // [die][player]; 0 = blank
  OneBased<Text<kPlayerNameLength>, kPlayers> PlayerNames;
  OneBased<OneBased<Integer, kCells>, kPlayers> ScoreGrid;  // [player][cell], before multiplier
  OneBased<Integer, kDice> SortBuffer;
  PerColumn BottomTotal;
  PerColumn TopTotal;
  PerColumn ColumnTotal;
  PerColumn TopBonus;
  PerColumn CombinedTotal;
  Integer RollNumber = 0;
  Integer TurnNumber = 0;
  Integer DieColumn = 0;
  Integer BaseRow = 0;
  Integer CurrentPlayer = 1;
  Integer PlayerCount = 0;
  // The screen column and row from which the placement highlight counts every cell's place:
  // where cell 1's field starts (scorecard/card_layout.h), not the screen's cursor.
  Integer CursorColumn = 0;
  Integer CursorRow = 0;
  Integer CursorCell = 1;
  Integer SortDiceOption = 0;  // sorting is on while greater than 0
  Flag AbortToMenu = false;
  Flag PlacementRejected = false;
  Flag WildcardPending = false;
  Flag QuitRequested = false;
  OneBased<OneBased<Flag, kCells>, kPlayers> CellUsed;  // [player][cell]
  // Players whose score the top twenty does not take: a computer, a player who asked the
  // coach, every player of a game with known dice.
  OneBased<Flag, kPlayers> KeptOffTable;
  OneBased<Text<kHighScoreNameLength>, kMergeEntries> HighScoreNames;
  OneBased<Integer, kMergeEntries> HighScores;

  // The current player's die d, the lookup nearly every operation makes.
  Integer& Die(int d) { return Dice[d][CurrentPlayer]; }
  Integer Die(int d) const { return Dice[d][CurrentPlayer]; }
};

// Twenty spaces: an empty high-score name, as a new table and the merge hold it.
inline const std::string kBlankHighScoreName(kHighScoreNameLength, ' ');

// Clears AbortToMenu and QuitRequested, the high-score table, the dice, the cards and the
// totals of all players; the sort option, the names and the player count carry over. The
// other flags are cleared where they begin to count: WildcardPending when a game starts,
// PlacementRejected before each placement.
void ResetGameState(GameState& state);

}  // namespace dalvo
