/*
 * Works out a per-user directory path from the environment, makes what is missing of it, and hands
 * it back only after checking the result. StateHome picks the base, MakeDirectories creates the
 * levels, and PlayerStateDirectory then opens the last one and looks at its kind, owner and mode.
 * Failures go through Refused, which yields an empty path and, if asked, the reason.
 */
#include "record/state_directory.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace dalvo {

namespace {

constexpr const char* kGameDirectoryName = "triple-dalvo";
constexpr mode_t kPrivateDirectoryMode = 0700;

std::string StateHome() {
  // The base directory specification ignores a relative path.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
    return state;
  }
  const char* home = std::getenv("HOME");
  // Without an absolute HOME the password entry of the effective user decides; failing that too,
  // the empty result makes the caller refuse.
  if (home == nullptr || home[0] != '/') {
    const passwd* entry = getpwuid(geteuid());
    home = entry != nullptr ? entry->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] != '/') return {};
  return std::string(home) + "/.local/state";
}

// mkdir -p with private modes for what it makes; directories already there stay as they are.
bool MakeDirectories(const std::string& path) {
  // Starts past the leading slash, then makes each longer prefix: for "/a/b" first "/a", then,
  // with no slash left, the whole path.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    // An existing name passes whatever it is, even a file; for the last part the caller's open
    // with O_DIRECTORY settles that.
    if (mkdir(part.c_str(), kPrivateDirectoryMode) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

std::string Refused(std::string* why, const std::string& reason) {
  if (why != nullptr) *why = reason;
  return {};
}

}  // namespace

std::string PlayerStateDirectory(std::string* why) {
  const std::string base = StateHome();
  if (base.empty()) return Refused(why, "no home directory");
  const std::string directory = base + "/" + kGameDirectoryName;
  if (!MakeDirectories(directory)) {
    return Refused(why, directory + ": " + std::strerror(errno));
  }
  struct stat link {};
  if (lstat(directory.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    return Refused(why, directory + " is a link");
  }
  // Opened without following a link that took its place meanwhile, and judged by what is open.
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Refused(why, directory + ": " + std::strerror(errno));
  struct stat status {};
  const bool known = fstat(fd, &status) == 0;
  close(fd);
  if (!known) return Refused(why, directory + ": " + std::strerror(errno));
  if (status.st_uid != geteuid()) return Refused(why, directory + " belongs to another user");
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return Refused(why, directory + " may be written by other users");
  }
  return directory;
}

}  // namespace dalvo
