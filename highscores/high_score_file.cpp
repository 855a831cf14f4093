// STUB: replaced by the real implementation.
#include "highscores/high_score_file.h"
namespace dalvo {
bool FileExists(const std::string&) { return false; }
void LoadHighScores(Game&) {}
void SaveHighScores(Game&) {}
}  // namespace dalvo
