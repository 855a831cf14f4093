/*
 * Plays whole games by answering the screen last shown. The device calls Move when its keys run
 * out; Move lets the observer look, then types either noise or the answer to the prompt that
 * MakeMove recognises by its text and position. Placement prompts go on through PlaceRoll, which
 * turns the cell picked by ChooseTarget into arrow keys. Choices are drawn from one generator
 * seeded by the options, so an added or removed draw changes the rest of the run.
 */
#include "support/autoplayer.h"

#include <algorithm>
#include <array>

#include "console/keys.h"

namespace dalvo::testing {

namespace {

// Takes the column before the row, the reverse of RowText, and matches only text that starts
// exactly there.
bool Shows(const Screen& screen, int column, int row, const std::string& text) {
  return RowText(screen, row, column, static_cast<int>(text.size())) == text;
}

// Cells that take a wildcard: those the rules accept without looking at the dice.
bool TakesWildcard(const GameState& state, int player, int cell) {
  const int row = RowOfCell(cell);
  if (state.ScoreGrid[player][cell] > 0 || row == FiveOfAKind) return false;
  if (!state.CellUsed[player][cell]) return true;
  // Only a used cell without points gets this far: a full house holding 0 may be replaced, a used
  // Threes holding 0 may not.
  return row == FourOfAKind || row == FullHouse || row == SmallStraight || row == LargeStraight;
}

}  // namespace

// The device keeps a callback holding this object's address, so the player has to stay in place
// for as long as the device may run out of keys.
Autoplayer::Autoplayer(TestGame& test, AutoplayerOptions options)
    : test_(test), options_(std::move(options)), random_(options_.seed) {
  test_.device.WhenKeysRunOut([this] { Move(); });
}

void Autoplayer::Move() {
  const Screen& screen = test_.device.LastShown();
  ScriptedDevice& device = test_.device;
  if (observer_) observer_(screen);
  // Keys are counted by how much the queue grows, so the typing code need not keep count.
  const std::size_t pending_before = device.PendingKeys();
  if (random_.Draw(100) < options_.noise_percent) {
    TypeNoise();
  } else {
    MakeMove(screen);
  }
  keys_typed_ += static_cast<long>(device.PendingKeys() - pending_before);
}

void Autoplayer::TypeNoise() {
  ScriptedDevice& device = test_.device;
  switch (random_.Draw(8)) {
    case 0:
      device.Type(std::string(1, static_cast<char>(random_.Draw(256))));
      break;
    case 1:
      device.PressExtended(static_cast<std::uint8_t>(random_.Draw(256)));
      break;
    case 2: {
      constexpr std::uint8_t kArrows[] = {kScanUp, kScanDown, kScanLeft, kScanRight};
      device.PressExtended(kArrows[random_.Draw(4)]);
      break;
    }
    case 3:
      device.Type(std::string(static_cast<std::size_t>(random_.Draw(200)),
                              static_cast<char>('a' + random_.Draw(26))) +
                  "\r");
      break;
    case 4:
      device.Type("\x1b");
      break;
    case 5:
      device.Type("\r");
      break;
    // Two of the eight draws land here, so digits make up a quarter of the noise.
    default:
      device.Type(std::string(1, static_cast<char>('0' + random_.Draw(10))));
      break;
  }
}

void Autoplayer::MakeMove(const Screen& screen) {
  ScriptedDevice& device = test_.device;
  // The end message joins the last name on row 6 while the card and prompts stay: look first.
  if (RowText(screen, 6).find("    Press any key to continue.") != std::string::npos) {
    ++games_finished_;
    final_states_.push_back(test_.state);
    final_screens_.push_back(screen);
    device.Type("\r");
  } else if (Shows(screen, 28, 25, "<Press any Key to Begin>")) {
    device.Type(" ");
  } else if (Shows(screen, 10, 4, "Enter the number of your choice:") &&
             screen.TextCursorColumn() == 42) {
    // The prompt's 32 characters fill columns 10 to 41, so a cursor at 42 stands right after the
    // colon and the menu is really waiting.
    device.Type(games_finished_ < options_.games ? "2" : "0");
  } else if ((Shows(screen, 10, 10, "How many Players ") ||
              Shows(screen, 10, 10, "How many people play (")) &&
             screen.TextCursorRow() == 10) {
    device.Type(std::to_string(options_.players));
  } else if (Shows(screen, 10, screen.TextCursorRow(), "Enter the name of player #")) {
    // The 26 characters from column 10 end at 35, which puts the player's digit at 36; '2' picks
    // names[1]. The names must therefore number at least as many as the players.
    const int player = screen.At(36, screen.TextCursorRow()).character - '0';
    device.Type(options_.names[static_cast<std::size_t>(player - 1)] + "\r");
  } else if (Shows(screen, 8, 16, "Roll the Dice")) {
    device.Type("\r");
  } else if (Shows(screen, 6, 16, "Select Dice to re-roll")) {
    std::string keys;
    if (options_.chase_five_of_a_kind) {
      const GameState& state = test_.state;
      std::array<int, 7> counts{};
      for (int die = 1; die <= kDice; ++die) ++counts[state.Die(die)];
      // A tie goes to the lowest face: 2 2 5 5 6 keeps the 2s and types 345, the positions of the
      // other dice and not their faces.
      const auto commonest =
          static_cast<Integer>(std::max_element(counts.begin() + 1, counts.end()) - counts.begin());
      for (int die = 1; die <= kDice; ++die) {
        if (state.Die(die) != commonest) keys.push_back(static_cast<char>('0' + die));
      }
    } else if (static_cast<int>(random_.Draw(100)) < options_.reroll_percent) {
      for (char die = '1'; die <= '5'; ++die) {
        if (random_.Draw(2) == 0) keys.push_back(die);
      }
    }
    device.Type(keys + "\r");
  } else if (Shows(screen, 1, 16, "Use arrows to place score, ENTER when done")) {
    PlaceRoll(false);
  } else if (Shows(screen, 1, 16, "Arrow to place wildcard, Enter when done")) {
    PlaceRoll(true);
  } else if (Shows(screen, 1, 16, "Press ENTER for the next player.")) {
    device.Type("\r");
  } else if (Shows(screen, 1, 1, "T H E  T O P  T W E N T Y  S C O R E R S")) {
    device.Type("\r");
  } else if (Shows(screen, 10, 24, "Press ANY key")) {
    device.Type("\r");
  } else {
    // No key is typed for an unknown screen, and a later one overwrites the dump of an earlier
    // one.
    confusion_ = ScreenDump(screen);
  }
}

void Autoplayer::PlaceRoll(bool wildcard) {
  const int target = ChooseTarget(wildcard);
  // Counts attempts, so refused cells and wildcards are included.
  ++placements_;
  // The highlight starts on cell 1; Down follows the cell numbers and Up wraps to 39.
  const int downs = target - 1;
  // Takes the shorter way round: cell 39 is 38 Downs or 1 Up, while cell 20 is 19 Downs against 20
  // Ups.
  const int ups = kCells + 1 - target;
  for (int step = 0; step < std::min(downs, ups); ++step) {
    test_.device.PressExtended(downs <= ups ? kScanDown : kScanUp);
  }
  test_.device.Type("\r");
}

int Autoplayer::ChooseTarget(bool wildcard) {
  const GameState& state = test_.state;
  const int player = state.CurrentPlayer;
  if (random_.Draw(100) < options_.random_cell_percent) return random_.Draw(kCells) + 1;
  // A further five of a kind goes on a five-of-a-kind cell that holds points: 100 more and
  // a wildcard to place.
  const bool five_of_a_kind = state.Die(1) == state.Die(5);
  // Comparing only dice 1 and 5 relies on the dice being in order of face.
  for (int column = 1; five_of_a_kind && !wildcard && column <= kColumns; ++column) {
    const int cell = CellIndex(column, FiveOfAKind);
    if (state.ScoreGrid[player][cell] > 0) return cell;
  }
  std::vector<int> candidates;
  for (int cell = 1; cell <= kCells; ++cell) {
    const bool open = !state.CellUsed[player][cell];
    if (wildcard ? TakesWildcard(state, player, cell) : open) candidates.push_back(cell);
  }
  // With no candidates there is nothing to draw from, yet a cell must still be returned.
  if (candidates.empty()) return 1;
  return candidates[static_cast<std::size_t>(random_.Draw(static_cast<int>(candidates.size())))];
}

}  // namespace dalvo::testing
