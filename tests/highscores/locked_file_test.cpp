// What the open of the score file finds, in a directory shared by several players: a link
// planted by another user is refused before anything is read or written, and a file that
// cannot be read is never taken for a missing one.
#include "highscores/locked_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "highscores/as_player.h"
#include "highscores/file_support.h"
#include "highscores/high_score_file.h"
#include "highscores/top_twenty.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

const std::string kVictimBytes = "alias ls='ls --color'\n";

void PlaceTable(const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
  WriteBytes(path, FileText({{"Old", 120}}));
  ASSERT_EQ(chown(path.c_str(), uid, gid), 0);
  ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

// What a directory holds, and where its links lead.
std::string Listing(const std::string& directory) {
  std::string listing;
  for (const std::string& name : Entries(directory)) {
    struct stat info {};
    const std::string path = directory + "/" + name;
    lstat(path.c_str(), &info);
    listing += name + " uid " + std::to_string(info.st_uid);
    if (S_ISLNK(info.st_mode)) {
      char target[4096];
      const ssize_t length = readlink(path.c_str(), target, sizeof target);
      listing += " -> " + std::string(target, static_cast<std::size_t>(length < 0 ? 0 : length));
    } else {
      listing += " holds " + ReadBytes(path);
    }
    listing += "\n";
  }
  return listing;
}

std::string ProtectedSymlinks() {
  std::ifstream setting("/proc/sys/fs/protected_symlinks");
  std::string value;
  setting >> value;
  return value.empty() ? "unknown" : value;
}

const std::string kKeptNotice =
    "3dviscor.dat: a link of another user; the scores wait for your next game.";

std::string RefusedLink(const std::string& link) {
  return "exit 108: triple-dalvo: refused to follow " + link +
         ": it is a symbolic link of user 4202, and the scores are never written through a link "
         "that neither you nor root made (error 108); remove the link, or start the game in "
         "another directory";
}

// A directory the players share, owned by `owner` and their group, holding the player's
// table.
std::string SharedDirectory(const std::string& path, mode_t mode, uid_t owner = 0) {
  EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
  EXPECT_EQ(chown(path.c_str(), owner, kHousehold), 0);
  EXPECT_EQ(chmod(path.c_str(), mode), 0);
  const std::string table = path + "/3dviscor.dat";
  PlaceTable(table, kPlayerId, kHousehold, 0664);
  return table;
}

// What a user does: `name` replaced by a link of `owner`'s to `target`.
void PlantLink(const std::string& target, const std::string& name, uid_t owner = kOtherId) {
  unlink(name.c_str());
  ASSERT_EQ(symlink(target.c_str(), name.c_str()), 0);
  ASSERT_EQ(lchown(name.c_str(), owner, owner), 0);
}

struct LinkCase {
  std::string what;
  // Sets up the links in the shared directory `shared` (its table made already) that lead
  // the name to `leads_to`.
  std::function<void(const std::string& shared, const std::string& leads_to)> plant;
  mode_t directory_mode;  // the shared directory's
  uid_t directory_owner;
  std::string refused;  // the link refused, relative to `shared`; "" where the links are followed
  // Where the table is, relative to `shared`, once the refused link is replaced by what it
  // stood for (a directory, or no link at all on the name).
  std::string table = "3dviscor.dat";
};

// The attacks: in a directory the players share, another user leads the table's name, by a
// link of their own in any part of the way, to a file of the player's own (here a shell's
// start-up file), at start-up or during a game. Only the links of the player and of root are
// followed: a link's maker can never make the player's save write what the maker could not.
// Refused at a save, the link costs the finished game nothing: the end screens follow, the
// players wait in the player's own state directory, and the next game, once the link is gone,
// enters them.
TEST(LockedFile, OnlyThePlayersAndRootsLinksAreFollowedInAnyPartOfTheName) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to act as two users";
  // The kernel's rule for links in sticky directories is the machine's own; the case names it.
  const std::string protected_symlinks = ProtectedSymlinks();
  std::printf("ran under fs.protected_symlinks=%s\n", protected_symlinks.c_str());
  const auto on_the_name = [](uid_t owner) {
    return [owner](const std::string& shared, const std::string& leads_to) {
      PlantLink(leads_to, shared + "/3dviscor.dat", owner);
    };
  };
  const LinkCase cases[] = {
      {"setgid directory 2775, the other player's link", on_the_name(kOtherId), 02775, 0,
       "3dviscor.dat"},
      {"sticky directory 1777 (fs.protected_symlinks=" + protected_symlinks + "), another's link",
       on_the_name(kOtherId), 01777, 0, "3dviscor.dat"},
      {"a directory of the other player's (2775), a link of that directory's owner",
       on_the_name(kOtherId), 02775, kOtherId, "3dviscor.dat"},
      // Root's link to the table in a subdirectory, which another player replaced by a link
      // to a directory of theirs, where their own link leads on.
      {"root's link through a directory part the other player replaced by a link",
       [](const std::string& shared, const std::string& leads_to) {
         const std::string evil = shared.substr(0, shared.rfind('/')) + "/evil-of-" +
                                  shared.substr(shared.rfind('/') + 1);
         ASSERT_EQ(mkdir(evil.c_str(), 0755), 0);
         ASSERT_EQ(chown(evil.c_str(), kOtherId, kOtherId), 0);
         PlantLink(leads_to, evil + "/3dviscor.dat");
         PlantLink(evil, shared + "/data");
         PlantLink("data/3dviscor.dat", shared + "/3dviscor.dat", 0);
       },
       02775, 0, "data", "data/3dviscor.dat"},
      {"setgid directory 2775, a link of root's", on_the_name(0), 02775, 0, ""},
      {"setgid directory 2775, the player's own link", on_the_name(kPlayerId), 02775, 0, ""},
  };
  TestGame t;
  ASSERT_EQ(chmod(t.directory().c_str(), 0755), 0);
  const std::string home = t.directory() + "/home";
  ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
  ASSERT_EQ(chown(home.c_str(), kPlayerId, kPlayerId), 0);
  const std::string victim = home + "/.bashrc";
  const std::string own_table = home + "/table.dat";
  int number = 0;
  for (const LinkCase& c : cases) {
    for (const bool at_save : {false, true}) {
      SCOPED_TRACE(c.what + (at_save ? ", at a save" : ", at start-up"));
      WriteBytes(victim, kVictimBytes);
      ASSERT_EQ(chown(victim.c_str(), kPlayerId, kPlayerId), 0);
      PlaceTable(own_table, kPlayerId, kPlayerId, 0644);
      const std::string shared = t.directory() + "/shared" + std::to_string(++number);
      const std::string path = SharedDirectory(shared, c.directory_mode, c.directory_owner);
      t.game.high_score_path = path;
      if (at_save) FinishGame(t.game, {{"Ann", 100}});
      c.plant(shared, c.refused.empty() ? own_table : victim);
      const std::string shared_before = Listing(shared);
      const std::string home_before = Listing(home);

      const PlayerResult result = AsPlayer([&] {
        t.device.Type("\r\r");
        if (at_save) {
          SaveFinishedGame(t.game);
          ShowTopTwenty(t.game);
          SaveHighScores(t.game);
          return "screens shown; " + BottomLine(t.screen());
        }
        ResetGameState(t.state);
        LoadHighScores(t.game);
        return std::string("loaded");
      });
      ASSERT_TRUE(result.ran);
      if (c.refused.empty()) {
        EXPECT_EQ(result.output, at_save ? "screens shown; " : "loaded");
        EXPECT_EQ(ReadBytes(own_table),
                  FileText(at_save ? std::vector<Entry>{{"Old", 120}, {"Ann", 100}}
                                   : std::vector<Entry>{{"Old", 120}}));
        continue;
      }
      EXPECT_EQ(ReadBytes(victim), kVictimBytes);
      EXPECT_EQ(Listing(home), home_before);
      EXPECT_EQ(Listing(shared), shared_before);
      if (!at_save) {
        EXPECT_EQ(result.output, RefusedLink(shared + "/" + c.refused));
        continue;
      }
      EXPECT_EQ(result.output, "screens shown; " + kKeptNotice);
      const std::string table = shared + "/" + c.table;
      EXPECT_EQ(KeptAside(t.state_directory()), KeptAsideText(table, {{"Ann", 100}}));
      const PlayerResult menu = AsPlayer([&] {
        ResetGameState(t.state);
        LoadHighScores(t.game);  // before the next menu
        return std::string("loaded");
      });
      EXPECT_EQ(menu.output, RefusedLink(shared + "/" + c.refused));

      const std::string refused = shared + "/" + c.refused;
      ASSERT_EQ(unlink(refused.c_str()), 0);
      if (c.refused != "3dviscor.dat") {
        ASSERT_EQ(mkdir(refused.c_str(), 0755), 0);
        ASSERT_EQ(chown(refused.c_str(), 0, kHousehold), 0);
        ASSERT_EQ(chmod(refused.c_str(), 02775), 0);
      }
      const PlayerResult next = AsPlayer([&] {
        FinishGame(t.game, {{"Bob", 90}});
        SaveFinishedGame(t.game);
        return std::string("saved");
      });
      ASSERT_TRUE(next.ran);
      EXPECT_EQ(next.output, "saved");
      // The next game made the table, blank names and all, and its save entered both.
      std::vector<Entry> made(kTableEntries, {kBlankHighScoreName});
      made[0] = {"Ann", 100};
      made[1] = {"Bob", 90};
      EXPECT_EQ(ReadBytes(table), FileText(made));
      EXPECT_EQ(KeptAside(t.state_directory()), "");
    }
  }
}

