// STUB: replaced by the real implementation.
#include "scorecard/placement_cursor.h"
namespace dalvo {
void ChooseCell(Game&) {}
void DrawCell(Game&, int) {}
}  // namespace dalvo
