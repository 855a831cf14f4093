// What the open of the score file finds, in a directory shared by several players: a link
// planted by another user is refused before anything is read or written, and a file that
// cannot be read is never taken for a missing one.
#include "highscores/locked_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "highscores/as_player.h"
#include "highscores/file_support.h"
#include "highscores/high_score_file.h"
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

struct LinkCase {
  std::string what;
  mode_t directory_mode;  // the shared directory's, owned by root and the household group
  uid_t link_owner;
  bool refused;
};

const std::string kUnsavedName = "3dviscor.dat.unsaved-" + std::to_string(kPlayerId);

std::string RefusedLink(const std::string& link, const std::string& what_next) {
  return "exit 108: triple-dalvo: refused to follow " + link +
         ": it is a symbolic link of user 4202 in a directory that others may write, and the "
         "scores are never written through another user's link (error 108); " +
         what_next;
}

// A directory the players share, owned by root and their group, holding the player's table.
std::string SharedDirectory(const std::string& path, mode_t mode) {
  EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
  EXPECT_EQ(chown(path.c_str(), 0, kHousehold), 0);
  EXPECT_EQ(chmod(path.c_str(), mode), 0);
  const std::string table = path + "/3dviscor.dat";
  PlaceTable(table, kPlayerId, kHousehold, 0664);
  return table;
}

// What another user does: `name` replaced by a link of theirs to `target`.
void PlantLink(const std::string& target, const std::string& name) {
  unlink(name.c_str());
  ASSERT_EQ(symlink(target.c_str(), name.c_str()), 0);
  ASSERT_EQ(lchown(name.c_str(), kOtherId, kOtherId), 0);
}

// The attack: in a directory the players share, another user replaces the table by a link to
// a file of the player's own (here a shell's start-up file), at start-up or during a game.
// Refused at a save, the link still costs the finished game nothing: its players wait in the
// player's own file, and the next game, once the link is gone, enters them.
TEST(LockedFile, ALinkAnotherUserPlantedInASharedDirectoryIsRefusedTouchingNothing) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to act as two users";
  // The kernel's rule for links in sticky directories is the machine's own; the case names it.
  const std::string protected_symlinks = ProtectedSymlinks();
  std::printf("ran under fs.protected_symlinks=%s\n", protected_symlinks.c_str());
  const LinkCase cases[] = {
      {"setgid directory 2775, the other player's link", 02775, kOtherId, true},
      {"sticky directory 1777 (fs.protected_symlinks=" + protected_symlinks + "), another's link",
       01777, kOtherId, true},
      {"setgid directory 2775, a link of the directory's owner", 02775, 0, false},
      {"setgid directory 2775, the player's own link", 02775, kPlayerId, false},
  };
  TestGame t;
  ASSERT_EQ(chmod(t.directory().c_str(), 0755), 0);
  const std::string home = t.directory() + "/home";
  ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
  ASSERT_EQ(chown(home.c_str(), kPlayerId, kPlayerId), 0);
  const std::string victim = home + "/.bashrc";
  int number = 0;
  for (const LinkCase& c : cases) {
    for (const bool at_save : {false, true}) {
      SCOPED_TRACE(c.what + (at_save ? ", at a save" : ", at start-up"));
      WriteBytes(victim, kVictimBytes);
      ASSERT_EQ(chown(victim.c_str(), kPlayerId, kPlayerId), 0);
      const std::string shared = t.directory() + "/shared" + std::to_string(++number);
      const std::string path = SharedDirectory(shared, c.directory_mode);
      t.game.high_score_path = path;
      if (at_save) FinishGame(t.game, {{"Ann", 100}});
      ASSERT_EQ(unlink(path.c_str()), 0);
      ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
      ASSERT_EQ(lchown(path.c_str(), c.link_owner, c.link_owner), 0);
      const std::string shared_before = Listing(shared);
      const std::string home_before = Listing(home);

      const PlayerResult result = AsPlayer([&] {
        t.device.Type("\r\r");
        if (at_save) {
          SaveHighScores(t.game);
        } else {
          ResetGameState(t.state);
          LoadHighScores(t.game);
        }
        return std::string("done");
      });
      ASSERT_TRUE(result.ran);
      if (!c.refused) {
        EXPECT_EQ(result.output, "done");
        continue;
      }
      EXPECT_EQ(ReadBytes(victim), kVictimBytes);
      EXPECT_EQ(Listing(home), home_before);
      if (!at_save) {
        EXPECT_EQ(result.output,
                  RefusedLink(path, "remove the link, or start the game in another directory"));
        EXPECT_EQ(Listing(shared), shared_before);
        continue;
      }
      EXPECT_EQ(result.output, RefusedLink(path, "this game's scores wait in " + kUnsavedName +
                                                     ", and your next game there enters them "
                                                     "once the link is removed"));
      EXPECT_EQ(Listing(shared), shared_before + kUnsavedName + " uid " +
                                     std::to_string(kPlayerId) + " holds " +
                                     FileText({{"Ann", 100}}) + "\n");

      ASSERT_EQ(unlink(path.c_str()), 0);
      const PlayerResult next = AsPlayer([&] {
        FinishGame(t.game, {{"Bob", 90}});
        SaveFinishedGame(t.game);
        return std::string("saved");
      });
      ASSERT_TRUE(next.ran);
      EXPECT_EQ(next.output, "saved");
      // The next game made the table, blank names and all, and its save entered both.
      std::vector<Entry> table(kTableEntries, {kBlankHighScoreName});
      table[0] = {"Ann", 100};
      table[1] = {"Bob", 90};
      EXPECT_EQ(ReadBytes(path), FileText(table));
      EXPECT_EQ(Entries(shared), std::set<std::string>{"3dviscor.dat"});
    }
  }
}

// Where the other user has planted a link in place of the player's own file for unsaved
// players too, nothing is followed there either, and the message says the scores are lost.
TEST(LockedFile, ASaveRefusedALinkSaysWhereThePlayersCouldNotBeKept) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to act as two users";
  TestGame t;
  ASSERT_EQ(chmod(t.directory().c_str(), 0755), 0);
  const std::string victim = t.directory() + "/victim";
  WriteBytes(victim, kVictimBytes);
  ASSERT_EQ(chown(victim.c_str(), kPlayerId, kPlayerId), 0);
  const std::string shared = t.directory() + "/shared";
  const std::string path = SharedDirectory(shared, 02775);
  t.game.high_score_path = path;
  FinishGame(t.game, {{"Ann", 100}});
  PlantLink(victim, path);
  PlantLink(victim, shared + "/" + kUnsavedName);
  const std::string before = Listing(shared);

  const PlayerResult result = AsPlayer([&] {
    SaveFinishedGame(t.game);
    return std::string("saved");
  });
  ASSERT_TRUE(result.ran);
  EXPECT_EQ(result.output,
            RefusedLink(path,
                        "this game's scores could not be kept aside either; remove the link, or "
                        "start the game in another directory"));
  EXPECT_EQ(ReadBytes(victim), kVictimBytes);
  EXPECT_EQ(Listing(shared), before);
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
