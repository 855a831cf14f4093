// What the terminal writer's tests share: terminfo strings of the kind real terminals have,
// and a writer with the emulated terminal (libvterm) it draws on, which checks the picture
// after every update.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/screen.h"
#include "terminal/terminal_colours.h"
#include "terminal/terminal_picture.h"
#include "terminal/terminal_strings.h"
#include "terminal/terminal_writer.h"

namespace dalvo {

// As terminfo has them for xterm-256color.
inline TerminalStrings Xterm256() {
  TerminalStrings strings;
  strings.cup = "\x1b[%i%p1%d;%p2%dH";
  strings.hpa = "\x1b[%i%p1%dG";
  strings.cuf = "\x1b[%p1%dC";
  strings.cuf1 = "\x1b[C";
  strings.sgr0 = "\x1b(B\x1b[m";
  strings.bold = "\x1b[1m";
  strings.rev = "\x1b[7m";
  strings.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  strings.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  strings.clear = "\x1b[H\x1b[2J";
  strings.ed = "\x1b[J";
  strings.el = "\x1b[K";
  strings.ech = "\x1b[%p1%dX";
  strings.back_colour_erase = true;
  strings.ansi_attributes = true;
  strings.ansi_cup = true;
  return strings;
}

// A terminal whose strings are not to be combined: each is sent as terminfo has it.
inline TerminalStrings Plain() {
  TerminalStrings strings;
  strings.cup = "\x1b[%i%p1%d;%p2%dH";
  strings.cuf1 = "\x1b[C";
  strings.sgr0 = "\x1b[m";
  strings.bold = "\x1b[1m";
  strings.rev = "\x1b[7m";
  strings.setaf = "\x1b[3%p1%dm";
  strings.setab = "\x1b[4%p1%dm";
  return strings;
}

// `text` at `column`, `row` of `screen` in `foreground` on `background`.
inline void Put(Screen& screen, int column, int row, int foreground, int background,
                std::string_view text) {
  screen.SetForeground(foreground);
  screen.SetBackground(background);
  screen.PlaceCursor(column, row);
  screen.Write(text);
}

// A writer and the terminal it draws on; every update is checked on the terminal's picture.
struct Terminal {
  Terminal(TerminalStrings strings, ColourMode mode, bool utf8 = true, int height = kScreenRows,
           int width = kScreenColumns)
      : back_colour_erase(strings.back_colour_erase),
        writer(std::move(strings), mode, utf8),
        picture(height, width, utf8, back_colour_erase),
        mode(mode) {
    writer.Reset(height, width);
  }

  // The bytes that draw `after` over `before`, once the terminal shows `after` from them.
  std::string Update(const Screen* before, const Screen& after, int top = 0, int left = 0,
                     bool surround = false) {
    writer.Update(before, after, top, left);
    const std::string bytes = writer.Take();
    picture.Feed(bytes);
    EXPECT_EQ(picture.Differences(after, top, left, mode, surround), "");
    return bytes;
  }
  std::string Update(const Screen& before, const Screen& after) { return Update(&before, after); }

  bool back_colour_erase;
  TerminalWriter writer;
  TerminalPicture picture;
  ColourMode mode;
};

// A terminal of 80 x 25 that shows `shown`.
inline Terminal Showing(const Screen& shown, TerminalStrings strings = Xterm256(),
                        ColourMode mode = ColourMode::kSixteen, bool utf8 = true) {
  Terminal terminal(std::move(strings), mode, utf8);
  terminal.Update(nullptr, shown);
  return terminal;
}

// What is left of `bytes` without its escape sequences; `controls` counts the control
// characters among that.
inline std::string Printed(const std::string& bytes, int& controls) {
  std::string text;
  controls = 0;
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    const auto byte = static_cast<unsigned char>(bytes[index]);
    if (byte == 0x1b && index + 1 < bytes.size() && bytes[index + 1] == '[') {
      index += 2;
      while (index < bytes.size() && (bytes[index] < 0x40 || bytes[index] > 0x7e)) ++index;
    } else if (byte == 0x1b && index + 1 < bytes.size() && bytes[index + 1] == '(') {
      index += 2;
    } else {
      if (byte < 0x20 || byte == 0x7f) ++controls;
      text += bytes[index];
    }
  }
  return text;
}

// Shows `screens` one over the other through the writer, in a window of the screen's size and
// centred in a larger one; the picture is checked after every update (see Terminal), and the
// first screen that fails ends the run.
inline void ShowInWindowsOfTwoSizes(const TerminalStrings& strings, ColourMode mode,
                                    const std::vector<Screen>& screens) {
  for (const auto& [height, width] : {std::pair{kScreenRows, kScreenColumns}, std::pair{31, 97}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    Terminal terminal(strings, mode, true, height, width);
    const int top = (height - kScreenRows) / 2;
    const int left = (width - kScreenColumns) / 2;
    terminal.writer.Blank(0, 0, height, width);
    const Screen* before = nullptr;
    for (const Screen& shown : screens) {
      terminal.Update(before, shown, top, left, true);
      before = &shown;
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace dalvo
