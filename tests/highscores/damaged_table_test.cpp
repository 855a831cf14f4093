// A table damaged between this copy's load and its save: the damaged bytes are kept aside
// beside the file, the game's players are saved in the table this copy loaded, the player is
// told in one line below the top-twenty screen, and the program goes on.
#include "highscores/damaged_table.h"

#include <gtest/gtest.h>

#include "highscores/file_support.h"
#include "highscores/high_score_file.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

TEST(DamagedTable, IsKeptAsideAndTheLoadedTableIsSavedWithTheGame) {
  TestGame t;
  const std::string& path = t.game.high_score_path;
  WriteBytes(path, FileText({{"Old", 120}, {"Low", 5}}));
  const std::string merged = FileText({{"Bob", 150}, {"Old", 120}, {"Ann", 100}, {"Low", 5}});
  const std::string damage[] = {"Hand edited\r\nlots\r\n", "A\r\n1\r\nB\r\n99999\r\n"};
  const std::string kept[] = {"3dviscor.dat.damaged", "3dviscor.dat.damaged-2"};

  for (int save = 0; save < 2; ++save) {
    SCOPED_TRACE("save " + std::to_string(save + 1));
    FinishGame(t.game, {{"Ann", 100}, {"Bob", 150}});
    WriteBytes(path, damage[save]);
    // The key that left the top-twenty screen, then one typed once the line is shown.
    t.device.Type("\r");
    bool typed = false;
    t.device.WhenKeysRunOut([&] {
      if (!typed) t.device.Type("m");
      typed = true;
    });

    SaveHighScores(t.game);
    EXPECT_EQ(ReadBytes(path), merged);
    EXPECT_EQ(ReadBytes(t.directory() + "/" + kept[save]), damage[save]);
    EXPECT_EQ(RowText(t.device.LastShown(), 25), "3dviscor.dat was damaged: kept as " + kept[save] +
                                                     "; the scores are saved." +
                                                     std::string(80 - 57 - kept[save].size(), ' '));
    EXPECT_TRUE(typed);
    ASSERT_TRUE(t.console.KeyAvailable());
    EXPECT_EQ(t.console.ReadKey(), 'm');  // left for the menu
    t.device.WhenKeysRunOut(nullptr);
    WriteBytes(path, FileText({{"Old", 120}, {"Low", 5}}));
  }
  EXPECT_EQ(Entries(t.directory()), (std::set<std::string>{"3dviscor.dat", kept[0], kept[1]}));
}

}  // namespace
}  // namespace dalvo::testing
