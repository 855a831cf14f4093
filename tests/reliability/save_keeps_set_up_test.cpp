// A save as a player without privileges, in every set-up a player may give the score file:
// each ends with the file holding the merged table, and with everything the player set up
// unchanged (owner, group, permissions, hard links, a symbolic link and where it leads),
// wherever a rewrite of the file in place would have succeeded.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <sstream>

#include "highscores/as_player.h"
#include "highscores/file_support.h"
#include "highscores/high_score_file.h"
#include "reliability/small_file_system.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

// The scores lie between those of the finished games, Ann 100 and Bob 150, so the merged file must
// interleave old and new: 150, 120, 100, 5. A save that dropped, appended or overwrote entries
// would give another text.
const std::vector<Entry> kSetUpTable = {{"Old", 120}, {"Low", 5}};
// "lots" stands on the second line, where a table file has a score.
const std::string kDamage = "Hand edited\r\nlots\r\n";

// What the player set up, as one comparable text.
std::string SetUpOf(const std::string& directory, const std::string& path) {
  std::ostringstream out;
  struct stat info {};
  // lstat looks at the link itself, while the stat calls below follow it. A save that replaced the
  // link with a plain file would therefore lose the "link to" part, and the owner and mode
  // reported are those of the file it leads to.
  if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    char target[256] = {};
    // readlink adds no terminating zero, so its return value supplies the length of the string.
    out << "link to " << std::string(target, readlink(path.c_str(), target, sizeof target)) << "; ";
  }
  if (stat(path.c_str(), &info) != 0) return "no file";
  // The mask 07777 keeps the set-ID and sticky bits beside the permissions. std::oct stays in
  // force on the stream, hence std::dec before the link count.
  out << "file " << info.st_uid << ":" << info.st_gid << " mode " << std::oct
      << (info.st_mode & 07777) << " links " << std::dec << info.st_nlink;
  if (stat(directory.c_str(), &info) == 0) {
    out << "; directory " << info.st_uid << ":" << info.st_gid << " mode " << std::oct
        << (info.st_mode & 07777) << std::dec;
  }
  // Listing the names makes a temporary copy left behind by a save show up as a difference.
  out << "; holds";
  for (const std::string& name : Entries(directory)) out << " " << name;
  return out.str();
}

