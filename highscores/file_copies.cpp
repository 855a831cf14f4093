/*
 * Replaces a file by writing a complete copy beside it and renaming that over it, removes copies
 * that earlier saves left behind, and keeps a damaged table's bytes under a name of their own. A
 * NewCopy goes through Make, Finish and Replace in that order, and Discard drops it. Files are
 * created, renamed and removed relative to a directory descriptor from the caller. NewCopyName
 * ties Make to RemoveStaleCopies: if they built names differently, leftovers would not be found.
 */
#include "highscores/file_copies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "highscores/table_text.h"

namespace dalvo {

namespace {

// Filled in with letters and digits, as mkstemp fills in its X's.
constexpr std::string_view kRandomPart = "XXXXXX";
constexpr std::size_t kCopyBlockSize = 64 * 1024;

// The name a save gives the new copy of `file_name`, before its X's are filled in.
std::string NewCopyName(const std::string& file_name) {
  // For "scores" this gives ".scores.XXXXXX"; the leading dot keeps the copy out of plain
  // directory listings.
  return "." + file_name + "." + std::string(kRandomPart);
}

// True for ".scores.aB3x9Z" with the pattern ".scores.XXXXXX". A file someone named
// ".scores.backup" fits as well, so the name alone is no reason to delete; IsStaleCopyOfMine adds
// the other conditions.
bool IsCopyOf(std::string_view name, const std::string& pattern) {
  const std::size_t fixed = pattern.size() - kRandomPart.size();
  if (name.size() != pattern.size() || name.substr(0, fixed) != pattern.substr(0, fixed)) {
    return false;
  }
  for (const char c : name.substr(fixed)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool IsStaleCopyOfMine(int directory_fd, const char* name, std::time_t now) {
  // A symbolic link is examined itself, not its target, and then fails the regular-file test. The
  // age spares a copy that a running save is still writing; a modification time in the future
  // gives a negative age and spares the file too.
  struct stat info {};
  return fstatat(directory_fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
         info.st_uid == geteuid() && now - info.st_mtime >= kStaleCopySeconds;
}

}  // namespace

std::string DamagedName(const std::string& file, int attempt) {
  const std::string base = file + ".damaged";
  return attempt == 1 ? base : base + "-" + std::to_string(attempt);
}

namespace {

// A new file of one of the "damaged" names of `file`, or -1; `name` is the one it got.
int CreateAside(int directory, const std::string& file, std::string& name, mode_t mode) {
  int fd = -1;
  int attempt = 0;
  do {
    ++attempt;
    name = DamagedName(file, attempt);
    // O_EXCL makes a taken name fail with EEXIST, which moves on to the next name, so an earlier
    // damaged copy is never overwritten. Any other error ends the loop. The mask drops execute and
    // set-ID bits, and the umask may take away more.
    fd = openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                mode & 0666);
  } while (fd < 0 && errno == EEXIST && attempt < kDamagedNameTries);
  return fd;
}

// Six letters or digits, as mkstemp would choose them.
std::string RandomPart() {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kRandomPart.size()] = {};
  // A short answer counts as a failure too, and all the bytes are then made from the seed.
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // Only uniqueness matters here, which O_EXCL checks; any change of value will do.
    // Counted, so that the tries of one second in one process differ.
    static unsigned long calls = 0;
    const auto seed = static_cast<unsigned long>(std::time(nullptr)) ^
                      static_cast<unsigned long>(getpid()) ^
                      reinterpret_cast<std::uintptr_t>(&bytes) ^ (++calls * 0x9E3779B9UL);
    // The shifts run from 0 to 25, within even a 32-bit unsigned long.
    for (std::size_t k = 0; k < sizeof bytes; ++k)
      bytes[k] = static_cast<unsigned char>(seed >> (k * 5));
  }
  std::string part;
  // 256 is 4 * 62 + 8, so the first eight letters come up slightly more often, which does not
  // matter for a name that need only be unused.
  for (const unsigned char byte : bytes) part.push_back(kLetters[byte % kLetters.size()]);
  return part;
}

constexpr int kNewCopyNameTries = 100;

bool CopyAll(Game& game, int from, int to) {
  struct stat info {};
  // A file above the limit is not copied at all, rather than cut short.
  if (fstat(from, &info) != 0 || info.st_size > static_cast<off_t>(kMaxTableBytes)) return false;
  // The descriptor may have been read already, so the copy goes back to the start. This moves the
  // caller's read position as well.
  if (lseek(from, 0, SEEK_SET) != 0) return false;
  std::vector<char> block(kCopyBlockSize);
  ssize_t got = 0;
  do {
    game.console.ExitIfInterrupted();
    got = read(from, block.data(), block.size());
    if (got < 0 && errno == EINTR)
      got = 1;  // nothing copied: try again
    else if (got > 0 &&
             !WriteAll(to, std::string_view(block.data(), static_cast<std::size_t>(got))))
      return false;
  } while (got > 0);
  // Zero is the end of the file, while a negative count is a read error. The fsync comes before
  // success is reported, because the caller may go on to replace the original.
  return got == 0 && fsync(to) == 0;
}

}  // namespace

std::string DirectoryPrefix(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // The slash stays with the directory: "a/b/scores" gives "a/b/" and "scores" gives "", so this
  // prefix and BaseName always join up to the whole path.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseName(const std::string& path) {
  return path.substr(DirectoryPrefix(path).size());
}

bool WithinFileSizeLimit(std::size_t size) {
  rlimit limit{};
  // A limit that cannot be read counts as none, and a size equal to the limit still fits.
  return getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
         static_cast<rlim_t>(size) <= limit.rlim_cur;
}

unsigned NewFileMode() {
  // umask can only be read by setting it, so it is set to 0 and put back at once. A mask of 022
  // gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

void SyncDirectory(int directory) {
  const int fd = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool NewCopy::Make(int directory, const std::string& name) {
  const std::string pattern = NewCopyName(name);
  const std::string fixed = pattern.substr(0, pattern.size() - kRandomPart.size());
  for (int attempt = 0; attempt < kNewCopyNameTries; ++attempt) {
    std::string copy = fixed + RandomPart();
    // Only the owner can open the copy at first, whatever permissions the finished file is to
    // have.
    const int fd =
        openat(directory, copy.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      // The members change only once the file exists, so a failed Make leaves the object as it
      // was.
      directory_ = directory;
      name_ = std::move(copy);
      fd_ = fd;
      return true;
    }
    // Only a name already taken is worth another try; a full disk or a missing permission would
    // fail the same way each time.
    if (errno != EEXIST) return false;
  }
  return false;
}

bool NewCopy::Finish(std::string_view bytes) {
  // The bytes must be on disk before Replace renames the copy, or a crash could leave the final
  // name on an incomplete file.
  if (!WriteAll(fd_, bytes) || fsync(fd_) != 0) {
    Discard();
    return false;
  }
  const int fd = fd_;
  // Cleared before the close, since Linux frees the descriptor even when close reports an error.
  // Discard would otherwise close that number a second time, when it may belong to another file.
  fd_ = -1;
  if (close(fd) != 0) {
    Discard();
    return false;
  }
  return true;
}

bool NewCopy::Replace(const std::string& name) {
  // The rename is atomic: anyone opening `name` finds the old file or the whole new one. On
  // failure the copy stays under its own name, still known to this object.
  if (renameat(directory_, name_.c_str(), directory_, name.c_str()) != 0) return false;
  Keep();
  SyncDirectory(directory_);
  return true;
}

void NewCopy::Discard() {
  // Kept so that the caller sees why the save failed, not how the clean-up went.
  const int saved = errno;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!name_.empty()) unlinkat(directory_, name_.c_str(), 0);
  // With no name and no descriptor left, a second Discard does nothing.
  name_.clear();
  errno = saved;
}

void RemoveStaleCopies(int directory_at, const std::string& name) {
  // fdopendir takes over the descriptor it is given and closedir closes it, so a new one is opened
  // and the caller's stays usable.
  const int directory_fd = openat(directory_at, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory_fd < 0) return;
  DIR* directory = fdopendir(directory_fd);
  if (directory == nullptr) {
    // After a failed fdopendir the descriptor still belongs to this function.
    close(directory_fd);
    return;
  }
  const std::string pattern = NewCopyName(name);
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = readdir(directory)) {
    if (IsCopyOf(entry->d_name, pattern) &&
        IsStaleCopyOfMine(dirfd(directory), entry->d_name, now)) {
      unlinkat(dirfd(directory), entry->d_name, 0);
    }
  }
  closedir(directory);
}

std::string KeepDamagedTable(Game& game, int fd, int directory, const std::string& file,
                             mode_t mode) {
  std::string name;
  const int aside = CreateAside(directory, file, name, mode);
  if (aside < 0) return {};
  const bool copied = CopyAll(game, fd, aside);
  // The close stands first so that it runs whether or not the copying worked, and its own failure
  // counts because a write error may show up only there. The incomplete file is then removed, so
  // that a returned name stands for a full copy.
  if (close(aside) != 0 || !copied) {
    unlinkat(directory, name.c_str(), 0);
    return {};
  }
  return name;
}

}  // namespace dalvo
