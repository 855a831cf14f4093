// STUB: replaced by the real implementation.
#include "scorecard/totals.h"
namespace dalvo {
void UpdateSectionTotals(Game&) {}
void UpdateColumnTotals(Game&) {}
int GrandTotal(const GameState&, int) { return 0; }
}  // namespace dalvo
