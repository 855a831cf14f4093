// A save as a player without privileges keeps what the file carried besides its owner and
// mode: an ACL, extended attributes, inode flags and the special mode bits, whichever way
// it writes (a renamed copy where the copy can carry them all, otherwise in place).
#include "highscores/copy_keeps_everything.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "highscores/as_player.h"
#include "highscores/file_support.h"
#include "support/child_process.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

const std::vector<Entry> kOldTable = {{"Old", 120}, {"Low", 5}};

std::string Run(const std::vector<std::string>& argv) {
  const ChildResult result = RunToEnd(argv);
  return WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0 ? result.output
                                                                     : "failed: " + result.errors;
}

// Everything the file carries, as the system's own tools show it (to root, attributes of
// every namespace).
std::string CarriedBy(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return "no file";
  const std::string flags = Run({"lsattr", "-d", path});
  return "owner " + std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid) + " mode " +
         std::to_string(info.st_mode & 07777) + "\nflags " + flags.substr(0, flags.find(' ')) +
         "\n" + Run({"getfacl", "-cn", path}) +
         Run({"getfattr", "-dh", "-m", "-", "--absolute-names", path});
}

struct Case {
  const char* what;
  mode_t mode;
  std::vector<std::string> set_up;  // run as root with the file's path added; none: nothing
  bool second_link;                 // a second hard link keeps every save in place
  bool renamed;                     // whether the save may replace the file by a copy
};

TEST(CopyKeepsEverything, ASaveKeepsWhatTheFileCarried) {
  const Case cases[] = {
      {"mode bits alone", 0644, {}, false, true},
      {"an ACL for a named user, the group read-only",
       0660,
       {"setfacl", "-m", "user:" + std::to_string(kOtherId) + ":rw-,group::r--"},
       false,
       false},
      {"an ACL that only repeats the mode bits",
       0640,
       {"setfacl", "-m", "group::r--"},
       false,
       true},
      {"a user. attribute", 0644, {"setfattr", "-n", "user.origin", "-v", "kept"}, false, false},
      {"inode flags no dump and no atime (chattr +dA)", 0644, {"chattr", "+dA"}, false, true},
      {"mode 06664", 06664, {}, false, true},
      {"mode 06664 with a second hard link", 06664, {}, true, false},
  };
  const std::string merged = FileText({{"Bob", 150}, {"Old", 120}, {"Ann", 100}, {"Low", 5}});
  TestGame t;
  ASSERT_EQ(chmod(t.directory().c_str(), 0755), 0);
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string d = t.directory() + "/case" + std::to_string(++number);
    ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
    ASSERT_EQ(chown(d.c_str(), PlayerUid(), PlayerGid()), 0);
    const std::string path = d + "/3dviscor.dat";
    WriteBytes(path, FileText(kOldTable));
    ASSERT_EQ(chown(path.c_str(), PlayerUid(), PlayerGid()), 0);
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    if (c.second_link) {
      ASSERT_EQ(link(path.c_str(), (d + "/other.dat").c_str()), 0);
    }
    if (!c.set_up.empty()) {
      std::vector<std::string> argv = c.set_up;
      argv.push_back(path);
      const ChildResult set = RunToEnd(argv);
      if (!WIFEXITED(set.status) || WEXITSTATUS(set.status) != 0) {
        std::printf("skipped, this file system refuses it (%s): %s\n", set.errors.c_str(), c.what);
        continue;
      }
    }
    const std::string before = CarriedBy(path);
    struct stat old_file {};
    ASSERT_EQ(stat(path.c_str(), &old_file), 0);

    const PlayerResult result = AsPlayer([&] {
      t.game.high_score_path = path;
      FinishGame(t.game, {{"Ann", 100}, {"Bob", 150}});
      t.device.Type("\r");
      SaveHighScores(t.game);
      return std::string("saved");
    });
    ASSERT_TRUE(result.ran);
    EXPECT_EQ(result.output, "saved");
    EXPECT_EQ(ReadBytes(path), merged);
    EXPECT_EQ(CarriedBy(path), before);
    struct stat new_file {};
    ASSERT_EQ(stat(path.c_str(), &new_file), 0);
    EXPECT_EQ(new_file.st_ino != old_file.st_ino, c.renamed) << "renamed: " << !c.renamed;
    EXPECT_EQ(Entries(d).size(), c.second_link ? 2u : 1u);
  }
}

}  // namespace
}  // namespace dalvo::testing
