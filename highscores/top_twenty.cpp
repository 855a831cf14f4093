#include "highscores/top_twenty.h"

#include <string>

#include "highscores/top_twenty_speech.h"

namespace dalvo {

namespace {

// Row 25's last cell would scroll the screen.
constexpr int kNoticeColumns = kScreenColumns - 1;

// What a save had to say of the file, on the bottom row, in the colours in force.
void WriteHighScoreNotice(Game& game) {
  game.console.WriteAt(1, kScreenRows, game.high_score_notice.substr(0, kNoticeColumns));
  game.console.Say(game.high_score_notice);
  game.high_score_notice.clear();
}

}  // namespace

void ShowTopTwenty(Game& game) {
  Console& console = game.console;
  const GameState& state = game.state;
  console.ClearScreen();
  console.WriteAt(1, 1, "T H E  T O P  T W E N T Y  S C O R E R S");
  console.WriteAt(1, 2, "----------------------------------------");
  for (int entry = 1; entry <= kTableEntries; ++entry) {
    if (state.HighScores[entry] <= 0) continue;  // its row stays blank
    const bool left_half = entry <= kTableEntries / 2;
    const int place = left_half ? entry : entry - kTableEntries / 2;
    console.PlaceCursor(left_half ? 1 : 40, 2 + 2 * place);
    const std::string& name = state.HighScoreNames[entry].str();
    console.Write(name);
    PadName(game, static_cast<int>(name.size()));
    console.Write(" - ");
    console.WriteNumber(state.HighScores[entry]);
  }
  console.WriteAt(20, 24, "Press the ENTER key to proceed");
  console.Focus(20, 24);
  SayTopTwenty(game);
  // Known before the screen (the save before it): told below the table, so that the one key
  // that leaves the table leaves the notice too.
  if (!game.high_score_notice.empty()) WriteHighScoreNotice(game);
  console.WaitForKey();  // the key stays for the menu
}

void PadName(Game& game, int length) {
  // A name of full length or longer gets no padding.
  for (int pad = static_cast<int>(kHighScoreNameLength) - length; pad > 0; --pad) {
    game.console.WriteChar(' ');
  }
}

void TellOfHighScoreFile(Game& game) {
  if (game.high_score_notice.empty()) return;
  Console& console = game.console;
  if (console.KeyAvailable() && console.ReadKey() == 0 && console.KeyAvailable()) {
    console.ReadKey();  // an extended key's scan code
  }
  WriteHighScoreNotice(game);
  console.WaitForKey();
}

void AddHighScoreNotice(Game& game, const std::string& text) {
  if (!game.high_score_notice.empty()) game.high_score_notice += " ";
  game.high_score_notice += text;
}

void BottomRowNotice::Show(std::string_view text) {
  const Screen& screen = console_.screen();
  column_ = screen.TextCursorColumn();
  row_number_ = screen.TextCursorRow();
  foreground_ = screen.Foreground();
  background_ = screen.Background();
  for (int column = 1; column <= kNoticeColumns; ++column) {
    row_.push_back(screen.At(column, kScreenRows));
  }
  shown_ = true;
  console_.SetColours(kWhite, kRed);
  console_.PlaceCursor(1, kScreenRows);
  std::string line(text.substr(0, kNoticeColumns));
  line.resize(kNoticeColumns, ' ');
  console_.Write(line);
  console_.Say(text);
}

BottomRowNotice::~BottomRowNotice() {
  if (!shown_) return;
  for (int column = 1; column <= kNoticeColumns; ++column) {
    const ScreenCell& cell = row_[static_cast<std::size_t>(column - 1)];
    console_.SetColours(cell.foreground, cell.background);
    console_.PlaceCursor(column, kScreenRows);
    console_.WriteChar(cell.character);
  }
  console_.SetColours(foreground_, background_);
  console_.PlaceCursor(column_, row_number_);
}

}  // namespace dalvo
