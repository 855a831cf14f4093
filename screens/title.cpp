#include "screens/title.h"

namespace dalvo {

namespace {

constexpr const char* kNotice[] = {
    "A dice game for one to four players at one keyboard.",
    "",
    "Every player fills three columns of thirteen rows, scored once,",
    "twice and three times: 39 turns of up to three throws each.",
    "",
    "Throw with any key, pick dice to throw again with 1 to 5 and ENTER,",
    "then place the roll on your card with the arrow keys and ENTER.",
    "",
    "The twenty best scores are kept in 3dviscor.dat.",
};

}  // namespace

void TitleScreen(Game& game) {
  Console& console = game.console;
  console.SetColours(0, 15);  // shown as black on light grey
  console.ClearScreen();
  console.WriteAt(6, 2, "P C - T R I P L E - D A L V O    rev 1.05");
  int row = 10;
  for (const char* line : kNotice) console.WriteAt(6, row++, line);
  console.Delay(6000);  // keys pressed meanwhile wait in the queue
  console.WriteAt(28, 25, "<Press any Key to Begin>");
  console.WaitForKey();
}

}  // namespace dalvo
