// STUB: replaced by the real implementation.
#include "dice/rolling.h"
namespace dalvo {
void RollDie(Game&, int) {}
void RollAllDice(Game&) {}
void SortDice(Game&) {}
void DiceClick(Game&) {}
}  // namespace dalvo
