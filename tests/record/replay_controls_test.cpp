// The viewer's keys during a replay, on the scripted device: the replay's lines on the rows
// the playing screen leaves free, pausing, stepping to the next throw and turn, the speed,
// leaving; in the spoken mode, the same said aloud. The game's own screens stay untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "record/replay.h"
#include "record/replay_device.h"
#include "support/files.h"
#include "support/recorded_session.h"

namespace dalvo {
namespace {

using testing::AutoplayerOptions;
using testing::ReadBytes;
using testing::RecordedSession;
using testing::RecordSession;
using testing::RowText;
using testing::SessionOptions;

using Millis = ScriptedDevice::Millis;

struct Watched {
  ProgramExit exit;
  std::vector<Screen> shown;   // as the viewer saw them
  std::vector<Screen> models;  // as the game drew them
  std::vector<std::string> spoken;
};

// Replays `record` with a viewer who types `keys` (due at their virtual times).
Watched Watch(const ParsedRecord& record, const std::vector<std::pair<Millis, std::string>>& keys) {
  Watched watched;
  ScriptedDevice device;
  device.EnableSpeech();
  for (const auto& [due, typed] : keys) device.TypeAt(due, typed);
  device.WhenShown([&](const Screen& screen) { watched.shown.push_back(screen); });
  ReplayDevice replay(device, record, {});
  replay.WhenShown([&](const Screen& screen) { watched.models.push_back(screen); });
  Console console(replay);
  Game game(console);
  try {
    ReplayRecordedGame(game, replay, record);
  } catch (const ProgramExit& exit) {
    watched.exit = exit;
  }
  for (const auto& utterance : device.Spoken()) watched.spoken.push_back(utterance.text);
  return watched;
}

Watched Watch(const std::string& bytes, const std::vector<std::pair<Millis, std::string>>& keys) {
  return Watch(ParseRecord(bytes, testing::kTestVersion), keys);
}

class ReplayControls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Every test runs in a process of its own, several at once: a directory of its own.
    const testing::TestGame scratch;
    SessionOptions options;
    options.player = AutoplayerOptions{.players = 1, .seed = 2};
    session_ = new RecordedSession(RecordSession(options, scratch.directory()));
    bytes_ = new std::string(ReadBytes(session_->records.at(0)));
  }
  static void TearDownTestSuite() {
    delete session_;
    delete bytes_;
  }
  static RecordedSession* session_;
  static std::string* bytes_;
};

RecordedSession* ReplayControls::session_ = nullptr;
std::string* ReplayControls::bytes_ = nullptr;

bool Said(const Watched& watched, const std::string& words) {
  for (const std::string& text : watched.spoken) {
    if (text.find(words) != std::string::npos) return true;
  }
  return false;
}

