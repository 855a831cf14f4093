#include "terminal/terminal_strings.h"

#include <string>
#include <string_view>

// clang-format off
#include <curses.h>
#include <term.h>  // last: its capability names are macros
// clang-format on

namespace dalvo {

namespace {

bool Flag(const char* name) {
  return tigetflag(name) > 0;
}

// Whether every string `mode` uses is the ECMA-48 one, so that they can be combined.
bool AnsiAttributes(const TerminalStrings& strings, ColourMode mode) {
  if (!strings.bold.empty() && strings.bold != "\x1b[1m") return false;
  if (!strings.rev.empty() && strings.rev != "\x1b[7m") return false;
  // Direct colours are sent as ECMA-48 parameters whatever terminfo says.
  if (mode == ColourMode::kNone || mode == ColourMode::kDirect) return true;
  if (strings.pc_colour_order) return false;
  if (mode == ColourMode::kIndexed) {
    // Every colour of the mode is one of 16-255, all set alike.
    return Parameterised(strings.setaf, 100) == "\x1b[38;5;100m" &&
           Parameterised(strings.setab, 100) == "\x1b[48;5;100m";
  }
  const int colours = mode == ColourMode::kSixteen ? 16 : 8;
  for (int colour = 0; colour < colours; ++colour) {
    // 30-37, then the bright 90-97. A number, not "3" + digit: GCC 12 at -O3 takes the
    // prepend for an overlapping copy (a false -Wrestrict).
    const int foreground = colour < 8 ? 30 + colour : 90 + colour - 8;
    if (Parameterised(strings.setaf, colour) != "\x1b[" + std::to_string(foreground) + "m") {
      return false;
    }
    if (colour < 8 &&
        Parameterised(strings.setab, colour) != "\x1b[4" + std::to_string(colour) + "m") {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string WithoutPadding(std::string_view text) {
  std::string result;
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (text[index] == '$' && index + 1 < text.size() && text[index + 1] == '<') {
      const std::size_t end = text.find('>', index);
      if (end != std::string_view::npos) {
        index = end;
        continue;
      }
    }
    result += text[index];
  }
  return result;
}

std::string TerminfoString(const char* name) {
  const char* text = tigetstr(name);
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return {};
  return WithoutPadding(text);
}

std::string Parameterised(const std::string& format, int first, int second) {
  if (format.empty()) return {};
  const char* text = tiparm(format.c_str(), first, second);
  return text != nullptr ? WithoutPadding(text) : std::string();
}

TerminalStrings ReadTerminalStrings(ColourMode mode) {
  TerminalStrings strings;
  strings.cup = TerminfoString("cup");
  strings.hpa = TerminfoString("hpa");
  strings.cuf = TerminfoString("cuf");
  strings.cuf1 = TerminfoString("cuf1");
  strings.sgr0 = TerminfoString("sgr0");
  strings.bold = TerminfoString("bold");
  strings.rev = TerminfoString("rev");
  strings.setaf = TerminfoString("setaf");
  strings.setab = TerminfoString("setab");
  strings.clear = TerminfoString("clear");
  strings.ed = TerminfoString("ed");
  strings.el = TerminfoString("el");
  strings.ech = TerminfoString("ech");
  strings.back_colour_erase = Flag("bce");
  if (strings.setaf.empty() || strings.setab.empty()) {
    strings.setaf = TerminfoString("setf");
    strings.setab = TerminfoString("setb");
    strings.pc_colour_order = true;
  }
  if (mode == ColourMode::kIndexed && Parameterised(strings.setaf, 100) != "\x1b[38;5;100m") {
    // The emulator draws 256 colours though the terminal type says fewer (xterm as
    // TERM=xterm): they are set as it takes them, ECMA-48's way.
    strings.setaf = "\x1b[38;5;%p1%dm";
    strings.setab = "\x1b[48;5;%p1%dm";
    strings.pc_colour_order = false;
  }
  strings.ansi_attributes = AnsiAttributes(strings, mode);
  strings.ansi_cup = Parameterised(strings.cup, 4, 9) == "\x1b[5;10H";
  strings.scrolls_at_bottom_right = Flag("am") && !Flag("xenl");
  return strings;
}

}  // namespace dalvo
