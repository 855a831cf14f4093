// The screen-reader mode in a real terminal (tmux), a whole game read as a screen reader
// reads it: the line at the terminal's cursor, which is shown and stands on words at every
// wait, and the rows the game changed; every face and mark is there as text, and the
// question for the players never blinks.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "terminal/terminal_looks.h"
#include "terminal/terminal_pane.h"

namespace dalvo::testing {
namespace {

using std::chrono::milliseconds;

// What a reader reads at the cursor: its 1-based column and row, the line, and whether the
// cursor is shown at all.
struct ReadPoint {
  int column = 0;
  int row = 0;
  bool shown = false;
  std::string line;
};

std::string Stripped(const std::string& text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

ReadPoint ReadAtCursor(TmuxPane& pane) {
  std::istringstream flags(pane.Format("#{cursor_flag} #{cursor_x} #{cursor_y}"));
  ReadPoint point;
  int x = 0;
  int y = 0;
  flags >> point.shown >> x >> y;
  point.column = x + 1;
  point.row = y + 1;
  point.line = Stripped(GridText(pane.Grid(), point.row, 1, 80));
  return point;
}

// Waits until the cursor, shown, stands on a line that `wanted` matches, and on no blank
// unless it is where typing goes.
bool AwaitReading(TmuxPane& pane, const std::regex& wanted, ReadPoint& point, bool typing = false) {
  return pane.Await([&](const PaneGrid& grid) {
    point = ReadAtCursor(pane);
    return point.shown && std::regex_search(point.line, wanted) &&
           (typing || GridText(grid, point.row, point.column, 1) != " ");
  });
}

// What a reader that reads the new text (fenrir's auto-read) reads first after a key: the
// top one of the rows that changed, whole, as "row: text".
std::string FirstChangedRow(const PaneGrid& before, const PaneGrid& after) {
  for (int row = 1; row <= static_cast<int>(after.size()); ++row) {
    const std::string now = GridText(after, row, 1, 80);
    if (now != GridText(before, row, 1, 80)) return std::to_string(row) + ": " + Stripped(now);
  }
  return "none";
}

TEST(TerminalScreenReaderTest, AWholeGameIsReadAtTheCursorAndInTheChangedRows) {
  TmuxPane pane(Wrapped(QuickGameCommand({"tmux-256color", "C.UTF-8"}, "--screen-reader")));
  ReadPoint at;
  ASSERT_TRUE(AwaitReading(pane, std::regex("<Press any Key to Begin>"), at)) << pane.Dump();
  pane.SendKeys({"2"});
  ASSERT_TRUE(AwaitReading(pane, std::regex("^ *How many Players"), at)) << pane.Dump();
  // A while of the question: the marker that blinks without the mode never shows.
  for (int look = 0; look < 5; ++look) {
    EXPECT_EQ(GridText(pane.Grid(), 10, 27, 1), " ");
    std::this_thread::sleep_for(milliseconds(60));
  }
  pane.SendKeys({"1"});
  ASSERT_TRUE(AwaitReading(pane, std::regex("Enter the name of player #1"), at, true))
      << pane.Dump();
  EXPECT_EQ(at.column, 38);  // behind the question, where the name goes
  pane.SendKeys({"Ann", "Enter"});

  // The words left of the card, which shares the rows: the faces above the dice, the first
  // row a reader reads after every throw.
  constexpr int kFaces = 7;
  const std::regex faces(R"(^Roll (\d): ([1-6]) ([1-6]) ([1-6]) ([1-6]) ([1-6])\.$)");
  const std::regex first_read(R"(^7: Roll [1-3]: [1-6] [1-6] [1-6] [1-6] [1-6]\. )");
  for (int turn = 1; turn <= 39; ++turn) {
    SCOPED_TRACE(turn);
    ASSERT_TRUE(AwaitReading(pane, std::regex("Roll the Dice"), at)) << pane.Dump();
    ASSERT_EQ(Stripped(GridText(pane.Grid(), 9, 32, 3)), std::to_string(turn));
    PaneGrid before = pane.Grid();
    pane.SendKeys({"Space"});
    ASSERT_TRUE(AwaitReading(pane, std::regex("Select Dice to re-roll"), at)) << pane.Dump();
    EXPECT_TRUE(std::regex_search(FirstChangedRow(before, pane.Grid()), first_read))
        << FirstChangedRow(before, pane.Grid());
    std::smatch match;
    std::string thrown = Stripped(GridText(pane.Grid(), kFaces, 1, 34));
    ASSERT_TRUE(std::regex_match(thrown, match, faces)) << pane.Dump();
    EXPECT_EQ(match[1], "1");
    const std::string first_face = match[2];
    // Die 1 marked: the cursor on its face in the faces' line, the marks' line below the dice.
    pane.SendKeys({"1"});
    ASSERT_TRUE(AwaitReading(pane, std::regex("^Roll 1: "), at)) << pane.Dump();
    EXPECT_EQ(at.row, kFaces);
    EXPECT_EQ(GridText(pane.Grid(), kFaces, at.column, 1), first_face);
    EXPECT_EQ(Stripped(GridText(pane.Grid(), 15, 1, 34)), "Marked: 1.");
    before = pane.Grid();
    pane.SendKeys({"Enter"});
    ASSERT_TRUE(pane.Await([&](const PaneGrid& grid) {
      return GridText(grid, kFaces, 1, 7) == "Roll 2:" &&
             GridText(grid, 15, 1, 12) == "None marked.";
    })) << pane.Dump();
    EXPECT_TRUE(std::regex_search(FirstChangedRow(before, pane.Grid()), first_read))
        << FirstChangedRow(before, pane.Grid());
    before = pane.Grid();
    pane.SendKeys({"Enter"});
    // The placement: the cell in words where the cursor stands, its state on the next row.
    ASSERT_TRUE(AwaitReading(pane, std::regex("^[123]X "), at)) << pane.Dump();
    EXPECT_TRUE(std::regex_match(Stripped(GridText(pane.Grid(), kFaces, 1, 34)), faces));
    EXPECT_TRUE(std::regex_search(FirstChangedRow(before, pane.Grid()), first_read))
        << FirstChangedRow(before, pane.Grid());
    if (GridText(pane.Grid(), 19, 1, 4) != "free") {
      pane.SendKeys({"Tab"});
      ASSERT_TRUE(pane.Await([](const PaneGrid& grid) {
        return GridText(grid, 19, 1, 4) == "free";
      })) << pane.Dump();
    }
    pane.SendKeys({"Enter"});  // the next turn, or the end, shows it was placed
  }
  ASSERT_TRUE(AwaitReading(pane, std::regex("Press any key to continue."), at)) << pane.Dump();
  pane.SendKeys({"Space"});
  ASSERT_TRUE(AwaitReading(pane, std::regex("Press the ENTER key to proceed"), at)) << pane.Dump();
  // The menu: Orca reads a new screen from its top down to the cursor's line only, so the
  // cursor stands on the last choice, and a reader reading at the cursor reads a choice.
  pane.SendKeys({"Enter"});
  ASSERT_TRUE(AwaitReading(pane, std::regex("^ *0\\. Ends the Game\\.$"), at)) << pane.Dump();
  EXPECT_TRUE(ShowsMenu(pane.Grid())) << pane.Dump();
  EXPECT_EQ(at.row, 14);
  pane.SendKeys({"0"});
  EXPECT_EQ(pane.AwaitWrappedExit(), 0);
  EXPECT_EQ(pane.NotRestored(), "");  // the cursor visible again among the rest
}

// Without the modes the cursor is hidden where it means nothing and shown while a name is
// typed; Ctrl-Z and the end give it back visible, and fg hides it again.
TEST(TerminalCursorTest, HiddenInTheGameShownForANameGivenBackOnSuspendAndAtTheEnd) {
  TmuxPane pane("env -i PATH=/usr/bin:/bin TERM=tmux-256color PS1='$ ' bash --norc --noprofile -i");
  ASSERT_TRUE(pane.AwaitText(1, 1, "$ ")) << GridDump(pane.Grid());
  pane.SendKeys({QuickGameCommand({"tmux-256color", "C.UTF-8"}), "Enter"});
  const auto cursor_is = [&pane](const std::string& flags) {
    return [&pane, flags](const PaneGrid&) {
      return pane.Format("#{alternate_on} #{cursor_flag}") == flags;
    };
  };
  ASSERT_TRUE(pane.AwaitText(2, 6, "P C - T R I P L E")) << pane.Dump();
  EXPECT_TRUE(pane.Await(cursor_is("1 0"))) << pane.Format("#{cursor_flag}");
  pane.SendKeys({"C-z"});
  EXPECT_TRUE(pane.Await(cursor_is("0 1"))) << pane.Dump();
  pane.SendKeys({"fg", "Enter"});
  EXPECT_TRUE(pane.Await(cursor_is("1 0"))) << pane.Dump();
  pane.SendKeys({"2"});
  ASSERT_TRUE(pane.AwaitText(10, 10, "How many Players", kTitleWait)) << pane.Dump();
  EXPECT_EQ(pane.Format("#{cursor_flag}"), "0");
  pane.SendKeys({"1"});
  ASSERT_TRUE(pane.AwaitText(12, 10, "Enter the name of player #1")) << pane.Dump();
  EXPECT_TRUE(pane.Await(cursor_is("1 1"))) << "shown for the name";
  pane.SendKeys({"C-c"});
  EXPECT_TRUE(pane.Await([&](const PaneGrid& grid) {
    return cursor_is("0 1")(grid) && GridText(grid, 1, 1, 2) == "$ ";
  })) << pane.Dump();
}

}  // namespace
}  // namespace dalvo::testing
