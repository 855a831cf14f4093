#include "screens/title.h"

#include "console/colours.h"
#include "screens/screen_speech.h"

namespace dalvo {

namespace {

constexpr int kTextColumn = 6;
constexpr int kTitleRow = 2;
constexpr int kNoticeRow = 10;
constexpr int kPressKeyColumn = 28;
constexpr int kPressKeyRow = kScreenRows;
constexpr int kTitleMilliseconds = 6000;

// These nine lines fill rows 10 to 18; SayTitle reads rows 10 to 22, so four more would still be
// spoken.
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
  console.SetColours(kBlack, kLightGrey);
  console.ClearScreen();
  console.WriteAt(kTextColumn, kTitleRow, "P C - T R I P L E - D A L V O    rev 1.05");
  int row = kNoticeRow;
  for (const char* line : kNotice) console.WriteAt(kTextColumn, row++, line);
  SayTitle(game);
  // With a screen reader or speech the prompt is there at once: the title is read, or
  // heard, at the player's own pace.
  if (!console.StillScreens()) console.Delay(kTitleMilliseconds);  // keys wait in the queue
  console.WriteAt(kPressKeyColumn, kPressKeyRow, "<Press any Key to Begin>");
  console.Focus(kPressKeyColumn, kPressKeyRow);
  SayTitlePrompt(game);
  console.WaitForKey();
}

}  // namespace dalvo
