// What the dice tests share: the expected picture of each face, reading the faces back from
// the screen, and reading a player's five dice in one go (support/test_game.h sets them).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "console/screen.h"
#include "state/game_state.h"
#include "support/test_game.h"

namespace dalvo {

// Readable cells in failure messages.
inline void PrintTo(const ScreenCell& cell, std::ostream* os) {
  *os << "{char " << int{cell.character} << ", fg " << int{cell.foreground} << ", bg "
      << int{cell.background} << "}";
}

}  // namespace dalvo

namespace dalvo::testing {

// Rows 0..4 of the picture of `face`, as code page 437 bytes.
inline std::array<std::string, 5> DiePicture(int face) {
  // Inner rows per face, 'o' a pip; written out by hand, independent of the drawing code.
  static const char* const kInner[7][3] = {
      {"   ", "   ", "   "}, {"   ", " o ", "   "}, {" o ", "   ", " o "}, {" o ", " o ", " o "},
      {"o o", "   ", "o o"}, {"o o", " o ", "o o"}, {"o o", "o o", "o o"},
  };
  std::array<std::string, 5> rows{"\xC9\xCD\xCD\xCD\xBB", "", "", "", "\xC8\xCD\xCD\xCD\xBC"};
  for (int r = 1; r <= 3; ++r) {
    std::string inner = kInner[face][r - 1];
    for (char& c : inner) c = c == 'o' ? '\x02' : ' ';
    rows[static_cast<std::size_t>(r)] = "\xBA" + inner + "\xBA";
  }
  return rows;
}

inline int DieColumnFor(int die) {
  return 6 * die - 5;
}

// The face whose picture stands at die `die`'s place (characters only), or -1 for none.
inline int FaceShown(const Screen& screen, int die, int base_row) {
  for (int face = 0; face <= 6; ++face) {
    const auto picture = DiePicture(face);
    bool same = true;
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 5; ++c) {
        const auto expected = static_cast<std::uint8_t>(
            picture[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
        if (screen.At(DieColumnFor(die) + c, base_row + r).character != expected) same = false;
      }
    }
    if (same) return face;
  }
  return -1;
}

inline Faces FacesShown(const Screen& screen, int base_row) {
  Faces faces;
  for (int die = 1; die <= kDice; ++die) {
    faces[die] = static_cast<Integer>(FaceShown(screen, die, base_row));
  }
  return faces;
}

inline Faces DiceOf(const GameState& state, int player) {
  Faces faces;
  for (int die = 1; die <= kDice; ++die) faces[die] = state.Dice[die][player];
  return faces;
}

// Distinct values in every other player's dice, so that a stray write shows.
inline void FillOtherPlayers(GameState& state, int current) {
  for (int player = 1; player <= kPlayers; ++player) {
    if (player != current) testing::SetDice(state, player, {player, 6, player, 5, player});
  }
}

inline void ExpectOtherPlayersUntouched(const GameState& state, int current) {
  for (int player = 1; player <= kPlayers; ++player) {
    if (player != current) {
      EXPECT_EQ(DiceOf(state, player), (Faces{player, 6, player, 5, player}))
          << "player " << player;
    }
  }
}

}  // namespace dalvo::testing
