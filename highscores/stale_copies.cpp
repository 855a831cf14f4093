/*
 * Builds the hidden name pattern of new copies and sweeps a directory for leftovers that fit it.
 * The sweep takes its pattern from NewCopyName, so a change there also changes what is removed. An
 * entry must pass the checks of name, type, owner and age before it is unlinked.
 */
#include "highscores/stale_copies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <string_view>

namespace dalvo {

namespace {

constexpr std::string_view kRandomPart = "XXXXXX";

// What mkstemp makes of the X's: letters and digits.
bool IsCopyOf(std::string_view name, const std::string& pattern) {
  // For "scores" the pattern is ".scores.XXXXXX": the first 8 characters must match exactly, the
  // last 6 may be any letters or digits.
  const std::size_t fixed = pattern.size() - kRandomPart.size();
  if (name.size() != pattern.size() || name.substr(0, fixed) != pattern.substr(0, fixed)) {
    return false;
  }
  for (const char c : name.substr(fixed)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

std::string NewCopyName(const std::string& file_name) {
  return "." + file_name + "." + std::string(kRandomPart);
}

void RemoveStaleCopies(const std::string& prefix, const std::string& file_name) {
  const int directory_fd =
      open(prefix.empty() ? "." : prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory_fd < 0) return;
  // On success the stream owns the descriptor and closedir closes it.
  DIR* directory = fdopendir(directory_fd);
  if (directory == nullptr) {
    close(directory_fd);
    return;
  }
  const std::string pattern = NewCopyName(file_name);
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = readdir(directory)) {
    if (!IsCopyOf(entry->d_name, pattern)) continue;
    struct stat info {};
    if (fstatat(dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != geteuid()) continue;
    // A modification time in the future gives a negative age, so that copy stays.
    if (now - info.st_mtime < kStaleCopySeconds) continue;
    unlinkat(dirfd(directory), entry->d_name, 0);
  }
  closedir(directory);
}

}  // namespace dalvo
