// The records kept in tests/records, replayed to their end with every turn's dice matching,
// and, where their screens' digest was kept, drawing the very same screens: with whichever
// compiler and build type this test was built.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/scripted_device.h"
#include "record/replay.h"
#include "record/replay_device.h"
#include "record/screen_digest.h"
#include "support/files.h"

namespace dalvo {
namespace {

namespace fs = std::filesystem;

TEST(RecordedGames, ReplayAsTheyWereRecorded) {
  int records = 0;
  for (const auto& entry : fs::directory_iterator(DALVO_TEST_RECORDS)) {
    if (entry.path().extension() != ".record") continue;
    ++records;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    // Any version's record: a change of the game that changes its play shows in the checks.
    const ParsedRecord record = ParseRecord(testing::ReadBytes(entry.path().string()), "");
    ASSERT_TRUE(record.Replayable()) << record.detail;
    ScriptedDevice device;
    ReplayDevice replay(device, record, {.watched = false, .speed = 1});
    ScreenDigest digest;
    replay.WhenShown([&digest](const Screen& screen) { digest.Add(screen); });
    Console console(replay);
    Game game(console);
    ProgramExit exit{-1, ""};
    try {
      ReplayRecordedGame(game, replay, record);
    } catch (const ProgramExit& ended) {
      exit = ended;
    }
    EXPECT_EQ(exit.status, kReplayMatched) << exit.message;
    EXPECT_TRUE(exit.message.starts_with("End of the recorded game") ||
                exit.message.starts_with("The record stops here"))
        << exit.message;
    fs::path screens = entry.path();
    screens.replace_extension(".screens");
    if (fs::exists(screens)) {
      EXPECT_EQ(std::to_string(digest.Screens()) + " screens, digest " + digest.Text() + "\n",
                testing::ReadBytes(screens.string()));
    }
  }
  EXPECT_GT(records, 0);
}

}  // namespace
}  // namespace dalvo
