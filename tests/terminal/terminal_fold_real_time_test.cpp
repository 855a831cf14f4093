// The game in a window of 80 x 24, the size most terminals open at, in tmux: on every screen
// the game has (the title, its prompt, the instructions, the menu, player entry, whole turns
// with the re-roll, the placement and the hand-over, a whole game to its end and the top
// twenty) the pane shows every row of the screen the game drew but one, in order and in its
// colours, with the cursor where the game put it. The row left out loses nothing (blank, or
// only rule lines), and stays the same through a turn. Ctrl-L repaints what something else
// wrote over the screen, and is no key of the game's. Below 80 x 24 outside tmux, the size
// message has no word on tmux.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "terminal/game_pane.h"
#include "terminal/shown_model.h"
#include "terminal/terminal_looks.h"

namespace dalvo::testing {
namespace {

const Terminal kTerminal{"tmux-256color", "C.UTF-8"};

bool IsRule(std::uint8_t character) {
  return character == '-' || character == 196 || character == 205;
}

// Why row `row` of `model` is no row to leave out; "" when its loss loses nothing: all blank
// or rule lines, on the background of most of the screen.
std::string LossOf(const ShownModel& model, int row) {
  int grey = 0;
  for (const ScreenCell& cell : model.cells) grey += (cell.background & 7) == 7;
  const int ground = 2 * grey > static_cast<int>(model.cells.size()) ? 7 : 0;
  for (int column = 1; column <= kScreenColumns; ++column) {
    const ScreenCell& cell = model.At(column, row);
    if (cell.character != ' ' && !IsRule(cell.character)) {
      return "row " + std::to_string(row) + " left out holds '" + model.Text(1, row, 80) + "'";
    }
    if ((cell.background & 7) != ground) {
      return "row " + std::to_string(row) + " left out has a highlight at column " +
             std::to_string(column);
    }
  }
  return "";
}

// One game in an 80 x 24 pane, step by step. A step that waits in vain fails the test and
// turns every later step into nothing, so one fault is reported once.
class FoldedGame {
 public:
  FoldedGame()
      : pane_(kTerminal, Wrapped(TracedGameCommand(kTerminal, kQuickClock)), 80, 24),
        trace_(pane_.directory() + "/shows") {}

  bool ok() const { return ok_; }
  const ShownModel& model() { return *trace_.Latest(); }
  GamePane& pane() { return pane_; }

  void Keys(const std::vector<std::string>& keys) {
    if (ok_) pane_.SendKeys(keys);
  }

  // Waits for the screen `what`, where `ready` holds, and checks the pane against it; the
  // row left out is added to `folds`.
  void Check(const std::string& what, const std::function<bool(const ShownModel&)>& ready,
             Millis timeout = kStepWait) {
    if (!ok_) return;
    Fold fold;
    std::string why;
    if (!AwaitShown(pane_, trace_, ready, kTerminal.term, &fold, &why, timeout)) {
      ADD_FAILURE() << "waiting for " << what << ": " << why;
      ok_ = false;
      return;
    }
    const ShownModel& shown = model();
    ASSERT_NE(fold.first, 0) << what;
    EXPECT_EQ(LossOf(shown, fold.first), "") << what << "\n" << ModelDump(shown) << pane_.Dump();
    // The cursor where the game put it, one row higher below the row left out.
    const int row = shown.cursor_row;
    const std::string cursor = pane_.Format("#{cursor_x},#{cursor_y}");
    const std::string x = std::to_string(shown.cursor_column - 1);
    if (row < fold.first || row > fold.last) {
      EXPECT_EQ(cursor, x + "," + std::to_string(row < fold.first ? row - 1 : row - 2))
          << what << ", row " << fold.first << " left out\n"
          << ModelDump(shown) << pane_.Dump();
    }
    folds.push_back(fold);
  }
  void CheckText(const std::string& what, int column, int row, const std::string& text,
                 Millis timeout = kStepWait) {
    Check(
        what, [&](const ShownModel& shown) { return shown.Shows(column, row, text); }, timeout);
  }

