// The terminal's cursor is shown only where it means something: while a name is typed, and
// with speech or a screen reader on the item in focus, which is never a blank. Whole games
// by the automatic player, every shown screen looked at.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "flow/program.h"
#include "support/autoplayer.h"

namespace dalvo {
namespace {

using testing::Autoplayer;
using testing::AutoplayerOptions;
using testing::RowText;
using testing::ScreenDump;
using testing::TestGame;

bool ShowsTextAt(const Screen& screen, int column, int row, const std::string& text) {
  return RowText(screen, row, column, static_cast<int>(text.size())) == text;
}

// Which screen it is, by the words on it.
std::string KindOf(const Screen& screen) {
  if (RowText(screen, 6).find("Press any key to continue.") != std::string::npos) return "end";
  if (ShowsTextAt(screen, 6, 2, "P C - T R I P L E")) return "title";
  if (ShowsTextAt(screen, 10, 4, "Enter the number of your choice:")) return "menu";
  if (RowText(screen, screen.TextCursorRow()).find("Enter the name of player #") !=
      std::string::npos) {
    return "name";
  }
  if (ShowsTextAt(screen, 10, 10, "How many Players")) return "count";
  if (ShowsTextAt(screen, 8, 16, "Roll the Dice")) return "turn";
  if (ShowsTextAt(screen, 6, 16, "Select Dice to re-roll")) return "re-roll";
  if (ShowsTextAt(screen, 1, 16, "Use arrows") || ShowsTextAt(screen, 1, 16, "Arrow to place")) {
    return "placement";
  }
  if (ShowsTextAt(screen, 1, 16, "Press ENTER for the next player.")) return "hand-over";
  if (ShowsTextAt(screen, 1, 1, "T H E  T O P")) return "top twenty";
  if (ShowsTextAt(screen, 10, 24, "Press ANY key")) return "instructions";
  return "other";
}

TEST(CursorVisibility, ShownOnlyWhereItMeansSomething) {
  enum class Mode { kPlain, kSpeech, kScreenReader };
  for (const Mode mode : {Mode::kPlain, Mode::kSpeech, Mode::kScreenReader}) {
    SCOPED_TRACE(static_cast<int>(mode));
    TestGame t(5);
    if (mode == Mode::kSpeech) t.device.EnableSpeech();
    t.console.SetScreenReader(mode == Mode::kScreenReader);
    std::map<std::string, int> shown_with_cursor;  // kind -> shows with the cursor seen
    std::map<std::string, int> waits;              // kind -> waits for a key
    t.device.WhenShown([&](const Screen& screen) {
      const std::string kind = KindOf(screen);
      if (!screen.CursorShown()) return;
      ++shown_with_cursor[kind];
      if (kind == "name") {
        EXPECT_EQ(t.device.FocusColumn(), 0) << "the cursor goes where the typing goes";
        return;
      }
      ASSERT_NE(mode, Mode::kPlain) << kind << ScreenDump(screen);
      const int column = t.device.FocusColumn();
      const int row = t.device.FocusRow();
      ASSERT_GT(column, 0) << kind;
      EXPECT_NE(screen.At(column, row).character, ' ')
          << kind << " focus " << column << "," << row << ScreenDump(screen);
    });
    AutoplayerOptions options;
    options.players = 2;
    Autoplayer player(t, options);
    player.Observe([&](const Screen& screen) {
      const std::string kind = KindOf(screen);
      ++waits[kind];
      // At every wait with speech or a screen reader the cursor stands on something.
      if (mode != Mode::kPlain) {
        EXPECT_TRUE(screen.CursorShown()) << kind << ScreenDump(screen);
      }
    });
    t.device.Type("1");  // the instructions first: every screen of the game is seen
    EXPECT_EQ(RunProgram(t.game, 0), 0);
    EXPECT_EQ(player.Confusion(), "");
    EXPECT_EQ(player.GamesFinished(), 1);
    for (const char* kind : {"title", "menu", "count", "name", "turn", "re-roll", "placement",
                             "hand-over", "end", "top twenty", "instructions"}) {
      // The title's key was typed ahead; every other screen waits for the player.
      if (std::string(kind) != "title") {
        EXPECT_GT(waits[kind], 0) << kind;
      }
      EXPECT_EQ(shown_with_cursor[kind] > 0, mode != Mode::kPlain || std::string(kind) == "name")
          << kind;
    }
  }
}

}  // namespace
}  // namespace dalvo
