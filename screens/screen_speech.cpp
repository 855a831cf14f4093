/*
 * Speaks the title and the instruction pages mostly by reading rows back from the console's
 * screen, so the callers have to draw the text first.
 */
#include "screens/screen_speech.h"

#include <string>

#include "console/spoken_text.h"

namespace dalvo {

namespace {

// Has to match the row where screens/title.cpp starts its notice; its nine lines fill rows 10 to
// 18, which leaves four spare.
constexpr int kTitleNoticeFirstRow = 10;
constexpr int kTitleNoticeLastRow = 22;
constexpr int kPagePromptRow = 24;

}  // namespace

void SayTitle(Game& game) {
  Console& console = game.console;
  if (!console.Speaking()) return;
  // The spaced capitals of the heading would be read letter by letter.
  console.Say("PC-Triple Dalvo, rev 1.05. " +
              RowsAsProse(console.screen(), kTitleNoticeFirstRow, kTitleNoticeLastRow));
}

void SayTitlePrompt(Game& game) {
  game.console.Say("Press any key to begin.");
}

void SayInstructionsPage(Game& game, int page, int pages) {
  Console& console = game.console;
  if (!console.Speaking()) return;
  console.Say("Instructions, page " + std::to_string(page) + " of " + std::to_string(pages) + ".");
  console.Say(RowsAsProse(console.screen(), 1, kPagePromptRow - 1) + " " +
              RowsAsProse(console.screen(), kPagePromptRow, kPagePromptRow));
}

}  // namespace dalvo
