// STUB: replaced by the real implementation.
#include "dice/reroll.h"
namespace dalvo {
void RerollDice(Game&) {}
void DrawDieFrame(Game&, int, bool) {}
}  // namespace dalvo
