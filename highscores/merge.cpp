// STUB: replaced by the real implementation.
#include "highscores/merge.h"
namespace dalvo {
void MergeHighScores(Game&) {}
}  // namespace dalvo
