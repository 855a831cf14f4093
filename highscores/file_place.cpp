/*
 * Splits the high-score file's name into directory and last part, makes it absolute for messages,
 * and follows links by hand to the file they end at. Only the last part is resolved; links among
 * the directories are left to the system.
 */
#include "highscores/file_place.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace dalvo {

namespace {

constexpr int kMaxLinks = 40;

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return "the current directory";
  return buffer;
}

}  // namespace

std::string DirectoryPrefix(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseName(const std::string& path) {
  return path.substr(DirectoryPrefix(path).size());
}

std::string AbsoluteDirectory(const std::string& path) {
  std::string prefix = DirectoryPrefix(path);
  if (prefix.size() > 1) prefix.pop_back();  // keep "/" itself
  if (!prefix.empty() && prefix.front() == '/') return prefix;
  const std::string current = CurrentDirectory();
  return prefix.empty() ? current : current + "/" + prefix;
}

std::string AbsolutePath(const std::string& path) {
  // Appended, not prepended: GCC 12 at -O3 takes "/" + name for an overlapping copy.
  std::string absolute = AbsoluteDirectory(path);
  if (absolute != "/") absolute += '/';
  absolute += BaseName(path);
  return absolute;
}

std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0;; ++hops) {
    struct stat info {};
    if (lstat(current.c_str(), &info) != 0) {
      // A missing file is a valid end of the chain: the caller gets the name at which to create
      // it.
      if (errno == ENOENT) return current;
      return {};
    }
    if (!S_ISLNK(info.st_mode)) return current;
    // Forty links are followed and the next one fails, so links that form a circle end here too.
    if (hops == kMaxLinks) {
      errno = ELOOP;
      return {};
    }
    char link[PATH_MAX];
    const ssize_t length = readlink(current.c_str(), link, sizeof link);
    if (length < 0) return {};
    // readlink cuts a long target without saying so, so a full buffer counts as cut.
    if (static_cast<std::size_t>(length) == sizeof link) {
      errno = ENAMETOOLONG;
      return {};
    }
    const std::string target(link, static_cast<std::size_t>(length));
    // A relative target starts from the link's own directory: "/a/s.dat" leading to "b/t.dat"
    // gives "/a/b/t.dat".
    current = target.front() == '/' ? target : DirectoryPrefix(current) + target;
  }
}

}  // namespace dalvo
