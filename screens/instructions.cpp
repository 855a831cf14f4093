/*
 * Shows the instruction pages one after another, from a table of fixed text. Each page is drawn in
 * full before it is spoken, because the speech reads the words back from the screen. The key that
 * ends a page is not examined, so there is no way back to an earlier page and no early exit from
 * the loop.
 */
#include "screens/instructions.h"

#include <iterator>
#include <string_view>
#include <vector>

#include "screens/screen_speech.h"

namespace dalvo {

namespace {

// The views do not own their text. They point at string literals, which last as long as the
// program; a view of a temporary string would be left dangling.
struct Page {
  std::vector<std::string_view> lines;
  std::string_view prompt;
};

// The order here is the order of display, and the loop and the spoken page count both follow the
// array's size. The scores quoted in the text, such as 25, 30, 40 and 50, are plain words that
// repeat the values in scorecard/scoring.cpp, so a changed rule has to be changed here too.
const Page kPages[] = {
    {{
         "PC-Triple Dalvo",
         "",
         "Up to four players can play at one time. The players take turns at the dice,",
         "and the screen shows each player in turn with that player's own score card.",
         "Prompts for what to do next appear under the left side of the screen.",
         "Press ENTER to roll the dice.",
         "To select a die for re-rolling press its number; the die is highlighted.",
         "Press the same number again to deselect it.",
         "If you do not want to re-roll any dice, just press ENTER.",
         "",
         "",
         "ESC will always bring you back to the main menu.",
         "",
         "After the third roll place your score by moving the highlight over the score",
         "side of the screen with the arrow keys, then press ENTER.",
         "Score places already used show their score, or 0 if they scored nothing.",
         "The highlight moves only with the left, right, up and down arrow keys.",
         "",
         "",
         "",
         "",
         "The game is over when all players have taken all 39 turns.",
     },
     "Press ANY key for more instructions."},
    {{
         "Triple Dalvo plays much like the dice game you may know from the box.",
         "Each turn has 3 rolls of the dice. Press ENTER to roll.",
         "After the first roll, select the dice you want to roll again by pressing",
         "the number shown at the bottom of each die.",
         "The selected dice are highlighted.",
         "Then press ENTER to re-roll them.",
         " ",
         "Place your numbers on the scoring side by moving the highlight with the",
         "arrow keys to the column and row you want,",
         "then press ENTER.",
         " ",
         "A place in the upper rows scores only the dice that show that row's number.",
         "For example three sixes, one five and one three score 18 points in the",
         "sixes row, 5 points in the fives row or 3 points in the threes row.",
         "The same roll could also go into the 3K row (three of a kind).",
         "A full house (FH) is three of one number and two of another; it scores 25",
         "whatever the numbers are.",
         "A small straight (SS) scores 30 and a large straight (LS) scores 40.",
         "Any roll can go into chance (CH).",
     },
     "Press ANY key for more instructions."},
    {{
         "A five of a kind (DV) scores differently.",
         "The first one in any column scores 50, and so do the second and the third.",
         "Once all three DV places are full, the next five of a kind must be placed",
         "in the DV place of the triple column.",
         "After that you may place the score in any open column and row:",
         "a place with a fixed score (FH, SS, LS) gives that score,",
         "and any other place scores by the dice,",
         "for example five sixes in the sixes row score 30.",
         " ",
         "With a bit of practice you will know where to score.",
         " ",
         "Now Play Triple Dalvo!!!",
     },
     "Press ANY key to get the main menu."},
};

}  // namespace

void InstructionsScreen(Game& game) {
  Console& console = game.console;
  int number = 0;
  for (const Page& page : kPages) {
    ++number;
    console.ClearScreen();
    // Lines carry no position and run down from where ClearScreen leaves the cursor; an empty one
    // just leaves a blank row. A page has room for 23 lines above the prompt on row 24, and the
    // longest has 22.
    for (std::string_view line : page.lines) {
      console.Write(line);
      console.LineBreak();
    }
    // Column 10, row 24. The row has to agree with kPagePromptRow in screens/screen_speech.cpp, or
    // the prompt is not read out as the prompt.
    console.WriteAt(10, 24, page.prompt);
    console.Focus(10, 24);
    SayInstructionsPage(game, number, static_cast<int>(std::size(kPages)));
    console.ReadKey();
  }
}

}  // namespace dalvo
