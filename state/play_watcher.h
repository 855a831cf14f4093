// What sees a game go by: the recorder, which writes it down, and the replay, which checks
// it against what was written. The game's flow tells it where a game starts and ends and
// where every turn ends; nothing of the game depends on it.
#pragma once

namespace dalvo {

struct Game;

class PlayWatcher {
 public:
  virtual ~PlayWatcher() = default;
  // Just after the menu's play choice, before the players are asked for.
  virtual void GameStarts(Game& game) = 0;
  // When a turn's roll has been placed, before the hand-over.
  virtual void TurnEnds(const Game& game) = 0;
  // When the game has ended: `finished` after its last turn and the top twenty, otherwise
  // abandoned with ESC.
  virtual void GameEnds(const Game& game, bool finished) = 0;
};

}  // namespace dalvo
