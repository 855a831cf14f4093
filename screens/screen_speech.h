// What the title and the instruction pages say: their own text as it stands on the screen.
#pragma once

#include "state/game.h"

namespace dalvo {

// The title and its notice, spoken while the title waits.
void SayTitle(Game& game);
// The prompt that ends the title's wait.
void SayTitlePrompt(Game& game);
// Which page of how many, then the page on the screen, its lines as prose, and its prompt.
void SayInstructionsPage(Game& game, int page, int pages);

}  // namespace dalvo
