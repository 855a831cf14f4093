// A turn's steps through the keyboard: the first throw, abandoning with ESC, the hand-over
// between players, and the pause after the last turn.
#include "flow/turns.h"

#include <gtest/gtest.h>

#include <set>

#include "flow/program.h"
#include "highscores/file_support.h"
#include "support/autoplayer.h"

namespace dalvo {
namespace {

using std::chrono::milliseconds;
using testing::Autoplayer;
using testing::AutoplayerOptions;
using testing::ReadBytes;
using testing::RowText;
using testing::ScreenDump;
using testing::TestGame;

std::string TableFile() {
  std::string content = "Old Hand\r\n321\r\n";
  for (int entry = 2; entry <= 20; ++entry) content += std::string(20, ' ') + "\r\n0\r\n";
  return content;
}

// Title key 2 plays at once; one player named Ann; the throw; then `keys`.
std::string OnePlayerGameThen(const std::string& keys) {
  return "21Ann\r\r" + keys;
}

// The key that throws starts 6 to 11 frames of the dice, a click each, 52 ms apart; every
// count comes up over a few seeds.
TEST(TurnSequence, FirstThrowSoundsSixToElevenEvenlyPacedClicks) {
  std::set<int> seen;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    TestGame t(seed);
    t.state.PlayerCount = 1;
    t.state.PlayerNames[1] = "Ann";
    t.device.Type("x");
    EXPECT_THROW(PlayGame(t.game), ScriptExhausted);  // waiting in the first re-roll
    EXPECT_EQ(RowText(t.device.LastShown(), 16, 6, 22), "Select Dice to re-roll");
    const auto& tones = t.device.Tones();
    const int clicks = t.device.ClicksSounded();
    ASSERT_GE(clicks, 6);
    ASSERT_LE(clicks, 11);
    seen.insert(clicks);
    ASSERT_EQ(tones.size(), static_cast<std::size_t>(2 * clicks));
    for (int k = 0; k < clicks; ++k) {
      const ToneEvent& on = tones[static_cast<std::size_t>(2 * k)];
      const ToneEvent& off = tones[static_cast<std::size_t>(2 * k + 1)];
      EXPECT_EQ(on.hertz, 400);
      EXPECT_EQ(on.at, TimePoint{} + milliseconds(52 * k));
      EXPECT_EQ(off.hertz, 0);
      EXPECT_EQ(off.at, TimePoint{} + milliseconds(52 * k + 2));
    }
    EXPECT_EQ(t.device.Elapsed(), milliseconds(52 * clicks));
  }
  EXPECT_EQ(seen, (std::set<int>{6, 7, 8, 9, 10, 11}));
}

TEST(TurnSequence, EscapeInEitherReRollAbandonsTheGameAndSavesNothing) {
  for (const std::string& rerolls : {std::string("\x1b"), std::string("13\r\x1b")}) {
    TestGame t;
    testing::WriteBytes(t.game.high_score_path, TableFile());
    t.device.Type(OnePlayerGameThen(rerolls));
    EXPECT_THROW(RunProgram(t.game, 0), ScriptExhausted);
    const Screen& shown = t.device.LastShown();
    EXPECT_EQ(RowText(shown, 4, 10, 32), "Enter the number of your choice:") << ScreenDump(shown);
    EXPECT_FALSE(t.state.AbortToMenu);  // cleared by the reset before the menu
    for (int cell = 1; cell <= kCells; ++cell) EXPECT_FALSE(t.state.CellUsed[1][cell]);
    EXPECT_EQ(ReadBytes(t.game.high_score_path), TableFile());
  }
}

TEST(TurnSequence, HandOverWaitsForAKeyAndAnExtendedKeyStartsTheNextThrow) {
  TestGame t;
  // Two players; player 1 throws, keeps everything twice and places on cell 1.
  t.device.Type("22Ann\rBo\r\r\r\r\r");
  t.device.PressExtended(kScanDown);  // its 0 answers the hand-over, its 80 throws for Bo
  EXPECT_THROW(RunProgram(t.game, 0), ScriptExhausted);
  const Screen& shown = t.device.LastShown();
  SCOPED_TRACE(ScreenDump(shown));
  EXPECT_EQ(t.state.CurrentPlayer, 2);
  EXPECT_EQ(RowText(shown, 16, 6, 22), "Select Dice to re-roll");
  EXPECT_EQ(RowText(shown, 6, 1, 2), "Bo");
  EXPECT_EQ(shown.At(1, 6).background, 3);
  EXPECT_TRUE(t.state.CellUsed[1][1]);
  EXPECT_GT(t.state.Die(1), 0);
}

TEST(TurnSequence, OnePlayerGetsNoHandOverPrompt) {
  TestGame t;
  t.device.Type(OnePlayerGameThen("\r\r\r"));
  EXPECT_THROW(RunProgram(t.game, 0), ScriptExhausted);
  const Screen& shown = t.device.LastShown();
  SCOPED_TRACE(ScreenDump(shown));
  EXPECT_EQ(t.state.TurnNumber, 2);
  EXPECT_EQ(RowText(shown, 16, 8, 13), "Roll the Dice");
  EXPECT_EQ(RowText(shown, 9, 32, 2), "2 ");
}

TEST(TurnSequence, EveryTurnEndsWithTheHandOverAndTheLastAfterTwoSeconds) {
  TestGame t(21);
  Autoplayer player(t, AutoplayerOptions{.players = 2, .reroll_percent = 0});
  struct HandOver {
    int turn;
    milliseconds after_placement;
  };
  std::vector<HandOver> hand_overs;
  milliseconds placed_at{};
  player.Observe([&](const Screen& screen) {
    if (RowText(screen, 16, 1, 10) == "Use arrows") placed_at = t.device.Elapsed();
    const bool game_over = RowText(screen, 6).find("Press any key") != std::string::npos;
    if (!game_over && RowText(screen, 16, 1, 32) == "Press ENTER for the next player.") {
      hand_overs.push_back({t.state.TurnNumber, t.device.Elapsed() - placed_at});
    }
  });
  EXPECT_EQ(RunProgram(t.game, 0), 0) << player.Confusion();
  ASSERT_EQ(hand_overs.size(), 2u * kTurns);
  for (const HandOver& hand_over : hand_overs) {
    EXPECT_EQ(hand_over.after_placement, milliseconds(hand_over.turn == kTurns ? 2000 : 0))
        << "turn " << hand_over.turn;
  }
}

}  // namespace
}  // namespace dalvo
