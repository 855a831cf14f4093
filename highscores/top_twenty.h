// The screen that lists the high-score table in two columns of ten, and the lines on the
// bottom row by which the score file tells of itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "state/game.h"

namespace dalvo {

// Draws the table in the current colours, with the notice of the save before it on the
// bottom row if there is one, and returns once a key is waiting, leaving it.
void ShowTopTwenty(Game& game);
// Pads a name of `length` characters to 20 with spaces.
void PadName(Game& game, int length);

// What the save after the top-twenty screen had to say of the file (a damaged table kept
// aside, the players kept aside), told below the screen once it has been left: the key that
// left the screen is taken, and the next one stays for the menu, as the screen's own would
// have. (A notice of the save before the screen was told on it.)
void TellOfHighScoreFile(Game& game);
// Adds `text` to what the saves have to tell.
void AddHighScoreNotice(Game& game, const std::string& text);

// A line written over the bottom row while the game waits for the file, and the row as it
// was put back when the notice goes.
class BottomRowNotice {
 public:
  explicit BottomRowNotice(Console& console) : console_(console) {}
  ~BottomRowNotice();
  BottomRowNotice(const BottomRowNotice&) = delete;
  BottomRowNotice& operator=(const BottomRowNotice&) = delete;

  void Show(std::string_view text);

 private:
  Console& console_;
  bool shown_ = false;
  std::vector<ScreenCell> row_;
  int column_ = 1;
  int row_number_ = 1;
  int foreground_ = 0;
  int background_ = 0;
};

}  // namespace dalvo
