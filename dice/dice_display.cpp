#include "dice/dice_display.h"

#include <array>
#include <cstdint>

#include "console/colours.h"
#include "console/symbols.h"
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

// The box of a die at `column`, rows `top` to `top` + 4, row by row in the colours set:
// with `inner` every cell, its pips from `inner`; without, only the frame, leaving the pips
// and the middle of the bottom line (where the re-roll writes the die's label) as they are.
void DrawDieBox(Console& console, int column, int top, const Inner* inner) {
  console.PlaceCursor(column, top);
  console.WriteChar(kBoxTopLeft);
  for (int i = 0; i < 3; ++i) console.WriteChar(kBoxHorizontal);
  console.WriteChar(kBoxTopRight);
  for (int r = 1; r <= 3; ++r) {
    console.PlaceCursor(column, top + r);
    console.WriteChar(kBoxVertical);
    if (inner != nullptr) {
      for (int i = 0; i < 3; ++i)
        console.WriteChar((*inner)[r - 1][i] == 'P' ? kFilledFace : kEmpty);
    } else {
      console.PlaceCursor(column + 4, top + r);
    }
    console.WriteChar(kBoxVertical);
  }
  console.PlaceCursor(column, top + kDieSize - 1);
  console.WriteChar(kBoxBottomLeft);
  console.WriteChar(kBoxHorizontal);
  if (inner != nullptr) {
    console.WriteChar(kBoxHorizontal);
  } else {
    console.PlaceCursor(column + 3, top + kDieSize - 1);
  }
  console.WriteChar(kBoxHorizontal);
  console.WriteChar(kBoxBottomRight);
}

}  // namespace

int DieColumnOf(int die) {
  return 1 + 6 * (die - 1);
}

void DrawDie(Game& game, int die) {
  GameState& state = game.state;
  game.console.SetColours(kDieForeground, kDieBackground);
  state.DieColumn = static_cast<Integer>(DieColumnOf(die));
  const Integer face = state.Die(die);
  if (face < 0 || face > 6) return;
  DrawDieBox(game.console, state.DieColumn, state.BaseRow, &kFaces[static_cast<std::size_t>(face)]);
}

void DrawDieFrame(Game& game, int die, bool marked) {
  GameState& state = game.state;
  game.console.SetColours(marked ? kBlack : kWhite, kDieBackground);
  state.DieColumn = static_cast<Integer>(DieColumnOf(die));
  DrawDieBox(game.console, state.DieColumn, state.BaseRow, nullptr);
}

void DrawAllDice(Game& game) {
  for (int die = 1; die <= kDice; ++die) DrawDie(game, die);
}

void BlankDice(Game& game) {
  for (int die = 1; die <= kDice; ++die) game.state.Die(die) = 0;
  DrawAllDice(game);
}

}  // namespace dalvo
