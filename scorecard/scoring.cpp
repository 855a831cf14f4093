// STUB: replaced by the real implementation.
#include "scorecard/scoring.h"
namespace dalvo {
void ScoreChosenCell(Game&) {}
}  // namespace dalvo
