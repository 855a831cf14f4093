#include "console/state_directory.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace dalvo {

namespace {

constexpr const char* kStateSubdirectory = "triple-dalvo";

std::string StateHome() {
  const char* state_home = std::getenv("XDG_STATE_HOME");
  if (state_home != nullptr && state_home[0] == '/') return state_home;
  const char* home = std::getenv("HOME");
  std::string base;
  if (home != nullptr && home[0] == '/') {
    base = home;
  } else if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_dir) {
    base = entry->pw_dir;
  }
  if (base.empty()) return {};
  return base + "/.local/state";
}

// Makes `path` and its missing parents, each 0700 (those that exist stay as they are).
void MakeDirectories(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
    if (slash == std::string::npos) return;
  }
}

}  // namespace

StateDirectory OpenStateDirectory(bool make) {
  StateDirectory directory;
  const std::string home = StateHome();
  if (home.empty()) {
    directory.problem = "no home directory is known";
    return directory;
  }
  directory.path = home + "/" + kStateSubdirectory;
  if (make) MakeDirectories(directory.path);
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