// A file the player may write but not read, or another user's that only the group may
// write: its scores are unknown, so nothing may be written over them.
TEST(LockedFile, AFileThatCannotBeReadEndsTheLoadAndIsNeverWritten) {
  if (!IsRoot()) GTEST_SKIP() << "needs root for another user's file";
  const struct {
    const char* what;
    uid_t owner;
    gid_t group;
    mode_t mode;
  } cases[] = {
      {"the player's own, write-only (0200)", kPlayerId, kPlayerId, 0200},
      {"another user's, 0622", kOtherId, kOtherId, 0622},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame t;
    ASSERT_EQ(chown(t.directory().c_str(), kPlayerId, kPlayerId), 0);
    const std::string& path = t.game.high_score_path;
    PlaceTable(path, c.owner, c.group, c.mode);
    const std::string before = Listing(t.directory());
    const PlayerResult result = AsPlayer([&] {
      ResetGameState(t.state);
      LoadHighScores(t.game);
      return std::string("loaded");
    });
    ASSERT_TRUE(result.ran);
    EXPECT_EQ(result.output, "exit 13: " +
                                 ReportStart("cannot read 3dviscor.dat in " + t.directory(),
                                             "permission denied", EACCES) +
                                 "the scores are kept in that file, so make it readable for "
                                 "you, or start the game in another directory");
    EXPECT_EQ(Listing(t.directory()), before);
  }
}

}  // namespace
}  // namespace dalvo::testing
