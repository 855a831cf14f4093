// The program: start-up, the title, and the main loop of menu, game and high scores.
#pragma once

#include "state/game.h"

namespace dalvo {

// Runs until the menu's quit choice and returns the exit status (0). `word_count` is the
// number of command-line words: any word at all turns dice sorting on.
int RunProgram(Game& game, int word_count);

// What the run hands every game before it starts: the coach key's answer, and the spoken
// mode's answers to Ctrl-T and Ctrl-D outside a game and before a throw. A replay too.
void SetUpCoachAndTellers(Game& game);

// One game from the question for the number of players to the top twenty after it (or to
// its abandonment), as the main loop plays it after the menu's play choice; a replay plays
// a recorded game through it too. Tells `game.watcher` of the game's start, turns and end.
void PlayOneGame(Game& game);

}  // namespace dalvo
