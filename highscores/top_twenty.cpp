// STUB: replaced by the real implementation.
#include "highscores/top_twenty.h"
namespace dalvo {
void ShowTopTwenty(Game&) {}
void PadName(Game&, int) {}
}  // namespace dalvo