TEST_F(ReplayControls, LinesStandOnTheFreeRowsAndTheGameScreensStayTheSame) {
  const Watched watched = Watch(*bytes_, {{Millis(40'000), "q"}});
  EXPECT_EQ(watched.exit.status, kReplayMatched);
  EXPECT_TRUE(watched.exit.message.starts_with("The replay was left at turn "))
      << watched.exit.message;
  ASSERT_EQ(watched.shown.size(), watched.models.size());
  bool saw_playing_screen = false;
  for (std::size_t index = 0; index < watched.models.size(); ++index) {
    ASSERT_EQ(watched.models[index], session_->screens[0][index]) << index;
    const Screen& shown = watched.shown[index];
    if (RowText(shown, 8, 32, 4) != "Turn") continue;
    saw_playing_screen = true;
    // Rows 18 to 20, left of the card: the replay's lines, white on blue; every other cell,
    // and the cursor, as the game drew them.
    EXPECT_TRUE(RowText(shown, 18, 1, 33).starts_with("REPLAY  x1  turn ")) << RowText(shown, 18);
    EXPECT_EQ(RowText(shown, 19, 1, 33), "Space pause  N throw  T turn     ");
    EXPECT_EQ(RowText(shown, 20, 1, 33), "+ quicker  - slower  Q quit      ");
    EXPECT_EQ(shown.At(1, 19).background, kBlue);
    EXPECT_EQ(shown.At(1, 19).foreground, kWhite);
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        if (row >= 18 && row <= 20 && column <= 33) continue;
        ASSERT_EQ(shown.At(column, row), watched.models[index].At(column, row))
            << column << ", " << row;
      }
    }
    EXPECT_EQ(shown.TextCursorColumn(), watched.models[index].TextCursorColumn());
    EXPECT_EQ(shown.TextCursorRow(), watched.models[index].TextCursorRow());
  }
  EXPECT_TRUE(saw_playing_screen);
  EXPECT_TRUE(watched.spoken.at(0).starts_with("Replay of a recorded game. Space pauses"))
      << watched.spoken.at(0);
}

TEST_F(ReplayControls, StepsPauseAtTheNextThrowAndTheNextTurn) {
  // N at once: the first throw plays, and the replay waits at the first re-roll; T then plays
  // the rest of the turn and waits at the next one's start; Q leaves there.
  const Watched watched =
      Watch(*bytes_, {{Millis(0), "n"}, {Millis(600'000), "t"}, {Millis(1'200'000), "q"}});
  EXPECT_TRUE(Said(watched, "Paused at turn 1, player 1, roll 1.")) << watched.spoken.size();
  EXPECT_TRUE(Said(watched, "Paused at turn 2, player 1, roll 1."));
  EXPECT_EQ(watched.exit.message, "The replay was left at turn 2, player 1, roll 1.");
  bool paused_line = false;
  for (const Screen& screen : watched.shown) {
    paused_line = paused_line || RowText(screen, 18, 1, 14) == "REPLAY  paused";
  }
  EXPECT_TRUE(paused_line);
}

TEST_F(ReplayControls, AStepSkipsTheThinkingButNotTheDice) {
  // Every key a minute after the one before, as a slow player: T plays a turn in the time of
  // its dice, Space in that of its thinking.
  ParsedRecord slow = ParseRecord(*bytes_, testing::kTestVersion);
  std::uint64_t minutes = 0;
  for (RecordEvent& event : slow.events) {
    if (event.kind == RecordEvent::Kind::kKeys) event.keys.centiseconds += 6000 * ++minutes;
  }
  const Watched stepped = Watch(slow, {{Millis(0), "t"}, {Millis(30'000), "q"}});
  EXPECT_TRUE(Said(stepped, "Paused at turn 2, player 1, roll 1."));
  EXPECT_EQ(stepped.exit.message, "The replay was left at turn 2, player 1, roll 1.");
  const Watched played = Watch(slow, {{Millis(30'000), "q"}});
  EXPECT_EQ(played.exit.message, "The replay was left at the entry of the players.");
}

TEST_F(ReplayControls, SpeedChangesWithinItsRangeAndQuickensTheClock) {
  // The recorded game's time passes four times as fast after two + keys; - and + beyond
  // the ends stay at 1 and 64 times.
  const Watched slowest = Watch(*bytes_, {{Millis(0), "---"}, {Millis(5'000), "q"}});
  EXPECT_TRUE(Said(slowest, "1 times the recorded pace."));
  const Watched quicker = Watch(*bytes_, {{Millis(0), "++"}, {Millis(5'000), "q"}});
  EXPECT_TRUE(Said(quicker, "4 times the recorded pace."));
  const Watched fastest = Watch(*bytes_, {{Millis(0), "++++++++"}, {Millis(5'000), "q"}});
  EXPECT_TRUE(Said(fastest, "64 times the recorded pace."));
  // In the same 5 s of the viewer's time, the quicker replay went further into the game.
  EXPECT_GT(quicker.models.size(), slowest.models.size());
  EXPECT_GT(fastest.models.size(), quicker.models.size());
}

TEST_F(ReplayControls, PauseHoldsTheGameUntilResumed) {
  const Watched watched =
      Watch(*bytes_, {{Millis(0), " "}, {Millis(500'000), " "}, {Millis(530'000), "q"}});
  const Watched unpaused = Watch(*bytes_, {{Millis(30'000), "q"}});
  EXPECT_TRUE(Said(watched, "Paused."));
  EXPECT_TRUE(Said(watched, "Playing."));
  // 500 s paused, then 30 s of play: as far as 30 s of play alone, but for the clock's
  // milliseconds around the pause (a frame or two of the dice).
  EXPECT_EQ(watched.exit.message, unpaused.exit.message);
  EXPECT_NEAR(static_cast<double>(watched.models.size()),
              static_cast<double>(unpaused.models.size()), 4);
}

TEST_F(ReplayControls, TheEndIsShownAndSaidUntilTheViewerLeaves) {
  const Watched watched = Watch(*bytes_, {{Millis(0), "++++++"}, {Millis(100'000'000), "x\r"}});
  EXPECT_EQ(watched.exit.status, kReplayMatched);
  EXPECT_EQ(watched.exit.message,
            "End of the recorded game: played to its end, and all 39 turns matched the record.");
  EXPECT_TRUE(Said(watched, watched.exit.message + " Press Q to leave."));
  ASSERT_FALSE(watched.shown.empty());
  const Screen& last = watched.shown.back();
  std::string lines;
  for (int row = 1; row <= kScreenRows; ++row) lines += RowText(last, row, 1, 33);
  EXPECT_NE(lines.find("End of the recorded game"), std::string::npos) << lines;
}

// The verdict's lines, as the viewer sees them on the last screen: left of the card, whole,
// ending above the row a window of 24 rows leaves out.
std::string VerdictShown(const Screen& screen) {
  std::string text;
  for (int row = 17; row <= kScreenRows; ++row) {  // below the prompt (the dice are blue too)
    if (screen.At(1, row).background != kBlue) continue;
    EXPECT_LE(row, 22) << RowText(screen, row);
    std::string line = RowText(screen, row, 1, 33);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += (text.empty() ? "" : " ") + line;
  }
  return text;
}

TEST_F(ReplayControls, EveryVerdictIsShownWhole) {
  const std::size_t body = bytes_->find("\n\n") + 2;
  std::string damaged = *bytes_;
  damaged[body + damaged.size() / 3] ^= 0x21;
  std::string other_seed = *bytes_;
  other_seed.replace(other_seed.find("\nseed "), 6, "\nseed 9");
  std::string played_out = bytes_->substr(0, bytes_->size() - 1);
  for (const std::string& bytes :
       {*bytes_, bytes_->substr(0, body + bytes_->size() / 2), damaged, other_seed, played_out}) {
    const Watched watched = Watch(bytes, {{Millis(0), "++++++"}, {Millis(100'000'000), "q"}});
    ASSERT_FALSE(watched.shown.empty());
    EXPECT_EQ(VerdictShown(watched.shown.back()), watched.exit.message + " Q leaves.");
    EXPECT_TRUE(Said(watched, watched.exit.message + " Press Q to leave."));
  }
}

}  // namespace
}  // namespace dalvo
