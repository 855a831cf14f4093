#include "highscores/table_path.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <utility>

#include "highscores/file_error.h"

namespace dalvo {

namespace {

constexpr int kMaxLinks = 40;
constexpr int kDirectoryOpenFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The parts of `path` between its slashes, empty ones and "." left out.
std::deque<std::string> PartsOf(const std::string& path) {
  std::deque<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(at, slash - at);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    at = slash + 1;
  }
  return parts;
}

// A link the player made, or root: neither leads the player's save where that user could
// not write. (The kernel's fs.protected_symlinks guards only sticky directories.)
bool MayFollow(const struct stat& link) {
  return link.st_uid == geteuid() || link.st_uid == 0;
}

bool ReadLink(int directory, const std::string& name, std::string& text) {
  char target[PATH_MAX];
  const ssize_t length = readlinkat(directory, name.c_str(), target, sizeof target);
  if (length < 0) return false;
  if (static_cast<std::size_t>(length) == sizeof target) {
    errno = ENAMETOOLONG;
    return false;
  }
  text.assign(target, static_cast<std::size_t>(length));
  return true;
}

}  // namespace

TablePath::TablePath(const std::string& path) {
  const bool absolute = !path.empty() && path.front() == '/';
  directory_ = open(absolute ? "/" : ".", kDirectoryOpenFlags);
  if (directory_ < 0) {
    error_ = errno;
    shown_ = path;
    return;
  }
  std::deque<std::string> parts = PartsOf(path);
  std::string walked = absolute ? "/" : "";  // the directory parts walked, as text
  bool followed = false;
  int hops = 0;
  // The name up to `part`: as given, where the walk followed no link and got to its end.
  const auto up_to = [&](const std::string& part) {
    return !followed && parts.empty() ? path : walked + part;
  };
  // `part` and the rest of the way after it.
  const auto from = [&](const std::string& part) {
    std::string rest = part;
    for (const std::string& next : parts) rest += "/" + next;
    return rest;
  };
  // A failure names the whole way: as given, or through the links followed.
  const auto fail = [&](const std::string& part, int error) {
    outcome_ = Outcome::kFailed;
    error_ = error;
    shown_ = followed ? walked + from(part) : path;
  };
  if (parts.empty()) {
    fail("", EISDIR);
    return;
  }
  while (!parts.empty()) {
    const std::string part = std::move(parts.front());
    parts.pop_front();
    const bool last = parts.empty();
    struct stat info {};
    if (fstatat(directory_, part.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && last) {
        info.st_mode = S_IFREG;  // a file not made yet
      } else {
        fail(part, errno);
        return;
      }
    }
    if (S_ISLNK(info.st_mode)) {
      if (!MayFollow(info)) {
        outcome_ = Outcome::kUntrustedLink;
        link_owner_ = info.st_uid;
        // Where the name would have led with that link a directory.
        name_ = from(part);
        shown_ = up_to(part);
        return;
      }
      std::string text;
      if (++hops > kMaxLinks) {
        fail(part, ELOOP);
        return;
      }
      if (!ReadLink(directory_, part, text)) {
        fail(part, errno);
        return;
      }
      followed = true;
      std::deque<std::string> leads_to = PartsOf(text);
      parts.insert(parts.begin(), leads_to.begin(), leads_to.end());
      if (!text.empty() && text.front() == '/') {
        const int root = open("/", kDirectoryOpenFlags);
        if (root < 0) {
          fail(part, errno);
          return;
        }
        close(directory_);
        directory_ = root;
        walked = "/";
      }
      if (parts.empty()) {
        fail(part, EISDIR);  // a link to nothing but "/" or "."
        return;
      }
      continue;
    }
    if (last) {
      outcome_ = Outcome::kReached;
      name_ = part;
      shown_ = up_to(part);
      return;
    }
    const int next = openat(directory_, part.c_str(), kDirectoryOpenFlags);
    if (next < 0) {
      const int error = errno;
      // Made a link since the look: looked at again (each time counts as a link).
      if (error == ENOTDIR && fstatat(directory_, part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(info.st_mode) && ++hops <= kMaxLinks) {
        parts.push_front(part);
        continue;
      }
      fail(part, error);
      return;
    }
    close(directory_);
    directory_ = next;
    walked += part + "/";
  }
}

TablePath::~TablePath() {
  if (directory_ >= 0) close(directory_);
}

TablePath::TablePath(TablePath&& other) noexcept
    : outcome_(other.outcome_),
      directory_(std::exchange(other.directory_, -1)),
      name_(std::move(other.name_)),
      shown_(std::move(other.shown_)),
      link_owner_(other.link_owner_),
      error_(other.error_) {}

TablePath& TablePath::operator=(TablePath&& other) noexcept {
  if (this != &other) {
    if (directory_ >= 0) close(directory_);
    outcome_ = other.outcome_;
    directory_ = std::exchange(other.directory_, -1);
    name_ = std::move(other.name_);
    shown_ = std::move(other.shown_);
    link_owner_ = other.link_owner_;
    error_ = other.error_;
  }
  return *this;
}

std::string TablePath::Identity() const {
  if (directory_ >= 0 && outcome_ != Outcome::kFailed) {
    const std::string self = "/proc/self/fd/" + std::to_string(directory_);
    char where[PATH_MAX];
    const ssize_t length = readlink(self.c_str(), where, sizeof where);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof where && where[0] == '/') {
      std::string identity(where, static_cast<std::size_t>(length));
      if (identity != "/") identity += '/';
      return identity + name_;
    }
  }
  return AbsolutePath(shown_);
}

}  // namespace dalvo
