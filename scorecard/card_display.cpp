// STUB: replaced by the real implementation.
#include "scorecard/card_display.h"
namespace dalvo {
void DrawScoreCard(Game&) {}
}  // namespace dalvo
