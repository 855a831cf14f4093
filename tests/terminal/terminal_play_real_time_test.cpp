// The game played in a real terminal (tmux), in every terminal type and locale at once: two
// players' first turns and the start of a second, each screen checked at its cells and in
// its colours; the dice and their re-roll marks, the highlight moved by the arrows in both of
// their encodings, the roll placed on the card and the hand-over. ESC in a re-roll brings the
// menu back at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>

#include "support/files.h"
#include "support/process_cpu.h"
#include "terminal/game_pane.h"
#include "terminal/play_screens.h"
#include "terminal/terminal_looks.h"

namespace dalvo::testing {
namespace {

// One pane's game, step by step. A step that waits in vain fails the test and turns every
// later step into nothing, so one fault is reported once and not as a cascade of timeouts.
class Player {
 public:
  using Explain = std::function<std::string(const PaneGrid&)>;

  explicit Player(const Terminal& terminal)
      : pane_(terminal, Wrapped(QuickGameCommand(terminal))) {}

  const std::string& term() const { return pane_.terminal().term; }

  // Waits for `ready`; on a timeout reports `what`, `explain` of the screen and the screen,
  // and stops the game.
  bool Reach(const std::function<bool(const PaneGrid&)>& ready, const std::string& what,
             const Explain& explain = nullptr, Millis timeout = kStepWait) {
    if (!ok_) return false;
    if (!pane_.Await(ready, timeout)) {
      ADD_FAILURE() << "waiting for " << what << "\n"
                    << (explain ? explain(pane_.last()) : "") << pane_.Dump();
      ok_ = false;
    }
    return ok_;
  }
  bool ReachText(int row, int column, const std::string& text, Millis timeout = kStepWait) {
    return Reach(
        [&](const PaneGrid& grid) {
          return GridText(grid, row, column, static_cast<int>(text.size())) == text;
        },
        "\"" + text + "\"", nullptr, timeout);
  }
  void Keys(const std::vector<std::string>& keys) {
    if (ok_) pane_.SendKeys(keys);
  }

  // From the title to the first turn's screen of players named `names`.
  void EnterPlayers(const std::vector<std::string>& names) {
    ReachText(2, 6, kTitle);
    Keys({"2"});  // waits for the menu behind the title's delay
    ReachText(10, 10, "How many Players ", kTitleWait);
    Keys({std::to_string(names.size())});
    for (std::size_t player = 1; player <= names.size(); ++player) {
      ReachText(10 + 2 * static_cast<int>(player), 10,
                "Enter the name of player #" + std::to_string(player) + " ");
      Keys({names[player - 1], "Enter"});
    }
  }

  // Waits for the screen of `name`'s turn and checks it.
  void StartTurn(const std::string& name, int turn, const CardText& card) {
    if (Reach(
            [&](const PaneGrid& grid) {
              return GridText(grid, 16, 8, 13) == kRollPrompt &&
                     GridText(grid, 6, 1, static_cast<int>(name.size())) == name &&
                     Trimmed(GridText(grid, 9, 32, 3)) == std::to_string(turn);
            },
            name + "'s turn " + std::to_string(turn))) {
      ExpectTurnStart(pane_, pane_.last(), name, turn, card);
    }
  }

  // Any key throws; returns the faces thrown, shown in the first re-roll's selection.
  Faces Throw() {
    Keys({"x"});
    ReachSelection(1, {}, "the first re-roll");
    return FacesShown(pane_.last(), pane_.utf8());
  }

  // Presses the digits `dice`; the frames must show `marks`, the pips and labels unchanged.
  void Mark(const std::vector<std::string>& dice, int roll, const Faces& faces,
            const Marks& marks) {
    Keys(dice);
    if (ReachSelection(roll, marks, "the marks " + MarksText(marks))) {
      EXPECT_EQ(FacesText(FacesShown(pane_.last(), pane_.utf8())), FacesText(faces));
    }
  }

