// The player-count question with its blinking marker, and the name prompts.
#include "flow/player_entry.h"

#include <gtest/gtest.h>

#include "support/test_game.h"

namespace dalvo {
namespace {

using std::chrono::milliseconds;
using testing::RowText;
using testing::ScreenDump;
using testing::TestGame;

TEST(EnterPlayers, NamesArePromptedEveryOtherRowAndCutTo34) {
  TestGame t;
  const std::string long_name(40, 'L');
  t.device.Type("3Ann\r\r" + long_name + "\r");
  EnterPlayers(t.game);
  EXPECT_EQ(t.state.PlayerCount, 3);
  EXPECT_EQ(t.state.PlayerNames[1].str(), "Ann");
  EXPECT_EQ(t.state.PlayerNames[2].str(), "");
  EXPECT_EQ(t.state.PlayerNames[3].str(), std::string(34, 'L'));
  EXPECT_EQ(t.state.CurrentPlayer, 3);
  // Prompts stand at rows 12, 14 and 16, and the row left behind is one more step of two further
  // on.
  EXPECT_EQ(t.state.BaseRow, 18);
  const Screen& screen = t.screen();
  SCOPED_TRACE(ScreenDump(screen));
  EXPECT_EQ(RowText(screen, 10, 10, 19), "How many Players  3");
  EXPECT_EQ(RowText(screen, 12, 10, 31), "Enter the name of player #1 Ann");
  EXPECT_EQ(RowText(screen, 14, 10, 28), "Enter the name of player #2 ");
  // The prompt fills 28 characters from column 10, so the name itself starts at column 38.
  EXPECT_EQ(RowText(screen, 16, 10, 28) + RowText(screen, 16, 38, 3),
            "Enter the name of player #3 LLL");
}

TEST(EnterPlayers, TheMarkerBlinksUntilAKeyAndIsGoneWhenItIsRead) {
  TestGame t;
  t.device.TypeAt(milliseconds(450), "1");
  // These keys arrive before the count is read, because the third blink lasts until 600 ms; they
  // must stay queued for the name prompt.
  t.device.TypeAt(milliseconds(500), "Solo\r");
  EnterPlayers(t.game);
  // Two full blinks of 200 ms, and the key is seen only after the blank phase of the third.
  EXPECT_GE(t.device.Elapsed(), milliseconds(600));
  EXPECT_EQ(t.state.PlayerCount, 1);
  EXPECT_EQ(RowText(t.screen(), 10, 27, 2), " 1");
}

TEST(EnterPlayers, OnlyTheKeysOneToFourAreAccepted) {
  TestGame t;
  // 0 and 5 lie just outside the accepted range on either side.
  t.device.Type("05a\r\x1b");
  t.device.PressExtended(kScanLeft);
  t.device.Type("4abc\rdef\rghi\rjkl\r");
  EnterPlayers(t.game);
  EXPECT_EQ(t.state.PlayerCount, 4);
  // Had the refused ENTER been kept for the name prompts, it would have ended the first name and
  // pushed the later names down by one.
  EXPECT_EQ(t.state.PlayerNames[4].str(), "jkl");
  EXPECT_EQ(RowText(t.screen(), 10, 27, 2), " 4");
}

TEST(EnterPlayers, EscapeWhileTypingANameErasesOnlyThatLine) {
  TestGame t;
  // Split because the A of Ann is a hex digit and would otherwise be read as part of the escape.
  t.device.Type(
      "2Wrong\x1b"
      "Ann\rBo\r");
  EnterPlayers(t.game);
  EXPECT_EQ(t.state.PlayerNames[1].str(), "Ann");
  // Six columns are read because Wrong is two letters longer than Ann, and its tail must be gone
  // too.
  EXPECT_EQ(RowText(t.screen(), 12, 38, 6), "Ann   ");
  EXPECT_EQ(t.state.PlayerNames[2].str(), "Bo");
}

}  // namespace
}  // namespace dalvo
