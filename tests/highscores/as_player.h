// Runs part of a test in a child process as a player without privileges, so that permission
// bits count: when the tests run as root (as CI does), the child drops to the user kPlayer
// (in the groups kPlayer and kHousehold) before it acts; otherwise it stays the current user,
// and the cases that need root to set up (files of another user) are skipped.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

#include "console/scripted_device.h"

namespace dalvo::testing {

// Ids that need no entry in /etc/passwd.
inline constexpr uid_t kPlayerId = 4201;      // the player's user and own group
inline constexpr uid_t kOtherId = 4202;       // another user, with a group of the same number
inline constexpr gid_t kHousehold = 4203;     // a group the player is in
inline constexpr gid_t kForeignGroup = 4204;  // a group the player is not in

inline bool IsRoot() {
  return geteuid() == 0;
}
// The player's ids as the files should carry them.
inline uid_t PlayerUid() {
  return IsRoot() ? kPlayerId : getuid();
}
inline gid_t PlayerGid() {
  return IsRoot() ? kPlayerId : getgid();
}

struct PlayerResult {
  bool ran = false;    // the child ended normally (no crash, no exception)
  std::string output;  // what `action` returned
};

// Runs `action` as the player in a child process and returns what it returned. A
// ProgramExit that escapes `action` comes back as "exit STATUS: MESSAGE".
inline PlayerResult AsPlayer(const std::function<std::string()>& action) {
  int channel[2];
  if (pipe(channel) != 0) return {};
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    close(channel[0]);
    if (IsRoot()) {
      const gid_t groups[] = {kPlayerId, kHousehold};
      if (setgroups(2, groups) != 0 || setgid(kPlayerId) != 0 || setuid(kPlayerId) != 0) _exit(3);
    }
    std::string output;
    try {
      output = action();
    } catch (const ProgramExit& exit) {
      output = "exit " + std::to_string(exit.status) + ": " + exit.message;
    } catch (...) {
      _exit(4);
    }
    const char* at = output.data();
    for (std::size_t left = output.size(); left > 0;) {
      const ssize_t written = write(channel[1], at, left);
      if (written <= 0) _exit(5);
      at += written;
      left -= static_cast<std::size_t>(written);
    }
    _exit(0);
  }
  close(channel[1]);
  PlayerResult result;
  char buffer[4096];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    result.output.append(buffer, static_cast<std::size_t>(got));
  }
  close(channel[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

}  // namespace dalvo::testing
