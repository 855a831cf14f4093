// The player's own state directory: found where the environment says, made 0700 with its
// parents, and refused where someone else could create, replace or remove what is kept in
// it. Run as a player without privileges, where root would pass.
#include "console/state_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "highscores/as_player.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

struct StateCase {
  const char* what;
  std::string state_home;  // XDG_STATE_HOME, relative to the scratch directory; "" unset
  // As root, before the player looks: `home` is the player's home, `state` where the
  // directory is to be.
  std::function<void(const std::string& home, const std::string& state)> prepare;
  std::string where;    // where it is, relative to the scratch directory
  std::string problem;  // "" where it is used
};

TEST(StateDirectory, IsThePlayersOwnOrRefused) {
  const auto nothing = [](const std::string&, const std::string&) {};
  const StateCase cases[] = {
      {"XDG_STATE_HOME set", "/xdg", nothing, "xdg/triple-dalvo", ""},
      {"XDG_STATE_HOME relative, which does not count", "relative", nothing,
       "home/.local/state/triple-dalvo", ""},
      {"XDG_STATE_HOME unset", "", nothing, "home/.local/state/triple-dalvo", ""},
      {"made already, 0700", "/xdg",
       [](const std::string&, const std::string& state) {
         ASSERT_EQ(mkdir(state.c_str(), 0700), 0);
         ASSERT_EQ(chown(state.c_str(), PlayerUid(), PlayerGid()), 0);
       },
       "xdg/triple-dalvo", ""},
      {"made by another user", "/xdg",
       [](const std::string&, const std::string& state) {
         ASSERT_EQ(mkdir(state.c_str(), 0777), 0);
         ASSERT_EQ(chown(state.c_str(), kOtherId, kOtherId), 0);
         ASSERT_EQ(chmod(state.c_str(), 0777), 0);
       },
       "xdg/triple-dalvo", "it belongs to user 4202"},
      {"the player's, but the group may write it", "/xdg",
       [](const std::string&, const std::string& state) {
         ASSERT_EQ(mkdir(state.c_str(), 0770), 0);
         ASSERT_EQ(chown(state.c_str(), PlayerUid(), kHousehold), 0);
         ASSERT_EQ(chmod(state.c_str(), 0770), 0);
       },
       "xdg/triple-dalvo", "others may write it"},
      {"a link of another user's to a directory of the player's", "/xdg",
       [](const std::string& home, const std::string& state) {
         ASSERT_EQ(symlink(home.c_str(), state.c_str()), 0);
         ASSERT_EQ(lchown(state.c_str(), kOtherId, kOtherId), 0);
       },
       "xdg/triple-dalvo", "Not a directory"},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (!IsRoot() && std::string(c.what) == "made by another user") continue;
    TestGame t;  // a scratch directory, and the environment to put back
    const std::string scratch = t.directory();
    ASSERT_EQ(chmod(scratch.c_str(), 0755), 0);
    for (const char* sub : {"/home", "/xdg"}) {
      const std::string d = scratch + sub;
      ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
      ASSERT_EQ(chown(d.c_str(), PlayerUid(), PlayerGid()), 0);
    }
    c.prepare(scratch + "/home", scratch + "/xdg/triple-dalvo");
    const PlayerResult result = AsPlayer([&] {
      setenv("HOME", (scratch + "/home").c_str(), 1);
      if (c.state_home.empty()) {
        unsetenv("XDG_STATE_HOME");
      } else {
        const std::string value =
            c.state_home.front() == '/' ? scratch + c.state_home : c.state_home;
        setenv("XDG_STATE_HOME", value.c_str(), 1);
      }
      const StateDirectory directory = OpenStateDirectory();
      struct stat info {};
      std::string seen = directory.path + "|" + directory.problem;
      if (directory.fd >= 0) {
        if (fstat(directory.fd, &info) != 0) return seen + "|no stat";
        char mode[8];
        std::snprintf(mode, sizeof mode, "%o", info.st_mode & 07777);
        seen += "|" + std::string(mode) + (info.st_uid == geteuid() ? " own" : " other");
        close(directory.fd);
      }
      return seen;
    });
    ASSERT_TRUE(result.ran);
    EXPECT_EQ(result.output,
              scratch + "/" + c.where + "|" + c.problem + (c.problem.empty() ? "|700 own" : ""));
    if (c.where.rfind("home/", 0) == 0) {
      struct stat parent {};
      ASSERT_EQ(stat((scratch + "/home/.local").c_str(), &parent), 0);
      EXPECT_EQ(parent.st_mode & 07777, 0700u);
    }
  }
}

}  // namespace
}  // namespace dalvo::testing
