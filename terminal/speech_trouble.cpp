#include "terminal/speech_trouble.h"

#include "console/colours.h"
#include "console/visible_text.h"

namespace dalvo {

std::string TroubleLine(const std::string& why) {
  std::string line = "Speech is not available: " + VisibleText(why);
  // The screen holds code page 437; the reason is shown in plain ASCII.
  for (char& c : line) {
    if (static_cast<unsigned char>(c) >= 127) c = '?';
  }
  // The row's last cell stays as it is (a write there scrolls the screen).
  constexpr std::size_t kWidth = kScreenColumns - 1;
  if (line.size() > kWidth) {
    line.resize(kWidth - 3);
    line += "...";
  }
  return line;
}

bool SpeechTrouble::Notice(const std::string& why, const Screen& screen) {
  if (noticed_ || why.empty()) return false;
  noticed_ = true;
  standing_ = true;
  line_ = TroubleLine(why);
  under_ = screen;
  return true;
}

Screen SpeechTrouble::Over(const Screen& screen) {
  if (!standing_) return screen;
  if (!(screen == under_)) {
    standing_ = false;
    return screen;
  }
  Screen shown = screen;
  shown.SetForeground(kWhite);
  shown.SetBackground(kRed);
  for (int column = 1; column <= kScreenColumns; ++column) {
    shown.PlaceCursor(column, kScreenRows);
    const std::size_t index = static_cast<std::size_t>(column - 1);
    // The last cell is written alone: a write there would scroll the model.
    if (column < kScreenColumns) shown.WriteChar(index < line_.size() ? line_[index] : ' ');
  }
  shown.PlaceCursor(screen.TextCursorColumn(), screen.TextCursorRow());
  shown.SetForeground(screen.Foreground());
  shown.SetBackground(screen.Background());
  return shown;
}

}  // namespace dalvo
