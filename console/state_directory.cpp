#include "console/state_directory.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace dalvo {

namespace {

constexpr const char* kStateSubdirectory = "triple-dalvo";

// Where the state directories of all programs are: a directory that must exist already
// (the home, or XDG_STATE_HOME's parent) and the parts below it that may be made.
struct StateHome {
  std::string base;
  std::vector<std::string> parts;
};

StateHome FindStateHome() {
  const char* state_home = std::getenv("XDG_STATE_HOME");
  if (state_home != nullptr && state_home[0] == '/') {
    std::string path = state_home;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    return {slash == 0 ? "/" : path.substr(0, slash), {path.substr(slash + 1)}};
  }
  const char* home = std::getenv("HOME");
  std::string base;
  if (home != nullptr && home[0] == '/') {
    base = home;
  } else if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_dir) {
    base = entry->pw_dir;
  }
  if (base.empty()) return {};
  return {base, {".local", "state"}};
}

}  // namespace

StateDirectory OpenStateDirectory(bool make) {
  StateDirectory directory;
  StateHome home = FindStateHome();
  if (home.base.empty()) {
    directory.problem = "no home directory is known";
    return directory;
  }
  home.parts.push_back(kStateSubdirectory);
  directory.path = home.base;
  for (const std::string& part : home.parts) {
    if (directory.path.back() != '/') directory.path += '/';
    directory.path += part;
    // Those that exist stay as they are; the base itself is never made. A failure shows
    // in the open below.
    if (make) mkdir(directory.path.c_str(), 0700);
  }
  const int fd = open(directory.path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) {
    directory.problem = std::strerror(errno);
    if (fd >= 0) close(fd);
    return directory;
  }
  if (info.st_uid != geteuid()) {
    directory.problem = "it belongs to user " + std::to_string(info.st_uid);
  } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    directory.problem = "others may write it";
  }
  if (!directory.problem.empty()) {
    close(fd);
    return directory;
  }
  directory.fd = fd;
  return directory;
}

}  // namespace dalvo