  // ENTER in a re-roll: the marked dice are thrown again, the others keep `faces`, and the
  // roll counter becomes `roll`. Returns the faces then shown.
  Faces ReRoll(const Faces& faces, const Marks& marks, int roll) {
    Keys({"Enter"});
    const bool last = roll == 3;
    if (last) {
      // The labels are gone and the placement has begun.
      Reach(
          [&](const PaneGrid& grid) {
            return Trimmed(GridText(grid, 12, 32, 3)) == "3" &&
                   GridText(grid, 16, 1, 42) == kPlacePrompt;
          },
          "roll 3 and the placement");
    } else {
      ReachSelection(roll, {}, "roll " + std::to_string(roll));
    }
    if (!ok_) return faces;
    const PaneGrid& grid = pane_.last();
    const Faces now = FacesShown(grid, pane_.utf8());
    EXPECT_TRUE(AllThrown(now)) << pane_.Dump();
    for (int die = 1; die <= kDice; ++die) {
      if (!marks[die]) {
        EXPECT_EQ(now[die], faces[die]) << "die " << die << pane_.Dump();
      }
    }
    if (last) {
      for (int die = 1; die <= 5; ++die) {
        EXPECT_EQ(DieFrameProblems(grid, die, pane_.utf8(), false), "") << pane_.Dump();
      }
      EXPECT_EQ(DiceLookProblems(grid, term(), {}, false), "") << pane_.Dump();
      EXPECT_EQ(LookMismatches(grid, 1, 16, 42, 1, ExpectedLook(term(), 0, 15)), "")
          << "placement prompt" << pane_.Dump();
      // The first highlight, black on light grey, is on cell 1.
      EXPECT_EQ(CellsText(GreyCells(grid, term())), CellsText(CellPlace(1))) << pane_.Dump();
    }
    return now;
  }

  // One arrow, in the given encoding; the highlight must move to `cell`, and only there.
  void Arrow(char direction, bool application, int cell) {
    if (!ok_) return;
    pane_.SendHex(ArrowBytes(direction, application));
    const std::string encoding = application ? "ESC O " : "ESC [ ";
    Reach([&](const PaneGrid& grid) { return GreyCells(grid, term()) == CellPlace(cell); },
          "the highlight on cell " + std::to_string(cell) + " after " + encoding + direction,
          [&](const PaneGrid& grid) {
            return "highlighted: " + CellsText(GreyCells(grid, term())) + "\n";
          });
  }

  // ENTER places the roll: the card shows `card`, the name turns back to cyan on black and
  // the hand-over prompt waits.
  void PlaceAndHandOver(const std::string& name, const CardText& card) {
    Keys({"Enter"});
    if (!ReachText(16, 1, kHandOver)) return;
    const PaneGrid& grid = pane_.last();
    const Look cyan = ExpectedLook(term(), 3, 0);
    EXPECT_EQ(LookMismatches(grid, 1, 16, 42, 1, cyan), "") << "hand-over" << pane_.Dump();
    EXPECT_EQ(GridText(grid, 6, 1, static_cast<int>(name.size())), name) << pane_.Dump();
    EXPECT_EQ(LookMismatches(grid, 1, 6, static_cast<int>(name.size()), 1, cyan), "")
        << "name" << pane_.Dump();
    EXPECT_EQ(CellsText(GreyCells(grid, term())), "") << pane_.Dump();
    ExpectCard(pane_, grid, card);
  }

  // ESC in a re-roll: the menu comes back; 0 there ends the program with the terminal given
  // back.
  void AbandonAndQuit() {
    Keys({"Escape"});
    Reach([](const PaneGrid& grid) { return ShowsMenu(grid); }, "the menu");
    Keys({"0"});
    if (!ok_) return;
    EXPECT_EQ(pane_.AwaitWrappedExit(), 0) << pane_.Dump();
    EXPECT_EQ(pane_.NotRestored(), "");
  }

 private:
  bool ReachSelection(int roll, const Marks& marks, const std::string& what) {
    return Reach([&](const PaneGrid& grid) { return ShowsSelection(pane_, grid, roll, marks); },
                 what,
                 [&](const PaneGrid& grid) {
                   std::string wrong = "faces " + FacesText(FacesShown(grid, pane_.utf8())) + "\n";
                   for (int die = 1; die <= 5; ++die) {
                     wrong += DieFrameProblems(grid, die, pane_.utf8(), true);
                   }
                   return wrong + DiceLookProblems(grid, term(), marks, true) + "\n";
                 });
  }

