/*
 * Gathers every shown entry and the closing key prompt into one text and speaks it in a single
 * call, or does nothing when the console is not speaking.
 */
#include "highscores/top_twenty_speech.h"

#include <string>

namespace dalvo {

namespace {

// The name as shown, without the blanks that pad it.
std::string Trimmed(const std::string& name) {
  // A name that is empty or all blanks has no such position and is spoken as "no name".
  const auto end = name.find_last_not_of(' ');
  return end == std::string::npos ? "no name" : name.substr(0, end + 1);
}

}  // namespace

void SayTopTwenty(Game& game) {
  const GameState& state = game.state;
  if (!game.console.Speaking()) return;
  std::string text = "The top twenty scorers.";
  int shown = 0;
  for (int entry = 1; entry <= kTableEntries; ++entry) {
    // Skipped entries still count as places, so scores in entries 1 and 3 alone are told as places
    // 1 and 3.
    if (state.HighScores[entry] <= 0) continue;  // not shown either
    ++shown;
    text += " Place " + std::to_string(entry) + ", " + Trimmed(state.HighScoreNames[entry].str()) +
            ", " + std::to_string(state.HighScores[entry]) + ".";
  }
  if (shown == 0) text += " No scores yet.";
  game.console.Say(text + " Press the ENTER key to proceed.");
}

}  // namespace dalvo
