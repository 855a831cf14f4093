// The playing screen as a terminal shows it, for the tests that play the game in tmux: the
// dice and their faces, the score card's text, the cells of the placement highlight, and
// the checks of a turn's first screen and of a re-roll's selection.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "state/game_state.h"
#include "terminal/game_pane.h"
#include "terminal/terminal_looks.h"

namespace dalvo::testing {

inline const std::string kRollPrompt = "Roll the Dice";
inline const std::string kReRollPrompt = "Select Dice to re-roll";
inline const std::string kPlacePrompt = "Use arrows to place score, ENTER when done";
inline const std::string kHandOver = "Press ENTER for the next player.          ";

inline std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// An arrow key's bytes: `direction` 'A' up, 'B' down, 'C' right, 'D' left, as terminals send
// it in normal (ESC [) or application (ESC O) cursor mode.
inline std::vector<std::string> ArrowBytes(char direction, bool application) {
  static const char kHex[] = "0123456789abcdef";
  const std::string final_byte = {kHex[direction >> 4], kHex[direction & 15]};
  return {"1b", application ? "4f" : "5b", final_byte};
}

// ---- The dice: die d at columns 6d - 5 to 6d - 1, rows 8 to 12.

inline int DieLeft(int die) {
  return 6 * die - 5;
}

// Where the picture of `die` is not a double-line box (with its digit in the bottom border
// when `labelled`).
inline std::string DieFrameProblems(const PaneGrid& grid, int die, bool utf8, bool labelled) {
  const int left = DieLeft(die);
  std::string wrong;
  auto expect = [&](int column, int row, const std::string& glyph) {
    const std::string shown = GridText(grid, row, column, 1);
    if (shown != glyph || shown == " ") {
      wrong += "(" + std::to_string(column) + "," + std::to_string(row) + ") '" + shown +
               "' for '" + glyph + "'; ";
    }
  };
  expect(left, 8, Glyph(201, utf8));
  for (int i = 1; i <= 3; ++i) expect(left + i, 8, Glyph(205, utf8));
  expect(left + 4, 8, Glyph(187, utf8));
  for (int row = 9; row <= 11; ++row) {
    expect(left, row, Glyph(186, utf8));
    expect(left + 4, row, Glyph(186, utf8));
  }
  expect(left, 12, Glyph(200, utf8));
  expect(left + 1, 12, Glyph(205, utf8));
  expect(left + 2, 12, labelled ? std::to_string(die) : Glyph(205, utf8));
  expect(left + 3, 12, Glyph(205, utf8));
  expect(left + 4, 12, Glyph(188, utf8));
  return wrong;
}

// The face `die` shows, 0 for an empty box; -1 when its nine inner cells are no face.
inline int Face(const PaneGrid& grid, int die, bool utf8) {
  static const char* const kPips[7] = {".........", "....P....", ".P.....P.", ".P..P..P.",
                                       "P.P...P.P", "P.P.P.P.P", "P.PP.PP.P"};
  std::string pips;
  for (int row = 9; row <= 11; ++row) {
    for (int column = DieLeft(die) + 1; column <= DieLeft(die) + 3; ++column) {
      const std::string shown = GridText(grid, row, column, 1);
      if (shown == Glyph(2, utf8)) {
        pips += 'P';
      } else if (shown == " ") {
        pips += '.';
      } else {
        return -1;
      }
    }
  }
  for (int face = 0; face <= 6; ++face) {
    if (pips == kPips[face]) return face;
  }
  return -1;
}

// Which dice are marked for the re-roll, die 1 to 5.
using Marks = OneBased<bool, kDice>;

inline Faces FacesShown(const PaneGrid& grid, bool utf8) {
  Faces faces;
  for (int die = 1; die <= kDice; ++die) faces[die] = static_cast<Integer>(Face(grid, die, utf8));
  return faces;
}

inline bool AllThrown(const Faces& faces) {
  for (int face : faces) {
    if (face < 1 || face > 6) return false;
  }
  return true;
}

inline std::string FacesText(const Faces& faces) {
  std::string text;
  for (int face : faces) text += std::to_string(face) + " ";
  return text;
}

// Where `die` is not white on blue, its frame black instead when `marked`, its label yellow.
inline std::string DieLookProblems(const PaneGrid& grid, const std::string& term, int die,
                                   bool marked, bool labelled) {
  const Look white = ExpectedLook(term, 15, 1);
  const Look black = ExpectedLook(term, 0, 1);
  const Look label = ExpectedLook(term, 14, 1);
  const int left = DieLeft(die);
  std::string wrong;
  for (int row = 8; row <= 12; ++row) {
    for (int column = left; column <= left + 4; ++column) {
      const bool border = row == 8 || row == 12 || column == left || column == left + 4;
      const bool label_cell = labelled && row == 12 && column == left + 2;
      const Look& look = label_cell ? label : border && marked ? black : white;
      const std::string where = "die " + std::to_string(die) + " (" + std::to_string(column) + "," +
                                std::to_string(row) + ") ";
      if (row > static_cast<int>(grid.size()) || column > static_cast<int>(grid[row - 1].size())) {
        wrong += where + "missing; ";
      } else if (const PaneCell& cell = grid[row - 1][column - 1]; !SameLook(cell, look)) {
        wrong += where + "fg " + std::to_string(cell.foreground) + " bg " +
                 std::to_string(cell.background) + " bold " + std::to_string(cell.bold) + "; ";
      }
    }
  }
  return wrong;
}

inline std::string DiceLookProblems(const PaneGrid& grid, const std::string& term,
                                    const Marks& marks, bool labelled) {
  std::string wrong;
  for (int die = 1; die <= 5; ++die) {
    wrong += DieLookProblems(grid, term, die, marks[die], labelled);
  }
  return wrong;
}

// ---- The score card, columns 35 to 79 of rows 1 to 25.

// A number field of the card `width` wide, right-aligned; 0 blank unless `zero_shown` (a
// used cell).
inline std::string Field(int value, int width, bool zero_shown) {
  std::string text;
  if (value < 10) text += ' ';
  if (width == 3 && value < 100) text += ' ';
  return text + (value == 0 && !zero_shown ? " " : std::to_string(value));
}

struct CardText {
  std::vector<std::string> rows = std::vector<std::string>(26, std::string(45, ' '));
  void Put(int column, int row, const std::string& text) {
    rows[row].replace(static_cast<std::size_t>(column - 35), text.size(), text);
  }
};

inline CardText EmptyCard() {
  CardText card;
  auto hyphens = [&card](int row) {
    card.Put(58, row, "-");
    card.Put(67, row, "-");
  };
  card.Put(44, 1, "T r i p l e  D a l v o  S c o r e");
  card.Put(53, 2, "1X       2X       3X");
  card.Put(53, 3, "--       --       --");
  for (int row = 1; row <= 6; ++row) {
    card.Put(47, row + 3, std::to_string(row) + " -   ");
    hyphens(row + 3);
  }
  for (int row : {10, 21, 23}) card.Put(47, row, "     ---      ---      ---");
  card.Put(40, 11, "Top Total.   ");
  card.Put(43, 12, "         ---      ---      ---");
  card.Put(40, 13, "Bonus  -     ");
  const char* const kLower[] = {"3K -  ", "4K -  ", "FH -  ", "SS -  ",
                                "LS -  ", "DV - ",  "CH -  "};
  for (int row = 14; row <= 20; ++row) card.Put(47, row, kLower[row - 14]);
  card.Put(38, 22, "Bottom Total. ");
  card.Put(35, 24, "Combined Totals  ");
  for (int row : {11, 13, 14, 15, 16, 17, 18, 19, 20, 22, 24}) hyphens(row);
  card.Put(38, 25, "Grand Total   ");
  return card;
}

// The first column of row `row` that belongs to the card alone: "Turn" ends at column 35 and
// the prompts of row 16 at 42.
inline int CardColumn(int row) {
  return row == 16 ? 43 : row == 24 ? 35 : 36;
}

inline void ExpectCard(const GamePane& pane, const PaneGrid& grid, const CardText& card) {
  for (int row = 1; row <= 25; ++row) {
    const int first = CardColumn(row);
    EXPECT_EQ(Trimmed(GridText(grid, row, first, 80 - first)),
              Trimmed(card.rows[row].substr(static_cast<std::size_t>(first - 35))))
        << "card row " << row << pane.Dump();
  }
  const std::string& term = pane.terminal().term;
  EXPECT_EQ(LookMismatches(grid, 44, 1, 33, 1, ExpectedLook(term, 0, 15)), "")
      << "card title" << pane.Dump();
  // Between its texts the card leaves the blanks of the screen's clear, whose foreground is
  // that of the screen before (cyan after a hand-over).
  const Look yellow = ExpectedLook(term, 14, 0);
  EXPECT_EQ(LookMismatches(grid, 35, 2, 45, 14, yellow), "") << pane.Dump();
  EXPECT_EQ(LookMismatches(grid, 43, 16, 37, 1, yellow), "") << pane.Dump();
  EXPECT_EQ(LookMismatches(grid, 35, 17, 45, 9, yellow), "") << pane.Dump();
}

// ---- The placement highlight.

using CellList = std::vector<std::pair<int, int>>;  // (column, row)

// The screen cells of card cell `cell` (1-39): rows 4-9 and 14-20, three wide for the large
// straight and five of a kind rows, ending at column 54, 63 or 72.
inline CellList CellPlace(int cell) {
  const int row = (cell - 1) % 13 + 1;
  const int column = (cell - 1) / 13 + 1;
  const int screen_row = row <= 6 ? row + 3 : row + 7;
  const int width = row == 11 || row == 12 ? 3 : 2;
  const int last = 54 + 9 * (column - 1);
  CellList cells;
  for (int c = last - width + 1; c <= last; ++c) cells.push_back({c, screen_row});
  return cells;
}

// The cells of the card in the highlight's light grey (reverse video without colours).
inline CellList GreyCells(const PaneGrid& grid, const std::string& term) {
  const Look grey = ExpectedLook(term, 0, 15);
  CellList cells;
  for (int row = 2; row <= 25 && row <= static_cast<int>(grid.size()); ++row) {
    for (int column = 43; column <= 79 && column <= static_cast<int>(grid[row - 1].size());
         ++column) {
      const PaneCell& cell = grid[row - 1][column - 1];
      if (cell.background == grey.background && cell.reverse == grey.reverse) {
        cells.push_back({column, row});
      }
    }
  }
  return cells;
}

inline std::string CellsText(const CellList& cells) {
  std::string text;
  for (const auto& [column, row] : cells) {
    text += "(" + std::to_string(column) + "," + std::to_string(row) + ")";
  }
  return text;
}

// ---- Whole screens.

// A turn's first screen: the name highlighted, five empty dice, the card, the turn and roll
// counters and the throw prompt, each in its colours.
inline void ExpectTurnStart(GamePane& pane, const PaneGrid& grid, const std::string& name, int turn,
                            const CardText& card) {
  const std::string& term = pane.terminal().term;
  const bool utf8 = pane.utf8();
  EXPECT_EQ(GridText(grid, 6, 1, static_cast<int>(name.size()) + 1), name + " ") << pane.Dump();
  EXPECT_EQ(LookMismatches(grid, 1, 6, static_cast<int>(name.size()), 1, ExpectedLook(term, 0, 3)),
            "")
      << "name" << pane.Dump();
  for (int die = 1; die <= 5; ++die) {
    EXPECT_EQ(DieFrameProblems(grid, die, utf8, false), "") << pane.Dump();
    EXPECT_EQ(Face(grid, die, utf8), 0) << "die " << die << pane.Dump();
  }
  EXPECT_EQ(DiceLookProblems(grid, term, {}, false), "") << pane.Dump();
  const Look yellow = ExpectedLook(term, 14, 0);
  const struct {
    int row;
    std::string text;
  } counters[] = {{8, "Turn"}, {9, std::to_string(turn)}, {11, "Roll"}, {12, "1"}};
  for (const auto& counter : counters) {
    const int length = static_cast<int>(counter.text.size());
    EXPECT_EQ(Trimmed(GridText(grid, counter.row, 32, std::max(length, 3))), counter.text)
        << pane.Dump();
    EXPECT_EQ(LookMismatches(grid, 32, counter.row, length, 1, yellow), "")
        << counter.text << pane.Dump();
  }
  EXPECT_EQ(GridText(grid, 16, 8, 13), kRollPrompt) << pane.Dump();
  EXPECT_EQ(LookMismatches(grid, 8, 16, 13, 1, ExpectedLook(term, 14, 15)), "")
      << "throw prompt" << pane.Dump();
  ExpectCard(pane, grid, card);
}

// The re-roll selection: every die thrown, labelled 1-5 and framed as `marks` says, the roll
// counter at `roll` and the prompt in its colours.
inline bool ShowsSelection(const GamePane& pane, const PaneGrid& grid, int roll,
                           const Marks& marks) {
  std::string wrong;
  for (int die = 1; die <= 5; ++die) wrong += DieFrameProblems(grid, die, pane.utf8(), true);
  return wrong.empty() && AllThrown(FacesShown(grid, pane.utf8())) &&
         DiceLookProblems(grid, pane.terminal().term, marks, true).empty() &&
         Trimmed(GridText(grid, 12, 32, 3)) == std::to_string(roll) &&
         GridText(grid, 16, 6, static_cast<int>(kReRollPrompt.size())) == kReRollPrompt &&
         LookMismatches(grid, 6, 16, static_cast<int>(kReRollPrompt.size()), 1,
                        ExpectedLook(pane.terminal().term, 14, 15))
             .empty();
}

}  // namespace dalvo::testing