  static std::string MarksText(const Marks& marks) {
    std::string text;
    for (bool mark : marks) text += mark ? 'x' : '.';
    return text;
  }

  GamePane pane_;
  bool ok_ = true;
};

int FaceTotal(const Faces& faces) {
  return std::accumulate(faces.begin(), faces.end(), 0);
}

// Two players, Ann and Bob, each play a whole turn; Ann starts her second and abandons it.
void PlayTwoTurns(const Terminal& terminal) {
  Player player(terminal);
  player.EnterPlayers({"Ann", "Bob"});

  // Ann: die 2 thrown again, then dice 1 and 5; the roll goes into chance of column 1 (cell
  // 13), reached by twelve Downs in both encodings by turns.
  CardText ann = EmptyCard();
  player.StartTurn("Ann", 1, ann);
  Faces faces = player.Throw();
  player.Mark({"2", "4"}, 1, faces, {false, true, false, true, false});
  player.Mark({"4"}, 1, faces, {false, true, false, false, false});  // a second press unmarks
  faces = player.ReRoll(faces, {false, true, false, false, false}, 2);
  player.Mark({"1", "5"}, 2, faces, {true, false, false, false, true});
  faces = player.ReRoll(faces, {true, false, false, false, true}, 3);
  for (int cell = 2; cell <= 13; ++cell) player.Arrow('B', cell % 2 == 1, cell);
  const int chance = FaceTotal(faces);
  ann.Put(53, 20, Field(chance, 2, true));
  ann.Put(52, 22, Field(chance, 3, false));  // bottom total
  ann.Put(52, 24, Field(chance, 3, false));  // combined: column 1 counts once
  ann.Put(52, 25, std::to_string(chance));   // grand total
  player.PlaceAndHandOver("Ann", ann);
  player.Keys({"Enter"});

  // Bob: nothing thrown again; every arrow in both encodings, with the wraps, to the sixes of
  // column 2 (cell 19), which count twice.
  CardText bob = EmptyCard();
  player.StartTurn("Bob", 1, bob);
  faces = player.Throw();
  faces = player.ReRoll(faces, {}, 2);
  faces = player.ReRoll(faces, {}, 3);
  const struct {
    char direction;
    bool application;
    int cell;
  } moves[] = {{'A', false, 39}, {'B', true, 1},   {'C', false, 14}, {'C', true, 27},
               {'D', true, 14},  {'D', false, 1},  {'C', true, 14},  {'B', false, 15},
               {'B', true, 16},  {'B', false, 17}, {'B', true, 18},  {'A', true, 17},
               {'B', false, 18}, {'B', true, 19}};
  for (const auto& move : moves) player.Arrow(move.direction, move.application, move.cell);
  const int sixes = 6 * static_cast<int>(std::count(faces.begin(), faces.end(), 6));
  bob.Put(62, 9, Field(sixes, 2, true));  // a used cell shows its 0
  bob.Put(61, 11, Field(sixes, 3, false));
  bob.Put(61, 24, Field(2 * sixes, 3, false));
  if (sixes > 0) bob.Put(52, 25, std::to_string(2 * sixes));
  player.PlaceAndHandOver("Bob", bob);
  player.Keys({"Enter"});

  // Ann's second turn shows her own card again; ESC in its re-roll ends the game.
  player.StartTurn("Ann", 2, ann);
  faces = player.Throw();
  player.Mark({"3"}, 1, faces, {false, false, true, false, false});
  player.AbandonAndQuit();
}

TEST(TerminalPlayTest, TwoPlayersTurnsInEveryTerminalAndLocale) {
  PlayAtOnce(EveryTerminal(), PlayTwoTurns);
}

// Milliseconds from sending `keys` until a capture shows what `shown` looks for, less the
// time the pane's program waited meanwhile, ready, for a processor: the machine's share.
long MillisUntil(GamePane& pane, const std::vector<std::string>& keys,
                 const std::function<bool(const PaneGrid&)>& shown) {
  const pid_t program = pane.ChildPid();
  const auto waited_before = ProcessRunQueueWait(program);
  const auto start = std::chrono::steady_clock::now();
  pane.SendKeys(keys);
  EXPECT_TRUE(pane.AwaitFirst(shown)) << "not shown" << pane.Dump();
  const auto took = std::chrono::steady_clock::now() - start;
  const auto waited_after = ProcessRunQueueWait(program);
  const auto machine =
      waited_before && waited_after ? *waited_after - *waited_before : std::chrono::microseconds(0);
  return static_cast<long>(std::chrono::duration_cast<Millis>(took - machine).count());
}

// The probe's keys row, as its trailing codes.
bool ProbeShowsLast(const PaneGrid& grid, const std::string& codes) {
  std::string line = GridText(grid, 22, 1, 80);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line.size() > codes.size() && line.ends_with(" " + codes);
}

// Milliseconds from ESC until the probe shows it: the same wait for the end of ESC's delay,
// the same path through tmux, on the same machine at the same moment.
long ProbeEscape(GamePane& probe) {
  probe.SendKeys({"x"});
  EXPECT_TRUE(probe.Await([](const PaneGrid& grid) { return ProbeShowsLast(grid, "120"); }));
  return MillisUntil(probe, {"Escape"},
                     [](const PaneGrid& grid) { return ProbeShowsLast(grid, "120 27"); });
}

// ESC in the first and in the second re-roll abandons the game: the menu is back within
// 100 ms of what ESC takes to reach the probe just after (ESC's own delay is the key input
// test's to judge), each less its wait for a processor, and the high-score file is as it
// was.
TEST(TerminalPlayTest, EscapeInAReRollBringsTheMenuBackAtOnce) {
  const Terminal terminal{"xterm-256color", "C.UTF-8"};
  GamePane pane(terminal);
  GamePane probe(terminal, ProgramCommand(ProbeBinary(), "keys", terminal.term, terminal.locale));
  ASSERT_TRUE(pane.AwaitText(2, 6, kTitle)) << pane.Dump();
  const std::string scores = pane.directory() + "/3dviscor.dat";
  const std::string table = ReadBytes(scores);
  ASSERT_FALSE(table.empty());  // created at start
  pane.SendKeys({"2"});
  for (int reroll = 1; reroll <= 2; ++reroll) {
    SCOPED_TRACE("re-roll " + std::to_string(reroll));
    ASSERT_TRUE(pane.AwaitText(10, 10, "How many Players ", kTitleWait)) << pane.Dump();
    pane.SendKeys({"1"});
    ASSERT_TRUE(pane.AwaitText(12, 10, "Enter the name of player #1 ")) << pane.Dump();
    pane.SendKeys({"Eve", "Enter"});
    ASSERT_TRUE(pane.AwaitText(16, 8, kRollPrompt)) << pane.Dump();
    pane.SendKeys({"x"});
    ASSERT_TRUE(pane.AwaitText(16, 6, kReRollPrompt)) << pane.Dump();
    if (reroll == 2) {
      pane.SendKeys({"Enter"});
      ASSERT_TRUE(pane.AwaitText(12, 32, "2")) << pane.Dump();
    }
    pane.SendKeys({"3"});  // a marked die: its frame turns black
    ASSERT_TRUE(pane.Await([&](const PaneGrid& grid) {
      return DieLookProblems(grid, "xterm-256color", 3, true, true).empty();
    })) << pane.Dump();
    const long took =
        MillisUntil(pane, {"Escape"}, [](const PaneGrid& grid) { return ShowsMenu(grid); });
    const long reference = ProbeEscape(probe);
    EXPECT_LT(took - reference, 100) << took << " ms, the probe's ESC " << reference << " ms";
    EXPECT_EQ(ReadBytes(scores), table);
    if (reroll == 1) pane.SendKeys({"2"});
  }
  pane.SendKeys({"0"});
  EXPECT_EQ(pane.AwaitWrappedExit(), 0);
  EXPECT_EQ(ReadBytes(scores), table);
}

}  // namespace
}  // namespace dalvo::testing
