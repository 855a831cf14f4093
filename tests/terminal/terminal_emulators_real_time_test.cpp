// The game in real terminal emulators (xterm, rxvt-unicode and lxterminal, a VTE terminal),
// each as it starts by default under its own X server, driven by real key events and judged
// by the window's pixels: every screen of a two-player turn looks as its full repaint
// (Ctrl-L) does; without colours a marked die's frame differs from an unmarked one; the
// keypad's arrows (NumLock off) move the placement highlight, the mouse wheel moves nothing;
// the playing screen's colours
// are the PC's in a 256-colour and in a direct-colour terminal.
//
// With DALVO_EMULATOR_SHOTS naming a directory, the turn test leaves each terminal's playing
// screen there as a PNG (docs/screenshot/make_emulator_screenshots.sh).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/colours.h"
#include "terminal/shown_model.h"
#include "terminal/terminal_pane.h"
#include "terminal/x_terminal.h"

namespace dalvo::testing {
namespace {

using Ready = std::function<bool(const ShownModel&)>;

Ready ShowsText(int column, int row, const std::string& text) {
  return [=](const ShownModel& shown) { return shown.Shows(column, row, text); };
}

// The game, silent, in `emulator`, recording its screens; `game_environment` is put before it
// ("NO_COLOR=1"), `environment` into the emulator's own.
class EmulatorGame {
 public:
  EmulatorGame(Emulator emulator, const std::string& game_environment,
               const std::vector<std::string>& environment = {})
      : directory_(NewDirectory()),
        terminal_(emulator,
                  "echo $$ > game.pid; exec env DALVO_SHOW_TRACE=shows " + kQuickClock +
                      " DALVO_SOUND=off ESCDELAY=25 " + game_environment + " " +
                      ShellQuote(GameBinary()),
                  directory_, environment),
        trace_(directory_ + "/shows") {}
  ~EmulatorGame() { std::filesystem::remove_all(directory_); }
  EmulatorGame(const EmulatorGame&) = delete;
  EmulatorGame& operator=(const EmulatorGame&) = delete;

  // Presses `keys` (and types `text` first), then waits for the game to show a screen for
  // which `ready` holds, and for the window to settle; its pixels. A screen that blinks
  // (the line input's) is `blinking`: its marker blinks with the game's clock, which runs
  // ten times as fast here, so such a screen is only waited for, and its shot is any one.
  // Any other counts once the game waits for a key.
  std::optional<Pixels> Step(const std::string& what, const std::string& text,
                             const std::vector<std::string>& keys, const Ready& ready,
                             bool blinking = false, double timeout = 20) {
    if (!text.empty()) terminal_.Type(text);
    if (!keys.empty()) terminal_.Keys(keys);
    const auto shown_ready = [&] {
      const std::optional<ShownModel>& shown = trace_.Latest();
      return shown && (blinking || trace_.Waiting()) && ready(*shown);
    };
    std::optional<Pixels> shot;
    if (blinking) {
      const auto deadline =
          std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
      while (!shown_ready() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
      }
      if (shown_ready()) shot = terminal_.Shot();
    } else {
      shot = terminal_.Settled(shown_ready, timeout, std::chrono::milliseconds(120));
    }
    if (!shot) {
      const std::optional<ShownModel>& shown = trace_.Latest();
      ADD_FAILURE() << "waiting for " << what << ", the game shows "
                    << (shown ? ModelDump(*shown) : std::string("nothing yet"));
    }
    return shot;
  }
  // Up to the first player's re-roll: the menu, two players, their names, a throw.
  bool PlayToTheReRoll() {
    return Step("the number of players", "", {"2"}, ShowsText(10, 10, "How many Players "), true,
                30) &&
           Step("the first name", "", {"2"}, ShowsText(10, 12, "Enter the name of player #1 "),
                true) &&
           Step("the second name", "Ann", {"Return"}, ShowsText(10, 14, "Enter the name of"),
                true) &&
           Step("Ann's turn", "Bob", {"Return"}, ShowsText(8, 16, "Roll the Dice")) &&
           Step("the re-roll", "", {"x"}, ShowsText(6, 16, "Select Dice to re-roll"));
  }

