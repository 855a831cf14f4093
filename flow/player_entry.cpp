// STUB: replaced by the real implementation.
#include "flow/player_entry.h"
namespace dalvo {
void EnterPlayers(Game&) {}
}  // namespace dalvo
