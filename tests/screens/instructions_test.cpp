// The three instruction pages, each taking its own key.
#include "screens/instructions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "console/keys.h"
#include "support/test_game.h"

namespace dalvo {
namespace {

using testing::RowText;
using testing::ScreenDump;
using testing::TestGame;

TEST(InstructionsScreen, ThreePagesEachTakeOneKeyAndNothingIsLeftPending) {
  TestGame t;
  t.console.SetColours(14, 0);
  // The first page takes this single code; the arrow's two codes then answer the other two pages,
  // one each.
  t.device.Type("\x1b");
  t.device.PressExtended(kScanDown);  // two codes: the second page and the third
  InstructionsScreen(t.game);
  // A code left over here would be taken as the answer to whatever screen asks next.
  EXPECT_FALSE(t.console.KeyAvailable());
}

TEST(InstructionsScreen, PagesStartAtTheTopAndEndAboveTheirPrompt) {
  struct PageExpectation {
    const char* first_line;
    int last_row;
    const char* prompt;
  };
  // A null first_line leaves out the check of the top row. last_row is the last row with text, and
  // the row after it must be blank.
  const PageExpectation pages[] = {
      {"PC-Triple Dalvo", 22, "Press ANY key for more instructions."},
      {nullptr, 19, "Press ANY key for more instructions."},
      {nullptr, 12, "Press ANY key to get the main menu."},
  };
  for (int page = 0; page < 3; ++page) {
    TestGame t;
    t.console.SetColours(14, 0);
    // One key is typed for each page before the wanted one, so the script runs out while that page
    // waits. The exception ends the call there, and LastShown still holds the page: with page = 2,
    // two keys lead to the third.
    t.device.Type(std::string(static_cast<std::size_t>(page), 'k'));
    EXPECT_THROW(InstructionsScreen(t.game), ScriptExhausted);
    const Screen& shown = t.device.LastShown();
    const PageExpectation& expected = pages[page];
    SCOPED_TRACE(ScreenDump(shown));
    if (expected.first_line) {
      EXPECT_EQ(RowText(shown, 1, 1, 15), expected.first_line);
    }
    EXPECT_NE(RowText(shown, expected.last_row), std::string(80, ' '));
    EXPECT_EQ(RowText(shown, expected.last_row + 1), std::string(80, ' '));
    // The prompts are 36 and 35 characters long, so the text read from the row is cut to the
    // expected length before comparing.
    EXPECT_EQ(RowText(shown, 24, 10, 36).substr(0, std::string(expected.prompt).size()),
              expected.prompt);
    EXPECT_EQ(shown.At(1, 1).foreground, 14);
    EXPECT_EQ(shown.At(1, 1).background, 0);
  }
  TestGame t;
  // Two keys again stop the script at the third page, whose last line of text is on row 12.
  t.device.Type("kk");
  EXPECT_THROW(InstructionsScreen(t.game), ScriptExhausted);
  EXPECT_EQ(RowText(t.device.LastShown(), 12, 1, 24), "Now Play Triple Dalvo!!!");
}

// Spoken, each page says first which it is, then its lines and its prompt.
TEST(InstructionsScreen, EachPageSaysWhichItIsFirst) {
  TestGame t;
  t.device.EnableSpeech();
  // One key a second, so that each page is up and waiting before its own key arrives.
  t.device.TypeAt(std::chrono::seconds(1), "a");
  t.device.TypeAt(std::chrono::seconds(2), "b");
  t.device.TypeAt(std::chrono::seconds(3), "c");
  InstructionsScreen(t.game);
  // One utterance per page, so the index below matches the page number less one.
  ASSERT_EQ(t.device.Spoken().size(), 3u);
  for (int page = 1; page <= 3; ++page) {
    const std::string& said = t.device.Spoken()[static_cast<std::size_t>(page - 1)].text;
    // rfind with position 0 can only match at the very start, so the page number has to come
    // before any other words.
    EXPECT_EQ(said.rfind("Instructions, page " + std::to_string(page) + " of 3. ", 0), 0u) << said;
    EXPECT_NE(said.find(page < 3 ? "Press ANY key for more instructions."
                                 : "Press ANY key to get the main menu."),
              std::string::npos)
        << said;
  }
}

}  // namespace
}  // namespace dalvo
