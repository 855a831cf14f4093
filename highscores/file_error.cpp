#include "highscores/file_error.h"

#include <cstring>
#include <string>

namespace dalvo {

void HighScoreFileError(Game& game, std::string_view what, int error) {
  std::string message = game.high_score_path + ": ";
  message += what;
  message += ": ";
  message += std::strerror(error);
  message += " (error " + std::to_string(error) + ")";
  game.console.ExitWithError(error, message);
}

void MalformedScoreError(Game& game, int entry, int line, std::string_view problem) {
  std::string message = game.high_score_path + ": entry " + std::to_string(entry) + ", line " +
                        std::to_string(line) + ": ";
  message += problem;
  message += " (error " + std::to_string(kMalformedScoreError) + ")";
  game.console.ExitWithError(kMalformedScoreError, message);
}

}  // namespace dalvo