// The chmod sets the exact mode whatever the umask made of the new file. A failed ASSERT returns
// only from this helper; the calling case runs on with the failure recorded.
void PlaceSetUpTable(const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
  WriteBytes(path, FileText(kSetUpTable));
  ASSERT_EQ(chown(path.c_str(), uid, gid), 0);
  ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

// The test makes each case directory as root with mode 0755 when it runs as root, which lets
// others only list and search it. Owning it is what allows the player to create and rename files
// there.
void GiveToPlayer(const std::string& directory) {
  ASSERT_EQ(chown(directory.c_str(), PlayerUid(), PlayerGid()), 0);
}

struct SetUpCase {
  // Also compared by its text in the test to recognise the two mounted cases, so a change of
  // wording there must be made in both places.
  const char* what;
  bool needs_root;  // to give a file to another user or a group the player is not in
  // Prepares the directory `d` (made by root, mode 0755) and d/3dviscor.dat as root; may
  // return what must live until the case is over (a mounted file system).
  std::function<std::shared_ptr<void>(const std::string& d)> prepare;
  // When set, the test writes kDamage over the file after the game is finished and just before the
  // save.
  bool damaged_after_load = false;
  // The line below the top-twenty screen after a damaged table's save.
  std::string notice = "";
};

// The order matters: the mount hides whatever the directory held, so ownership and the table are
// set on the mounted file system, and the table must exist before the space or inodes run out. A
// null result means the case cannot be run here. The shared_ptr<void> still destroys a
// SmallFileSystem, which unmounts it.
std::shared_ptr<void> Mounted(const std::string& d, const std::string& options,
                              const std::function<bool(SmallFileSystem&)>& exhaust) {
  auto disk = std::make_shared<SmallFileSystem>(d, options);
  if (!disk->error().empty()) return nullptr;
  GiveToPlayer(d);
  PlaceSetUpTable(d + "/3dviscor.dat", PlayerUid(), PlayerGid(), 0644);
  return exhaust(*disk) ? disk : nullptr;
}

TEST(SaveKeepsSetUp, EverySetUpEndsWithTheMergedTableAndNothingElseChanged) {
  const std::string file = "/3dviscor.dat";
  const SetUpCase cases[] = {
      {"read-only directory", false,
       [&](const std::string& d) -> std::shared_ptr<void> {
         GiveToPlayer(d);
         PlaceSetUpTable(d + file, PlayerUid(), PlayerGid(), 0644);
         // Mode 0555 forbids new names and renames in the directory, but the file itself stays
         // writable, so only a rewrite in place can succeed.
         EXPECT_EQ(chmod(d.c_str(), 0555), 0);
         return nullptr;
       }},
      {"directory with write and search but no read permission (0733)", false,
       [&](const std::string& d) -> std::shared_ptr<void> {
         // The directory is not given to the player, so under root the player gets the 3 of 0733:
         // names can be created and renamed but not listed.
         PlaceSetUpTable(d + file, PlayerUid(), PlayerGid(), 0644);
         EXPECT_EQ(chmod(d.c_str(), 0733), 0);
         return nullptr;
       }},
      {"sticky directory, another user's file writable by all", true,
       [&](const std::string& d) -> std::shared_ptr<void> {
         // In a sticky directory only the owner of a file or of the directory may rename or remove
         // it, so the player can write to this file but not replace it.
         EXPECT_EQ(chmod(d.c_str(), 01777), 0);
         PlaceSetUpTable(d + file, kOtherId, kOtherId, 0666);
         return nullptr;
       }},
      {"another user's file, writable by the household group", true,
       [&](const std::string& d) -> std::shared_ptr<void> {
         EXPECT_EQ(chown(d.c_str(), 0, kHousehold), 0);
         EXPECT_EQ(chmod(d.c_str(), 0775), 0);
         // The group may write to the directory too, so a replacement would be possible, but the
         // new file would belong to the player and SetUpOf would show the changed owner.
         PlaceSetUpTable(d + file, kOtherId, kHousehold, 0664);
         return nullptr;
       }},
      {"a second hard link", false,
       [&](const std::string& d) -> std::shared_ptr<void> {
         GiveToPlayer(d);
         PlaceSetUpTable(d + file, PlayerUid(), PlayerGid(), 0644);
         // Renaming a new copy over the file would leave this second name with the old table and
         // lower the link count from 2 to 1.
         EXPECT_EQ(link((d + file).c_str(), (d + "/other-name.dat").c_str()), 0);
         return nullptr;
       }},
      {"a symbolic link into another directory", false,
       [&](const std::string& d) -> std::shared_ptr<void> {
         GiveToPlayer(d);
         EXPECT_EQ(mkdir((d + "/shared").c_str(), 0755), 0);
         GiveToPlayer(d + "/shared");
         PlaceSetUpTable(d + "/shared/scores", PlayerUid(), PlayerGid(), 0644);
         // The relative target is resolved from the directory that holds the link, here `d`.
         EXPECT_EQ(symlink("shared/scores", (d + file).c_str()), 0);
         return nullptr;
       }},
      {"mode 0640 with a group of the player's", false,
       [&](const std::string& d) -> std::shared_ptr<void> {
         GiveToPlayer(d);
         // Without root, chown to a group the user is not in fails, so the player's own group
         // stands in.
         PlaceSetUpTable(d + file, PlayerUid(), IsRoot() ? kHousehold : PlayerGid(), 0640);
         return nullptr;
       }},
      {"mode 0640 with a group the player is not in", true,
       [&](const std::string& d) -> std::shared_ptr<void> {
         GiveToPlayer(d);
         // An unprivileged owner cannot give a new file a group he is not in, so a replacement
         // could not keep this one.
         PlaceSetUpTable(d + file, PlayerUid(), kForeignGroup, 0640);
         return nullptr;
       }},
      {"full disk", false,
       [&](const std::string& d) {
         // The table was placed before the filler took the remaining space, so it already has its
         // storage, while a new copy would find none.
         return Mounted(d, "size=64k", [](SmallFileSystem& disk) { return disk.Fill(); });
       }},
      {"no free inode", false,
       [&](const std::string& d) {
         // With 1 MB there is room for data, but no further file can be created.
         return Mounted(d, "size=1m,nr_inodes=16",
                        [](SmallFileSystem& disk) { return disk.UseAllInodes(); });
       }},
      {"damaged between the load and the save", false,
       [&](const std::string& d) -> std::shared_ptr<void> {
         GiveToPlayer(d);
         PlaceSetUpTable(d + file, PlayerUid(), PlayerGid(), 0644);
         return nullptr;
       },
       true, "3dviscor.dat was damaged: kept as 3dviscor.dat.damaged; the scores are saved."},
      {"damaged, in a read-only directory", false,
       [&](const std::string& d) -> std::shared_ptr<void> {
         GiveToPlayer(d);
         PlaceSetUpTable(d + file, PlayerUid(), PlayerGid(), 0644);
         EXPECT_EQ(chmod(d.c_str(), 0555), 0);
         return nullptr;
       },
       true, "3dviscor.dat was damaged and could not be kept aside; the scores are saved."},
  };
  // This holds for the damaged cases too: their table was read before the damage, so Old and Low
  // survive in memory.
  const std::string merged = FileText({{"Bob", 150}, {"Old", 120}, {"Ann", 100}, {"Low", 5}});
  TestGame t;
  ASSERT_EQ(chmod(t.directory().c_str(), 0755), 0);  // the player must reach the cases
  int number = 0;
  for (const SetUpCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_root && !IsRoot()) {
      std::printf("skipped without root: %s\n", c.what);
      continue;
    }
    const std::string d = t.directory() + "/case" + std::to_string(++number);
    ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
    // `guard` lives to the end of this pass of the loop, so a mounted file system stays in place
    // for all the checks below.
    const std::shared_ptr<void> guard = c.prepare(d);
    const bool mounted =
        std::string(c.what) == "full disk" || std::string(c.what) == "no free inode";
    // Other cases return null as a matter of course; only for the mounted ones does it mean a
    // skip.
    if (mounted && guard == nullptr) {
      std::printf("skipped, no small file system here: %s\n", c.what);
      continue;
    }
    const std::string path = d + file;
    // Taken after the preparation, so filler files and extra names count as part of the set-up.
    const std::string before = SetUpOf(d, path);

    const PlayerResult result = AsPlayer([&] {
      t.game.high_score_path = path;
      FinishGame(t.game, {{"Ann", 100}, {"Bob", 150}});
      if (c.damaged_after_load) WriteBytes(path, kDamage);
      t.device.Type("\r\r");  // the top-twenty screen's key, and one for a line below it
      SaveHighScores(t.game);
      const std::string notice = RowText(t.screen(), 25);
      // On a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
      // just "saved ", matching an empty notice.
      return "saved " + notice.substr(0, notice.find_last_not_of(' ') + 1);
    });
    ASSERT_TRUE(result.ran);
    EXPECT_EQ(result.output, "saved " + c.notice);
    EXPECT_EQ(ReadBytes(path), merged);
    std::string expected = before;
    if (c.notice.find(": kept as ") != std::string::npos) {
      // The 13 characters are the space and "3dviscor.dat". The kept file sorts directly after it
      // in the listing. The read-only case has no ": kept as " in its notice, so there the listing
      // must stay as it was.
      expected.replace(expected.find(" 3dviscor.dat"), 13, " 3dviscor.dat 3dviscor.dat.damaged");
      EXPECT_EQ(ReadBytes(d + "/3dviscor.dat.damaged"), kDamage);
    }
    EXPECT_EQ(SetUpOf(d, path), expected);
    // Present only in the hard link case: both names must show the new table.
    if (Entries(d).count("other-name.dat") != 0) {
      EXPECT_EQ(ReadBytes(d + "/other-name.dat"), merged);
    }
    chmod(d.c_str(), 0755);  // so that a run without root can clear it away
  }
}

}  // namespace
}  // namespace dalvo::testing
