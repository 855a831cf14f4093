// The one line that ends the program when the high-score file fails at start-up: what the
// game tried, on which file in which directory, why the system refused, the error number,
// and what the player can do. Run as a player without privileges, where root would pass.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "highscores/as_player.h"
#include "highscores/file_support.h"
#include "highscores/high_score_file.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

struct MessageCase {
  const char* what;
  // Prepares the directory `d` (the player's own, empty) as root, before the player starts.
  std::function<void(const std::string& d)> prepare;
  std::string name;  // the score file's name, relative to `d`
  int status;
  std::string report;  // the whole line, "{dir}" standing for the directory
};

// `text` with every "{dir}" replaced by `directory`.
std::string InDirectory(std::string text, const std::string& directory) {
  const std::string mark = "{dir}";
  for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
    text.replace(at, mark.size(), directory);
  }
  return text;
}

TEST(FileMessages, SayWhatWasTriedWhereWhyAndWhatToDo) {
  const MessageCase cases[] = {
      {"a directory the player may not write",
       [](const std::string& d) { ASSERT_EQ(chmod(d.c_str(), 0555), 0); }, "3dviscor.dat", 13,
       "cannot create 3dviscor.dat in {dir}: permission denied (error 13); the scores are kept "
       "in the current directory, so start the game in a directory you can write to"},
      {"a file the player may not write",
       [](const std::string& d) {
         WriteBytes(d + "/3dviscor.dat", "");
         ASSERT_EQ(chmod((d + "/3dviscor.dat").c_str(), 0444), 0);
       },
       "3dviscor.dat", 13,
       "cannot open 3dviscor.dat in {dir} for writing: permission denied (error 13); the scores "
       "are kept in that file, so make it writable for you, or start the game in another "
       "directory"},
      // No search permission, not even for its owner.
      {"a directory the player may not enter",
       [](const std::string& d) { ASSERT_EQ(mkdir((d + "/locked").c_str(), 0600), 0); },
       "locked/3dviscor.dat", 13,
       "cannot reach 3dviscor.dat in {dir}/locked: permission denied (error 13); let yourself "
       "into that directory, or start the game in another directory"},
      {"a file where a directory should be",
       [](const std::string& d) { WriteBytes(d + "/notes", "a note\n"); }, "notes/3dviscor.dat", 20,
       "cannot reach 3dviscor.dat in {dir}/notes: not a directory (error 20); check where the "
       "name leads, or start the game in another directory"},
      {"a directory that is not there", [](const std::string&) {}, "gone/3dviscor.dat", 2,
       "cannot reach 3dviscor.dat in {dir}/gone: no such file or directory (error 2); check "
       "where the name leads, or start the game in another directory"},
      {"a link that leads round in a circle",
       [](const std::string& d) {
         ASSERT_EQ(symlink("3dviscor.dat", (d + "/3dviscor.dat").c_str()), 0);
       },
       "3dviscor.dat", 40,
       "cannot reach 3dviscor.dat in {dir}: too many levels of symbolic links (error 40); check "
       "where the name leads, or start the game in another directory"},
      {"a directory of that name",
       [](const std::string& d) { ASSERT_EQ(mkdir((d + "/3dviscor.dat").c_str(), 0755), 0); },
       "3dviscor.dat", 21,
       "cannot use 3dviscor.dat in {dir}: it is a directory, not a regular file (error 21); the "
       "scores need a plain file of that name, so move that one away, or start the game in "
       "another directory"},
      {"a link to a device",
       [](const std::string& d) {
         ASSERT_EQ(symlink("/dev/null", (d + "/3dviscor.dat").c_str()), 0);
       },
       "3dviscor.dat", 107,
       "cannot use 3dviscor.dat in {dir} (a link to /dev/null): it is a character device, not a "
       "regular file (error 107); the scores need a plain file of that name, so move that one "
       "away, or start the game in another directory"},
      // Another user's link must not retitle the terminal nor switch its screen.
      {"a link whose target holds escape sequences",
       [](const std::string& d) {
         const std::string target = "\x1b]2;x\a\x1b[?1049h\\";
         ASSERT_EQ(mkdir((d + "/" + target).c_str(), 0755), 0);
         ASSERT_EQ(symlink(target.c_str(), (d + "/3dviscor.dat").c_str()), 0);
       },
       "3dviscor.dat", 21,
       "cannot use 3dviscor.dat in {dir} (a link to {dir}/\\x1b]2;x\\x07\\x1b[?1049h\\\\): it "
       "is a directory, not a regular file (error 21); the scores need a plain file of that "
       "name, so move that one away, or start the game in another directory"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame t;
    const std::string d = t.directory();
    ASSERT_EQ(chown(d.c_str(), PlayerUid(), PlayerGid()), 0);
    c.prepare(d);
    // The name as the player gives it, relative to the current directory: the report names
    // the directory in full.
    const PlayerResult result = AsPlayer([&] {
      if (chdir(d.c_str()) != 0) return std::string("cannot enter the directory");
      t.game.high_score_path = c.name;
      ResetGameState(t.state);
      LoadHighScores(t.game);
      return std::string("loaded");
    });
    ASSERT_TRUE(result.ran);
    EXPECT_EQ(result.output,
              "exit " + std::to_string(c.status) + ": triple-dalvo: " + InDirectory(c.report, d));
  }
}

}  // namespace
}  // namespace dalvo::testing
