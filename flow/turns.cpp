// STUB: replaced by the real implementation.
#include "flow/turns.h"
namespace dalvo {
void PlayGame(Game&) {}
void DrawPlayerName(Game&) {}
void HighlightPlayerName(Game&) {}
}  // namespace dalvo
