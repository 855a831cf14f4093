// The spoken mode that cannot speak says so at once, not only after the game: a line over the
// screen's last row, kept until the game shows another screen, and a short falling signal
// on the speaker that no screen of the game makes.
#pragma once

#include <array>
#include <string>

#include "console/screen.h"

namespace dalvo {

struct TroubleTone {
  int hertz;
  int milliseconds;  // how long it sounds, then as long again of silence
};
// Two falling tones, low and short, unlike every sound of the game.
inline constexpr std::array<TroubleTone, 2> kTroubleSignal = {{{392, 90}, {262, 180}}};

class SpeechTrouble {
 public:
  // Whether `why` (the voice's reason, empty while it speaks) is news: the first reason
  // only. The line is then shown over `screen`, the screen the terminal shows.
  bool Notice(const std::string& why, const Screen& screen);
  // `screen` as it is to be shown: with the line while it stands. Another screen than the
  // one the line went over takes the line away.
  Screen Over(const Screen& screen);

 private:
  std::string line_;  // the text shown; empty once noticed and taken away, or never
  bool noticed_ = false;
  bool standing_ = false;
  Screen under_;  // the screen the line was put over
};

// The line's words for `why`, at most one row wide.
std::string TroubleLine(const std::string& why);

}  // namespace dalvo
