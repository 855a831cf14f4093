// Through an emulated terminal (libvterm) and the terminfo strings of real terminal types,
// every screen of a long run of changes and of a whole game shows exactly as the model has it,
// erased cells included.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "flow/program.h"
#include "support/autoplayer.h"
#include "terminal/terminal_writer.h"
#include "terminal/writer_terminal.h"

// clang-format off
#include <term.h>  // last: its capability names are macros
// clang-format on

namespace dalvo {
namespace {

// Through the strings of real terminal types, with and without bce, colours and ECMA-48
// strings, in a window of the screen's size and a larger one, every screen of a long run of
// changes (clears, text, boxes, highlights, blanked rows) shows exactly.
TEST(TerminalWriterTest, EveryTerminalTypeShowsEveryScreen) {
  std::mt19937 random(7);
  const auto draw = [&](int below) {
    return static_cast<int>(random() % static_cast<unsigned>(below));
  };
  std::vector<Screen> screens;
  Screen screen;
  for (int step = 0; step < 60; ++step) {
    switch (draw(6)) {
      case 0:
        screen.SetForeground(draw(16));
        screen.SetBackground(draw(8));
        screen.Clear();
        break;
      case 1:  // a box of line glyphs, as the dice are drawn
        for (int row = 0; row < 3; ++row) {
          screen.SetForeground(15);
          screen.SetBackground(1);
          screen.PlaceCursor(10 + 8 * draw(5), 2 + row);
          for (const std::uint8_t glyph : {201, 205, 254, 205, 187})
            screen.WriteChar(row == 1 ? glyph : 205);
        }
        break;
      case 2:  // a highlighted row of the card
        Put(screen, 40, 3 + draw(20), draw(16), draw(8), "Three of a kind   27");
        break;
      case 3:  // blanks over text, to the end of a row or within it
        Put(screen, 1 + draw(79), 1 + draw(24), 7, draw(2) * 7,
            std::string(static_cast<std::size_t>(1 + draw(40)), ' '));
        break;
      default: {
        std::string text;
        for (int length = draw(30); length > 0; --length)
          text += static_cast<char>(draw(256) % 224 + 32);
        Put(screen, 1 + draw(60), 1 + draw(24), draw(16), draw(8), text);
      }
    }
    screen.PlaceCursor(1 + draw(80), 1 + draw(25));
    screens.push_back(screen);
  }
  for (const char* type : {"xterm-256color", "xterm", "tmux-256color", "linux", "vt100", "screen",
                           "rxvt-unicode-256color"}) {
    int error = 0;
    ASSERT_EQ(setupterm(type, -1, &error), 0) << type;
    const int colours = tigetnum("colors");
    const ColourMode mode = ChooseColourMode({colours > 0, colours, tigetflag("RGB") > 0, false});
    const TerminalStrings strings = ReadTerminalStrings(mode);
    del_curterm(cur_term);
    SCOPED_TRACE(type);
    ShowInWindowsOfTwoSizes(strings, mode, screens);
    if (::testing::Test::HasFailure()) return;
  }
}

// A whole game of two players, every screen it shows drawn over the one before, in a window of
// its size and centred in a larger one, on terminals that erase in the current background
// (with 16 and with 8 colours), that erase in their own colours, and that have no colours:
// each picture must be the screen, erased cells included, which tmux's capture leaves out.
TEST(TerminalWriterTest, AWholeGameShowsOnTerminalsOfEveryErase) {
  std::vector<Screen> screens;
  {
    testing::TestGame game(3);
    testing::Autoplayer player(game, {.players = 2, .seed = 4});
    game.device.WhenShown([&](const Screen& shown) {
      if (screens.empty() || !(shown == screens.back())) screens.push_back(shown);
    });
    ASSERT_EQ(RunProgram(game.game, 0), 0) << player.Confusion();
    ASSERT_EQ(player.GamesFinished(), 1) << player.Confusion();
  }
  for (const char* type : {"xterm-256color", "linux", "tmux-256color", "vt100"}) {
    SCOPED_TRACE(type);
    int error = 0;
    ASSERT_EQ(setupterm(type, -1, &error), 0);
    const int colours = tigetnum("colors");
    const ColourMode mode = ChooseColourMode({colours > 0, colours, false, false});
    const TerminalStrings strings = ReadTerminalStrings(mode);
    del_curterm(cur_term);
    ShowInWindowsOfTwoSizes(strings, mode, screens);
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace dalvo