  // Presses `keys` and waits until the game has written something to the terminal since:
  // what the keys make it draw (a repaint shows no new screen, and may leave the window's
  // pixels as they were). False when it wrote nothing in `timeout` seconds.
  bool KeysAnswered(const std::vector<std::string>& keys, double timeout = 20) {
    const std::optional<long long> before = Written();
    terminal_.Keys(keys);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    for (auto next = std::chrono::steady_clock::now(); next < deadline;
         next += std::chrono::milliseconds(10)) {
      const std::optional<long long> now = Written();
      if (before && now && *now > *before) return true;
      std::this_thread::sleep_until(next);
    }
    return false;
  }

  XTerminal& terminal() { return terminal_; }
  const std::string& directory() const { return directory_; }
  std::optional<ShownModel> Shown() { return trace_.Latest(); }

 private:
  // The bytes the game has written so far (the kernel's count, its trace's included), none
  // before it has started.
  std::optional<long long> Written() const {
    long long pid = 0;
    if (!(std::ifstream(directory_ + "/game.pid") >> pid)) return std::nullopt;
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string name;
    long long value = 0;
    while (io >> name >> value) {
      if (name == "wchar:") return value;
    }
    return std::nullopt;
  }

  static std::string NewDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "dalvo-emulator-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
  }

  std::string directory_;
  XTerminal terminal_;
  ShowTrace trace_;
};

#define SKIP_WITHOUT(emulator)                                                         \
  if (const std::optional<std::string> missing = EmulatorMissing(emulator); missing) { \
    GTEST_SKIP() << *missing;                                                          \
  }

}  // namespace

// The emulator's name in a test's name and in ctest's list.
void PrintTo(Emulator emulator, std::ostream* out) {
  *out << EmulatorName(emulator);
}