  void Quit() {
    if (!ok_) return;
    EXPECT_EQ(pane_.AwaitWrappedExit(), 0) << pane_.Dump();
    EXPECT_EQ(pane_.NotRestored(), "");
  }

  std::vector<Fold> folds;

 private:
  GamePane pane_;
  ShowTrace trace_;
  bool ok_ = true;
};

const std::string kRoll = "Roll the Dice";
const std::string kReRoll = "Select Dice to re-roll";
const std::string kPlace = "Use arrows to place score, ENTER when done";
const std::string kHandOver = "Press ENTER for the next player.";

bool TurnShown(const ShownModel& shown, const std::string& name, int turn) {
  return shown.Shows(8, 16, kRoll) && shown.Shows(1, 6, name + " ") &&
         shown.Shows(32, 9, std::to_string(turn) + " ");
}

// Writes over the screen behind the game's back, as a message from another program would.
void Scribble(GamePane& pane) {
  const std::string tty = pane.Format("#{pane_tty}");
  const int descriptor = open(tty.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(descriptor, 0) << tty;
  const std::string scribble = "\x1b[H\x1b[2J\x1b[7;31mscribbled over";
  ASSERT_EQ(write(descriptor, scribble.data(), scribble.size()),
            static_cast<ssize_t>(scribble.size()));
  close(descriptor);
  ASSERT_TRUE(pane.AwaitText(1, 1, "scribbled over")) << pane.Dump();
}

// The title and its prompt, the instructions with a Ctrl-L, the menu, the entry of two
// players, Ann's whole turn and the hand-over, Bob's turn given up with ESC.
void ScreensAndTurns() {
  FoldedGame game;
  game.CheckText("the title", 6, 2, kTitle);
  game.CheckText("the title's prompt", 28, 25, kTitlePrompt, kTitleWait);
  game.Keys({"1"});
  game.CheckText("instructions page 1", 10, 24, "Press ANY key for more instructions.");
  if (game.ok()) Scribble(game.pane());
  game.Keys({"C-l"});
  game.CheckText("page 1 repainted, not turned, by Ctrl-L", 10, 24,
                 "Press ANY key for more instructions.");
  game.Keys({"x"});
  game.CheckText("instructions page 2", 1, 1, "Triple Dalvo plays much like");
  game.Keys({"x"});
  game.CheckText("instructions page 3", 10, 24, "Press ANY key to get the main menu.");
  game.Keys({"x"});
  game.CheckText("the menu", 10, 4, "Enter the number of your choice:");
  game.Keys({"2"});
  game.CheckText("the number of players", 10, 10, "How many Players ");
  game.Keys({"2"});
  game.CheckText("the first name", 10, 12, "Enter the name of player #1 ");
  game.Keys({"Ann", "Enter"});
  game.CheckText("the second name", 10, 14, "Enter the name of player #2 ");
  game.Keys({"Bob", "Enter"});

  const std::size_t turn_start = game.folds.size();
  game.Check("Ann's turn", [](const ShownModel& shown) { return TurnShown(shown, "Ann", 1); });
  game.Keys({"x"});
  game.CheckText("the first re-roll", 6, 16, kReRoll);
  game.Keys({"2"});
  game.Check("die 2 marked", [](const ShownModel& shown) {
    return shown.Shows(6, 16, kReRoll) && shown.At(7, 8).foreground == 0;
  });
  game.Keys({"Enter"});
  game.Check("the second re-roll", [](const ShownModel& shown) {
    return shown.Shows(6, 16, kReRoll) && shown.Shows(32, 12, "2");
  });
  game.Keys({"Enter"});
  game.CheckText("the placement", 1, 16, kPlace);
  game.Keys({"Down"});
  game.Check("the highlight on cell 2",
             [](const ShownModel& shown) { return shown.At(53, 5).background == 7; });
  game.Keys({"Enter"});
  game.CheckText("the hand-over", 1, 16, kHandOver);
  game.Keys({"Enter"});
  game.Check("Bob's turn", [](const ShownModel& shown) { return TurnShown(shown, "Bob", 1); });
  for (std::size_t step = turn_start + 1; step < game.folds.size(); ++step) {
    EXPECT_TRUE(game.folds[step].Meets(game.folds[turn_start]))
        << "the row left out moved during the turn, to " << game.folds[step].first << " from "
        << game.folds[turn_start].first;
  }
  game.Keys({"x"});
  game.CheckText("Bob's re-roll", 6, 16, kReRoll);
  game.Keys({"Escape"});
  game.CheckText("the menu after ESC", 10, 4, "Enter the number of your choice:");
  game.Keys({"0"});
  game.Quit();
}

// One player's whole game: every wait of its 39 turns, the end and the top twenty. At turn t
// the roll goes into cell t, so no cell refuses it.
void WholeGame() {
  FoldedGame game;
  game.CheckText("the title", 6, 2, kTitle);
  game.Keys({"2"});
  game.CheckText("the number of players", 10, 10, "How many Players ", kTitleWait);
  game.Keys({"1"});
  game.CheckText("the name", 10, 12, "Enter the name of player #1 ");
  game.Keys({"Eve", "Enter"});
  for (int turn = 1; turn <= 39 && game.ok(); ++turn) {
    SCOPED_TRACE("turn " + std::to_string(turn));
    game.Check("the turn", [&](const ShownModel& shown) { return TurnShown(shown, "Eve", turn); });
    game.Keys({"x"});
    game.CheckText("the first re-roll", 6, 16, kReRoll);
    game.Keys({"Enter"});
    game.Check("the second re-roll", [](const ShownModel& shown) {
      return shown.Shows(6, 16, kReRoll) && shown.Shows(32, 12, "2");
    });
    game.Keys({"Enter"});
    game.CheckText("the placement", 1, 16, kPlace);
    const int downs = turn - 1;
    const int ups = 40 - turn;
    std::vector<std::string> keys(static_cast<std::size_t>(std::min(downs, ups)),
                                  downs <= ups ? "Down" : "Up");
    keys.push_back("Enter");
    game.Keys(keys);
  }
  game.CheckText("the end of the game", 1, 6, "Eve    Press any key to continue.");
  // From the first turn (after the title, the number and the name) to the end of the game.
  for (std::size_t step = 4; step < game.folds.size(); ++step) {
    EXPECT_TRUE(game.folds[step].Meets(game.folds[3]))
        << "the row left out moved to " << game.folds[step].first;
  }
  game.Keys({"Enter"});
  game.Check("the top twenty", [](const ShownModel& shown) {
    return shown.Shows(1, 1, "T H E  T O P  T W E N T Y") && shown.Shows(1, 4, "Eve ");
  });
  game.Keys({"Enter"});
  game.CheckText("the menu", 10, 4, "Enter the number of your choice:");
  game.Keys({"0"});
  game.Quit();
}

TEST(TerminalFoldTest, EveryScreenAt80x24ShowsAllItsRowsButOne) {
  std::thread whole_game([] { WholeGame(); });
  ScreensAndTurns();
  whole_game.join();
}

TEST(TerminalFoldTest, SizeMessageOutsideTmuxHasNoWordOnIt) {
  TmuxPane pane(Wrapped("env -u TMUX " + GameCommand(kTerminal)), 80, 23);
  EXPECT_TRUE(pane.Await([](const PaneGrid& grid) {
    return GridText(grid, 11, 21, 39) == "Please make the window at least 80 x 24" &&
           GridText(grid, 12, 33, 15) == "(it is 80 x 23)";
  })) << GridDump(pane.Grid());
  EXPECT_EQ(GridDump(pane.Grid()).find("tmux"), std::string::npos) << GridDump(pane.Grid());
  pane.SendKeys({"C-c"});
  EXPECT_EQ(pane.AwaitWrappedExit(), 255);
}

}  // namespace
}  // namespace dalvo::testing
