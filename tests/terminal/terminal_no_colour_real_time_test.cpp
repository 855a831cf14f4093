// NO_COLOR in a real terminal (tmux, xterm-256color): set and not empty, the game draws as on
// a terminal without colours (bold for bright, reverse video for the highlights and a marked
// die's frame), beside a game with NO_COLOR empty, which keeps its colours; every state a
// colour shows (the player whose turn it is, a die marked, the placement highlight, the
// prompts) stays told apart without bold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/game_pane.h"
#include "terminal/shown_model.h"
#include "terminal/terminal_looks.h"

namespace dalvo::testing {
namespace {

const Terminal kXtermTerminal{"xterm-256color", "C.UTF-8"};

// What tells states apart in every terminal: bold is left out, as some draw it only as a
// brighter colour, a pixel wider or not at all.
struct Attributes {
  bool reverse;
  bool operator==(const Attributes&) const = default;
};

Attributes LookAt(const PaneGrid& grid, int column, int row) {
  const PaneCell& cell =
      grid[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  return {cell.reverse};
}

// A game with `no_colour` as NO_COLOR, checked at every step against the screen it drew in
// the look of `look_term`.
class CheckedGame {
 public:
  CheckedGame(const std::string& no_colour, std::string look_term)
      : pane_(kXtermTerminal,
              Wrapped(TracedGameCommand(kXtermTerminal,
                                        kQuickClock + " NO_COLOR=" + ShellQuote(no_colour)))),
        trace_(pane_.directory() + "/shows"),
        look_term_(std::move(look_term)) {}

  void Keys(const std::vector<std::string>& keys) { pane_.SendKeys(keys); }
  bool Shows(const std::string& what, const std::function<bool(const ShownModel&)>& ready,
             Millis timeout = kStepWait) {
    std::string why;
    if (AwaitShown(pane_, trace_, ready, look_term_, nullptr, &why, timeout)) return true;
    ADD_FAILURE() << look_term_ << " look, waiting for " << what << ": " << why;
    return false;
  }
  bool ShowsText(const std::string& what, int column, int row, const std::string& text,
                 Millis timeout = kStepWait) {
    return Shows(
        what, [&](const ShownModel& shown) { return shown.Shows(column, row, text); }, timeout);
  }
  const PaneGrid& grid() const { return pane_.last(); }
  GamePane& pane() { return pane_; }

 private:
  GamePane pane_;
  ShowTrace trace_;
  std::string look_term_;
};

TEST(TerminalNoColourTest, NoColourDrawsWithoutColoursAndKeepsEveryStateVisible) {
  CheckedGame plain("1", "vt100");
  CheckedGame coloured("", kXtermTerminal.term);
  CheckedGame* const games[] = {&plain, &coloured};
  const auto step = [&](const std::vector<std::string>& keys, const std::string& what,
                        const std::function<bool(const ShownModel&)>& ready,
                        Millis timeout = kStepWait) {
    bool shown = true;
    for (CheckedGame* game : games) game->Keys(keys);
    for (CheckedGame* game : games) shown = game->Shows(what, ready, timeout) && shown;
    return shown;
  };
  const auto text = [](int column, int row, const std::string& wanted) {
    return [=](const ShownModel& shown) { return shown.Shows(column, row, wanted); };
  };

  ASSERT_TRUE(step({}, "the title", text(6, 2, kTitle)));
  ASSERT_TRUE(step({"2"}, "the number of players", text(10, 10, "How many Players "), kTitleWait));
  const Attributes ordinary_text = LookAt(plain.grid(), 10, 10);
  ASSERT_TRUE(step({"2"}, "the first name", text(10, 12, "Enter the name of player #1 ")));
  ASSERT_TRUE(step({"Ann", "Enter"}, "the second name", text(10, 14, "Enter the name of player")));
  ASSERT_TRUE(step({"Bob", "Enter"}, "Ann's turn", text(8, 16, "Roll the Dice")));
  const Attributes name_in_turn = LookAt(plain.grid(), 1, 6);
  EXPECT_NE(LookAt(plain.grid(), 8, 16), ordinary_text) << "the prompt" << plain.pane().Dump();
  ASSERT_TRUE(step({"x"}, "the re-roll", text(6, 16, "Select Dice to re-roll")));
  EXPECT_NE(LookAt(plain.grid(), 6, 16), ordinary_text) << "the prompt" << plain.pane().Dump();
  ASSERT_TRUE(step({"2"}, "die 2 marked",
                   [](const ShownModel& shown) { return shown.At(7, 8).foreground == 0; }));
  // The frames of die 1 and of the marked die 2.
  EXPECT_NE(LookAt(plain.grid(), 1, 8), LookAt(plain.grid(), 7, 8)) << plain.pane().Dump();
  ASSERT_TRUE(step({"Enter", "Enter"}, "the placement",
                   text(1, 16, "Use arrows to place score, ENTER when done")));
  // The highlight on cell 1 beside the open cell 2 below it.
  EXPECT_NE(LookAt(plain.grid(), 54, 4), LookAt(plain.grid(), 54, 5)) << plain.pane().Dump();
  ASSERT_TRUE(step({"Enter"}, "the hand-over", text(1, 16, "Press ENTER for the next player.")));
  EXPECT_NE(LookAt(plain.grid(), 1, 6), name_in_turn) << "Ann's name" << plain.pane().Dump();
  ASSERT_TRUE(step({"Enter"}, "Bob's turn", text(1, 6, "Bob")));
  EXPECT_EQ(LookAt(plain.grid(), 1, 6), name_in_turn) << "Bob's name" << plain.pane().Dump();
  ASSERT_TRUE(step({"x"}, "Bob's re-roll", text(6, 16, "Select Dice to re-roll")));
  ASSERT_TRUE(step({"Escape"}, "the menu", text(10, 4, "Enter the number of your choice:")));
  for (CheckedGame* game : games) game->Keys({"0"});
  for (CheckedGame* game : games) EXPECT_EQ(game->pane().AwaitWrappedExit(), 0);
}

}  // namespace
}  // namespace dalvo::testing