namespace {

class TerminalEmulatorTest : public ::testing::TestWithParam<Emulator> {};

// Each screen of a turn, then the same after Ctrl-L: what an update leaves must be what a
// full repaint draws, to the pixel. xterm as a game reached through ssh sees it, TERM=xterm
// and no XTERM_VERSION: 8 colours, bright drawn as bold, its bitmap font's bold a pixel
// wider, into the next cell.
TEST_P(TerminalEmulatorTest, EveryScreenOfATurnLooksAsItsRepaint) {
  SKIP_WITHOUT(GetParam());
  EmulatorGame game(GetParam(), GetParam() == Emulator::kXterm ? "XTERM_VERSION=" : "");
  const auto same_after_repaint = [&](const std::string& what, const Pixels& shown) {
    ASSERT_TRUE(game.KeysAnswered({"ctrl+l"})) << what << ": no repaint";
    const std::optional<Pixels> repainted = game.terminal().Settled([] { return true; });
    ASSERT_TRUE(repainted.has_value());
    const std::size_t different = DifferentPixels(shown, *repainted);
    if (different > 0) {
      const std::string stem = game.directory() + "/../dalvo-" + EmulatorName(GetParam()) + "-";
      WritePng(shown, stem + "shown.png");
      WritePng(*repainted, stem + "repainted.png");
      ADD_FAILURE() << what << ": " << different << " pixels differ from the repaint (see " << stem
                    << "shown.png and repainted.png)";
    }
  };
  ASSERT_TRUE(game.Step("the number of players", "", {"2"}, ShowsText(10, 10, "How many Players "),
                        true, 30));
  ASSERT_TRUE(game.Step("the first name", "", {"2"},
                        ShowsText(10, 12, "Enter the name of player #1 "), true));
  ASSERT_TRUE(game.Step("the second name", "Ann", {"Return"},
                        ShowsText(10, 14, "Enter the name of"), true));
  struct Screen {
    std::string what;
    std::string text;
    std::vector<std::string> keys;
    Ready ready;
  };
  const Screen screens[] = {
      {"Ann's turn", "Bob", {"Return"}, ShowsText(8, 16, "Roll the Dice")},
      {"the re-roll", "", {"x"}, ShowsText(6, 16, "Select Dice to re-roll")},
      {"die 2 marked",
       "",
       {"2"},
       [](const ShownModel& shown) { return shown.At(7, 8).foreground == 0; }},
      {"the second throw",
       "",
       {"Return"},
       [](const ShownModel& shown) {
         return shown.At(7, 8).foreground == kWhite && shown.Shows(6, 16, "Select Dice");
       }},
      {"the placement", "", {"Return"}, ShowsText(1, 16, "Use arrows to place score")},
      {"the hand-over", "", {"Return"}, ShowsText(1, 16, "Press ENTER for the next player.")},
      {"Bob's turn",
       "",
       {"Return"},
       [](const ShownModel& shown) {
         return shown.Shows(1, 6, "Bob") && shown.Shows(8, 16, "Roll the Dice");
       }},
  };
  const char* shots = std::getenv("DALVO_EMULATOR_SHOTS");
  for (const Screen& screen : screens) {
    const std::optional<Pixels> shown =
        game.Step(screen.what, screen.text, screen.keys, screen.ready);
    ASSERT_TRUE(shown.has_value());
    same_after_repaint(screen.what, *shown);
    if (shots != nullptr && screen.what == "the re-roll") {
      EXPECT_TRUE(WritePng(*shown, std::string(shots) + "/" + EmulatorName(GetParam()) + ".png"));
    }
  }
}

// Without colours (NO_COLOR) a marked die's frame must still differ from an unmarked one in
// what the terminal draws: the same die marked, then unmarked, leaves the cursor at the same
// place, so any pixel that differs is the frame's.
TEST_P(TerminalEmulatorTest, WithoutColoursAMarkedDieLooksMarked) {
  SKIP_WITHOUT(GetParam());
  EmulatorGame game(GetParam(), "NO_COLOR=1");
  ASSERT_TRUE(game.PlayToTheReRoll());
  const std::optional<Pixels> marked =
      game.Step("die 2 marked", "", {"2"},
                [](const ShownModel& shown) { return shown.At(7, 8).foreground == 0; });
  const std::optional<Pixels> unmarked =
      game.Step("die 2 unmarked", "", {"2"},
                [](const ShownModel& shown) { return shown.At(7, 8).foreground == kWhite; });
  ASSERT_TRUE(marked && unmarked);
  EXPECT_GT(DifferentPixels(*marked, *unmarked), 0u);
}

INSTANTIATE_TEST_SUITE_P(, TerminalEmulatorTest,
                         ::testing::Values(Emulator::kXterm, Emulator::kRxvtUnicode,
                                           Emulator::kLxterminal),
                         [](const ::testing::TestParamInfo<Emulator>& info) {
                           std::string name = EmulatorName(info.param);
                           return name == "urxvt" ? std::string("rxvt_unicode") : name;
                         });

// Where the placement highlight (black on light grey) is on the score card: its column and row.
std::pair<int, int> Highlight(const ShownModel& shown) {
  for (int row = 2; row < 16; ++row) {
    for (int column = 50; column <= kScreenColumns; ++column) {
      if (shown.At(column, row).background == kLightGrey) return {column, row};
    }
  }
  return {0, 0};
}

// rxvt-unicode's keypad with NumLock off sends ESC O r, ESC O x, ... in application mode.
TEST(TerminalEmulatorKeypadTest, KeypadArrowsMoveTheHighlightInRxvtUnicode) {
  SKIP_WITHOUT(Emulator::kRxvtUnicode);
  EmulatorGame game(Emulator::kRxvtUnicode, "");
  ASSERT_TRUE(game.PlayToTheReRoll());
  ASSERT_TRUE(game.Step("the placement", "", {"Return", "Return"},
                        ShowsText(1, 16, "Use arrows to place score")));
  const std::pair<int, int> first = Highlight(*game.Shown());
  ASSERT_NE(first.first, 0) << ModelDump(*game.Shown());
  // From the first cell: down, right into the next column, left back, up to the start.
  const struct {
    const char* key;
    int rows;
    bool right;
  } moves[] = {
      {"KP_Down", 1, false}, {"KP_Right", 1, true}, {"KP_Left", 1, false}, {"KP_Up", 0, false}};
  for (const auto& move : moves) {
    ASSERT_TRUE(game.Step(move.key, "", {move.key}, [&](const ShownModel& shown) {
      const std::pair<int, int> now = Highlight(shown);
      return now.second == first.second + move.rows &&
             (move.right ? now.first > first.first : now.first == first.first);
    }));
  }
}

// lxterminal (VTE) turns the wheel into arrow keys in the alternate screen unless the
// program turns that off: three notches down and one up would move the highlight.
TEST(TerminalEmulatorWheelTest, TheWheelMovesNothingInLxterminal) {
  SKIP_WITHOUT(Emulator::kLxterminal);
  EmulatorGame game(Emulator::kLxterminal, "");
  ASSERT_TRUE(game.PlayToTheReRoll());
  ASSERT_TRUE(game.Step("the placement", "", {"Return", "Return"},
                        ShowsText(1, 16, "Use arrows to place score")));
  const std::pair<int, int> first = Highlight(*game.Shown());
  ASSERT_NE(first.first, 0) << ModelDump(*game.Shown());
  game.terminal().Wheel(-3);
  game.terminal().Wheel(1);
  // A key after the wheel: the highlight one row down from where it was, and nowhere else.
  ASSERT_TRUE(game.Step("a row down", "", {"Down"},
                        [&](const ShownModel& shown) {
                          return Highlight(shown) ==
                                 std::pair<int, int>(first.first, first.second + 1);
                        }))
      << "from column " << first.first << ", row " << first.second << " to "
      << Highlight(*game.Shown()).first << ", " << Highlight(*game.Shown()).second;
}

// The light grey, yellow, blue and cyan of the playing screen, sampled from the window: each
// colour must cover some pixels within `tolerance` of the PC's (a 256-colour terminal shows
// the nearest of its cube, up to 10 away; a direct-colour one the colour itself).
struct ColourCase {
  Emulator emulator;
  std::string game_environment;
  int tolerance;
  std::string name;  // the test's; the emulator's by default
};

void PrintTo(const ColourCase& colour_case, std::ostream* out) {
  *out << EmulatorName(colour_case.emulator);
}

class TerminalEmulatorColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(TerminalEmulatorColourTest, ThePlayingScreenShowsThePcsColours) {
  const struct {
    const char* name;
    std::uint32_t rgb;
  } colours[] = {
      {"light grey", 0xAAAAAA}, {"yellow", 0xFFFF55}, {"blue", 0x0000AA}, {"cyan", 0x00AAAA}};
  const ColourCase& c = GetParam();
  SKIP_WITHOUT(c.emulator);
  EmulatorGame game(c.emulator, c.game_environment);
  ASSERT_TRUE(game.PlayToTheReRoll());
  const std::optional<Pixels> shot =
      game.Step("the re-roll", "", {}, ShowsText(6, 16, "Select Dice to re-roll"));
  ASSERT_TRUE(shot.has_value());
  for (const auto& colour : colours) {
    std::size_t near = 0;
    std::uint32_t nearest = 0;
    int nearest_distance = 1 << 30;
    for (const std::uint32_t pixel : shot->rgb) {
      int distance = 0;
      for (int shift : {16, 8, 0}) {
        distance = std::max(distance, std::abs(static_cast<int>(pixel >> shift & 0xFF) -
                                               static_cast<int>(colour.rgb >> shift & 0xFF)));
      }
      near += distance <= c.tolerance;
      if (distance < nearest_distance) {
        nearest_distance = distance;
        nearest = pixel;
      }
    }
    EXPECT_GE(near, 20u) << colour.name << ": the nearest pixel is #" << std::hex << nearest;
  }
}

INSTANTIATE_TEST_SUITE_P(
    , TerminalEmulatorColourTest,
    ::testing::Values(ColourCase{Emulator::kRxvtUnicode, "", 12,
                                 ""},  // TERM=rxvt-unicode-256color
                                       // xterm keeps no COLORTERM from its own environment: as a
                                       // player sets it in the shell.
                      ColourCase{Emulator::kXterm, "COLORTERM=truecolor", 2, ""},
                      // As Debian starts it, TERM=xterm (8 colours), it says who it is
                      // (XTERM_VERSION) and draws 256.
                      ColourCase{Emulator::kXterm, "", 12, "xterm_as_started"},
                      // VTE sets COLORTERM=truecolor
                      ColourCase{Emulator::kLxterminal, "", 2, ""}),
    [](const ::testing::TestParamInfo<ColourCase>& info) {
      if (!info.param.name.empty()) return info.param.name;
      std::string name = EmulatorName(info.param.emulator);
      return name == "urxvt" ? std::string("rxvt_unicode") : name;
    });

}  // namespace
}  // namespace dalvo::testing
