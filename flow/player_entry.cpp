#include "flow/player_entry.h"

#include "console/symbols.h"
#include "flow/menu_speech.h"

namespace dalvo {

namespace {

// Blinks the marker at column 27, row 10 until a key waits; the test comes only after the
// blank phase, so the marker is always gone when the key is read.
void BlinkUntilKey(Console& console) {
  do {
    console.PlaceCursor(27, 10);
    console.WriteChar(kFilledFace);
    console.Delay(100);
    console.PlaceCursor(27, 10);
    console.WriteChar(' ');
    console.Delay(100);
  } while (!console.KeyAvailable());
}

void EnterNames(Game& game) {
  GameState& state = game.state;
  Console& console = game.console;
  state.BaseRow = 12;
  for (state.CurrentPlayer = 1; state.CurrentPlayer <= state.PlayerCount; ++state.CurrentPlayer) {
    console.PlaceCursor(10, state.BaseRow);
    console.Write("Enter the name of player #");
    console.WriteNumber(state.CurrentPlayer);
    console.Write(" ");
    SayNameQuestion(game);
    state.PlayerNames[state.CurrentPlayer] = console.ReadLine();  // kept to 34 characters
    state.BaseRow = static_cast<Integer>(state.BaseRow + 2);
  }
  state.CurrentPlayer = state.PlayerCount;
}

}  // namespace

void EnterPlayers(Game& game) {
  GameState& state = game.state;
  Console& console = game.console;
  state.PlayerCount = 5;  // so that the question is asked at least once
  while (state.PlayerCount > 4) {
    console.ClearScreen();
    console.WriteAt(10, 10, "How many Players ");
    SayPlayerCountQuestion(game);
    if (console.StillScreens()) {
      // Nothing blinks for a screen reader, which would read every blink.
      console.Focus(10, 10);  // on the question
      console.WaitForKey();
    } else {
      BlinkUntilKey(console);
    }
    // Every key is echoed as its code less 48: a digit shows itself, ENTER -35, ESC -21.
    const int count = static_cast<int>(console.ReadKey()) - '0';
    console.WriteNumber(count);
    if (count >= 1 && count <= 4) {
      state.PlayerCount = static_cast<Integer>(count);
      EnterNames(game);
    } else {
      SayNotAPlayerCount(game);
    }
  }
}

}  // namespace dalvo
