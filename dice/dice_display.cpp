/*
 * Draws the dice from the faces in the game state. DrawDie takes its position from DieColumn and
 * BaseRow, not from a die number, so DieColumn must be set before each call, as DrawAllDice does.
 * Each box is rewritten in full, border included, which also removes labels or frame colours drawn
 * over it.
 */
#include "dice/dice_display.h"

#include <array>
#include <cstdint>

#include "console/colours.h"
#include "dice/die_box.h"

namespace dalvo {

namespace {

constexpr int kDieForeground = kWhite;
constexpr int kDieBackground = kBlue;
constexpr int kDieSize = 5;

constexpr std::uint8_t kEmpty = ' ';

// The nine inner cells of each face 0..6, row by row ('P' a pip). Two and three stand in
// the middle column.
using Inner = std::array<const char*, 3>;
// The index is the face itself, so the empty face 0 must stay first.
constexpr std::array<Inner, 7> kFaces = {{
    {"   ", "   ", "   "},
    {"   ", " P ", "   "},
    {" P ", "   ", " P "},
    {" P ", " P ", " P "},
    {"P P", "   ", "P P"},
    {"P P", " P ", "P P"},
    {"P P", "P P", "P P"},
}};

}  // namespace

int DieColumnOf(int die) {
  return 1 + 6 * (die - 1);
}

void DrawDie(Game& game, Integer face) {
  Console& console = game.console;
  console.SetColours(kDieForeground, kDieBackground);
  // The colours have already changed by now, even when nothing is drawn.
  if (face < 0 || face > 6) return;
  const Inner& inner = kFaces[static_cast<std::size_t>(face)];
  for (int r = 0; r < kDieSize; ++r) {
    console.PlaceCursor(game.state.DieColumn, game.state.BaseRow + r);
    if (r == 0 || r == kDieSize - 1) {
      const bool top = r == 0;
      console.WriteChar(top ? kBoxTopLeft : kBoxBottomLeft);
      for (int i = 0; i < 3; ++i) console.WriteChar(kBoxHorizontal);
      console.WriteChar(top ? kBoxTopRight : kBoxBottomRight);
    } else {
      console.WriteChar(kBoxVertical);
      // Rows 1 to 3 of the box show inner rows 0 to 2.
      for (int i = 0; i < 3; ++i) console.WriteChar(inner[r - 1][i] == 'P' ? kPip : kEmpty);
      console.WriteChar(kBoxVertical);
    }
  }
}

// Leaves DieColumn at 25, the column of the last die.
void DrawAllDice(Game& game) {
  for (int die = 1; die <= kDice; ++die) {
    game.state.DieColumn = static_cast<Integer>(DieColumnOf(die));
    DrawDie(game, game.state.Die(die));
  }
}

void BlankDice(Game& game) {
  for (int die = 1; die <= kDice; ++die) game.state.Die(die) = 0;
  DrawAllDice(game);
}

}  // namespace dalvo
