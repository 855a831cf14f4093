#include "flow/computer_turn.h"

#include <array>
#include <queue>

#include "console/keys.h"
#include "dice/reroll.h"
#include "flow/computer_moves.h"
#include "flow/computer_speech.h"
#include "flow/turn_steps.h"
#include "scorecard/placement_cursor.h"
#include "scorecard/scoring.h"
#include "state/playing_screen.h"

namespace dalvo {

namespace {

// The end of a turn stays longer than a step, to read the card before the next player.
constexpr int kHandOverSteps = 2;

// The pauses of one computer turn. A key cuts the pause short and hurries the rest of the
// turn; ESC abandons the game.
class TurnPace {
 public:
  explicit TurnPace(Game& game)
      : game_(game),
        milliseconds_(game.computers.pace_milliseconds.value_or(
            game.console.Speaking() ? kDefaultSpokenComputerPace : kDefaultComputerPace)) {}

  // False when the game was abandoned. The keys typed so far are all taken, none left for
  // the screens after the turn; those still coming are taken by the pauses that follow, so
  // that a stream of keys cannot hold up the turn.
  bool Pause(int steps = 1) {
    Console& console = game_.console;
    if (!console.KeyWithin(hurried_ ? 0 : milliseconds_ * steps)) return true;
    hurried_ = true;
    while (console.KeyCollected()) {
      const std::uint8_t key = console.ReadKey();
      if (key == kKeyEscape) {
        game_.state.AbortToMenu = true;
        console.Say("Game abandoned.");
        return false;
      }
      // Its scan code is no key of its own.
      if (key == kKeyExtended && console.KeyCollected()) console.ReadKey();
    }
    return true;
  }

 private:
  Game& game_;
  int milliseconds_;
  bool hurried_ = false;
};

PlayLevel LevelOfCurrentPlayer(const Game& game) {
  return *game.computer_seat[game.state.CurrentPlayer];
}

bool ComputerReroll(Game& game, TurnPace& pace) {
  ShowRerollSelection(game);
  if (!pace.Pause()) return false;
  const RerollMarks marks = ComputerRerollChoice(game, LevelOfCurrentPlayer(game));
  SayComputerKeeps(game, marks);
  RerollMarks shown;
  for (int die = 1; die <= kDice; ++die) {
    if (marks[die] != 1) continue;
    shown[die] = 1;
    ShowMark(game, shown, die);
    if (!pace.Pause()) return false;
  }
  ThrowMarkedDice(game, marks);
  return true;
}

// The cell a computer's choice may go to: the engine's, unless the rules refuse it, when the
// first cell they take stands in, so that a turn always ends.
int AcceptedComputerChoice(Game& game) {
  const GameState& state = game.state;
  auto takes = [&state](int cell) {
    if (state.WildcardPending && state.ScoreGrid[state.CurrentPlayer][cell] > 0) return false;
    const CellOffer::Kind kind = OfferOfCell(state, cell).kind;
    return kind == CellOffer::Kind::kEnters || kind == CellOffer::Kind::kAddsExtraFive;
  };
  const int chosen = ComputerCellChoice(game, LevelOfCurrentPlayer(game));
  if (chosen >= 1 && chosen <= kCells && takes(chosen)) return chosen;
  for (int cell = 1; cell <= kCells; ++cell) {
    if (takes(cell)) return cell;
  }
  return chosen;
}

bool PlaceComputerRoll(Game& game, TurnPace& pace) {
  GameState& state = game.state;
  do {
    state.PlacementRejected = false;
    StartCellChoice(game);
    const int cell = AcceptedComputerChoice(game);
    SayComputerPlaces(game, cell);
    if (!pace.Pause()) return false;
    for (const std::uint8_t scan : HighlightWalk(state.CursorCell, cell)) {
      MoveHighlight(game, scan);
      if (!pace.Pause()) return false;
    }
    EnterChosenCell(game);
  } while (state.PlacementRejected || state.WildcardPending);
  return true;
}

}  // namespace

std::vector<std::uint8_t> HighlightWalk(int from, int to) {
  constexpr std::array<std::uint8_t, 4> kArrows = {kScanRight, kScanLeft, kScanDown, kScanUp};
  // Breadth first from `from`: each cell remembers the cell and the arrow it was reached by.
  std::array<int, kCells + 1> previous{};
  std::array<std::uint8_t, kCells + 1> arrow{};
  previous[static_cast<std::size_t>(from)] = from;
  std::queue<int> open;
  open.push(from);
  while (!open.empty() && previous[static_cast<std::size_t>(to)] == 0) {
    const int cell = open.front();
    open.pop();
    for (const std::uint8_t scan : kArrows) {
      const int next = CellAfterArrow(cell, scan);
      if (previous[static_cast<std::size_t>(next)] != 0) continue;
      previous[static_cast<std::size_t>(next)] = cell;
      arrow[static_cast<std::size_t>(next)] = scan;
      open.push(next);
    }
  }
  std::vector<std::uint8_t> walk;
  for (int cell = to; cell != from; cell = previous[static_cast<std::size_t>(cell)]) {
    walk.insert(walk.begin(), arrow[static_cast<std::size_t>(cell)]);
  }
  return walk;
}

bool PlayComputerTurn(Game& game) {
  GameState& state = game.state;
  TurnPace pace(game);
  DrawTurnScreen(game);
  SayComputerTurnStart(game);
  if (!pace.Pause()) return false;
  ThrowFirstRoll(game);
  for (int reroll = 0; reroll < 2; ++reroll) {
    if (!ComputerReroll(game, pace)) return false;
  }
  if (!PlaceComputerRoll(game, pace)) return false;
  if (game.watcher) game.watcher->TurnEnds(game);
  if (!pace.Pause()) return false;  // the points on the card
  EndTurn(game);
  if (state.PlayerCount > 1) {
    ShowHandOver(game);
    SayComputerHandOver(game);
    if (!pace.Pause(kHandOverSteps)) return false;
  }
  return true;
}

}  // namespace dalvo
