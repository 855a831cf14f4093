// STUB: replaced by the real implementation.
#include "dice/dice_display.h"
namespace dalvo {
void DrawDie(Game&, Integer) {}
void DrawAllDice(Game&) {}
void BlankDice(Game&) {}
}  // namespace dalvo
