// No byte of a name reaches the terminal as a control character, in every terminal type and
// locale. Names in the high-score file hold every control byte but the line ends (ESC, BEL,
// backspace, tab, shift-out, DEL, NUL, whole escape sequences) and C1 codes: the top twenty
// shows them as their code page 437 glyphs. Control keys typed into a name are dropped.
//
// The game runs under script(1), which logs every byte it writes to its terminal, while tmux
// shows the screen. The log may hold only what the terminal device sends (the session's strings at
// the start and the end, the game's own writer in between): text, backspace, carriage
// return, line feed, shift-in, and ESC only as the start of the cursor, attribute and mode
// sequences below; never BEL, another control byte, a C1 code, an OSC, DCS or reset, or a
// request that makes the terminal answer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string_view>

#include "support/files.h"
#include "terminal/game_pane.h"
#include "terminal/play_screens.h"
#include "terminal/terminal_looks.h"

namespace dalvo::testing {
namespace {

// Three names of 20 bytes each, with escape sequences that would clear the screen, set the
// window title, ask for the cursor position or reset the terminal if they got through.
const std::string kNames[] = {
    std::string("Z\x1b[2J\x07\x1b]0;X\x07\x0e\x9b"
                "6n\x08\x09\x7f\x01",
                20),
    std::string("\x00Q\x05\x0b\x0c\x0f\x18\x1a\x1c\x1d\x1e\x1f\x10\x11\x12\x13\x14\x90\x9d\x02",
                20),
    std::string("\x03\x04\x06\x15\x16\x17\x19\x1b"
                "c\x1bP\x1bZ\x85\x8d\x8e\x8f\x9a\x9c\x9e",
                20),
};
const int kScores[] = {500, 400, 300};

// The score file: the three names, then seventeen empty entries; lines end in CR LF.
std::string ScoreFile() {
  std::string text;
  for (int entry = 0; entry < 20; ++entry) {
    text += (entry < 3 ? kNames[entry] : std::string(20, ' ')) + "\r\n";
    text += std::to_string(entry < 3 ? kScores[entry] : 0) + "\r\n";
  }
  return text;
}

std::string Glyphs(const std::string& bytes, bool utf8) {
  std::string text;
  for (char byte : bytes) text += Glyph(static_cast<std::uint8_t>(byte), utf8);
  return text;
}

std::string Escaped(const std::string& bytes) {
  std::string text;
  for (unsigned char byte : bytes) {
    if (byte >= 0x20 && byte < 0x7F) {
      text += static_cast<char>(byte);
    } else {
      static const char kHex[] = "0123456789abcdef";
      text += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
    }
  }
  return text;
}

// What script logged between its first line and its closing line.
std::string TerminalOutput(const std::string& log) {
  std::string output = log;
  if (output.rfind("Script started on ", 0) == 0) output.erase(0, output.find('\n') + 1);
  if (const auto end = output.rfind("\nScript done on "); end != std::string::npos) {
    output.erase(end);
  }
  return output;
}

// A control sequence the terminal device sends: its length (0 for none), whether it is a
// private mode (ESC [ ?) and its final byte.
struct DeviceSequence {
  std::size_t length = 0;
  bool private_mode = false;
  char final = 0;
};

// The sequence that `rest` starts with (at an ESC), looked for in its first 40 bytes. CSI with
// the finals the session and the writer use for these terminals: moves, erases, inserts, repeats,
// modes, attributes, scroll region, the title stack; 'c' only as linux's private cursor
// style. ESC ( ) designate character sets, = > keypad mode, 7 8 save and restore, M reverse
// index.
DeviceSequence SequenceAt(std::string_view rest) {
  rest = rest.substr(0, 40);
  if (rest.size() >= 2 && rest[1] == '[') {
    std::size_t at = 2;
    const bool private_mode = at < rest.size() && rest[at] == '?';
    if (private_mode) ++at;
    while (at < rest.size() && ((rest[at] >= '0' && rest[at] <= '9') || rest[at] == ';')) ++at;
    if (at < rest.size() &&
        std::string_view("@ABCDGHJKPXbcdhlmrt").find(rest[at]) != std::string_view::npos) {
      return {at + 1, private_mode, rest[at]};
    }
    return {};
  }
  if (rest.size() >= 3 && (rest[1] == '(' || rest[1] == ')') &&
      (rest[2] == '0' || rest[2] == 'B')) {
    return {3, false, rest[2]};
  }
  if (rest.size() >= 2 && std::string_view("=>78M").find(rest[1]) != std::string_view::npos) {
    return {2, false, rest[1]};
  }
  return {};
}

// Where `output` holds anything but text and the device's own controls: the first few faults.
std::string ControlProblems(const std::string& output, bool utf8) {
  std::string wrong;
  int faults = 0;
  auto fault = [&](std::size_t at, const std::string& what) {
    if (faults++ < 5) {
      wrong += what + " at byte " + std::to_string(at) + ": ..." +
               Escaped(output.substr(at > 12 ? at - 12 : 0, 30)) + "...\n";
    }
  };
  for (std::size_t at = 0; at < output.size();) {
    const unsigned char byte = static_cast<unsigned char>(output[at]);
    if (byte == 0x1B) {
      const DeviceSequence sequence = SequenceAt(std::string_view(output).substr(at));
      if (sequence.length > 0) {
        if (sequence.final == 'c' && !sequence.private_mode) fault(at, "a request to the terminal");
        at += sequence.length;
      } else {
        fault(at, "an escape sequence the device does not send");
        ++at;
      }
    } else if (byte < 0x20 || byte == 0x7F) {
      if (byte != '\b' && byte != '\r' && byte != '\n' && byte != 0x0F) {
        fault(at, "control byte " + std::to_string(byte));
      }
      ++at;
    } else if (byte < 0x80) {
      ++at;
    } else if (!utf8) {
      fault(at, "a byte above 127 without UTF-8");
      ++at;
    } else {
      // One UTF-8 character; none of them a C1 control (U+0080 to U+009F).
      const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
      bool valid = length > 0 && at + length <= output.size();
      for (std::size_t i = 1; valid && i < length; ++i) {
        valid = (static_cast<unsigned char>(output[at + i]) & 0xC0) == 0x80;
      }
      if (!valid) {
        fault(at, "no UTF-8");
        ++at;
        continue;
      }
      if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(output[at + 1]) < 0xA0) {
        fault(at, "a C1 control");
      }
      at += length;
    }
  }
  if (faults > 5) wrong += std::to_string(faults) + " faults in all\n";
  return wrong;
}

// The top twenty with the names of the file, then a name typed with control keys, a turn's
// screen and the way out; then the terminal output.
void ShowNames(const Terminal& terminal) {
  const std::string game = QuickGameCommand(terminal);
  // The game waits for a line on the terminal, so the file is in place before it starts.
  GamePane pane(terminal, Wrapped("read _; script -q -f -e -c " + ShellQuote(game) + " raw.log"));
  WriteBytes(pane.directory() + "/3dviscor.dat", ScoreFile());
  const std::string title = pane.Format("#{pane_title}");
  pane.SendKeys({"Enter"});
  ASSERT_TRUE(pane.AwaitText(2, 6, kTitle)) << pane.Dump();
  pane.SendKeys({"3"});
  ASSERT_TRUE(pane.AwaitText(24, 20, "Press the ENTER key to proceed", kTitleWait)) << pane.Dump();
  const PaneGrid& table = pane.last();
  EXPECT_EQ(GridText(table, 1, 1, 40), "T H E  T O P  T W E N T Y  S C O R E R S") << pane.Dump();
  EXPECT_EQ(Trimmed(GridText(table, 2, 1, 80)), std::string(40, '-')) << pane.Dump();
  for (int entry = 0; entry < 3; ++entry) {
    SCOPED_TRACE("entry " + std::to_string(entry + 1));
    const int row = 4 + 2 * entry;
    EXPECT_EQ(GridText(table, row, 1, 26),
              Glyphs(kNames[entry], pane.utf8()) + " - " + std::to_string(kScores[entry]))
        << pane.Dump();
    EXPECT_EQ(Trimmed(GridText(table, row, 27, 54)), "") << pane.Dump();
    EXPECT_EQ(Trimmed(GridText(table, row + 1, 1, 80)), "") << pane.Dump();
    EXPECT_EQ(LookMismatches(table, 1, row, 26, 1, ExpectedLook(terminal.term, 14, 0)), "")
        << pane.Dump();
  }

  // The top twenty's closing key is the menu's choice: play, one player.
  pane.SendKeys({"2"});
  ASSERT_TRUE(pane.AwaitText(10, 10, "How many Players ")) << pane.Dump();
  pane.SendKeys({"1"});
  ASSERT_TRUE(pane.AwaitText(12, 10, "Enter the name of player #1 ")) << pane.Dump();
  // BEL, tab and other control keys that mean nothing to the terminal's line settings.
  pane.SendKeys({"Z", "C-a", "o", "C-g", "e", "Tab", "C-b", "C-d", "C-e", "C-f", "C-k", "C-l",
                 "C-n", "C-p", "C-t", "C-_", "y"});
  ASSERT_TRUE(pane.AwaitText(12, 38, "Zoey")) << pane.Dump();
  EXPECT_EQ(Trimmed(GridText(pane.last(), 12, 38, 43)), "Zoey") << pane.Dump();
  pane.SendKeys({"Enter"});
  ASSERT_TRUE(pane.AwaitText(16, 8, kRollPrompt)) << pane.Dump();
  EXPECT_EQ(GridText(pane.last(), 6, 1, 5), "Zoey ") << pane.Dump();
  pane.SendKeys({"x"});
  ASSERT_TRUE(pane.AwaitText(16, 6, kReRollPrompt)) << pane.Dump();
  pane.SendKeys({"Escape"});
  ASSERT_TRUE(pane.Await([](const PaneGrid& grid) { return ShowsMenu(grid); })) << pane.Dump();
  pane.SendKeys({"0"});
  ASSERT_EQ(pane.AwaitWrappedExit(), 0) << pane.Dump();

  EXPECT_FALSE(pane.BellRang());
  EXPECT_EQ(pane.Format("#{pane_title}"), title) << "the title changed";
  const std::string output = TerminalOutput(ReadBytes(pane.directory() + "/raw.log"));
  EXPECT_GT(output.size(), 2000u);
  EXPECT_EQ(ControlProblems(output, pane.utf8()), "");
  // The file is only read: an abandoned game saves nothing.
  EXPECT_EQ(ReadBytes(pane.directory() + "/3dviscor.dat"), ScoreFile());
}

TEST(TerminalInjectionTest, NamesNeverReachTheTerminalAsControlCharacters) {
  if (access("/usr/bin/script", X_OK) != 0) GTEST_SKIP() << "script(1) is not installed";
  PlayAtOnce(EveryTerminal(), ShowNames);
}

}  // namespace
}  // namespace dalvo::testing
