// The files a save makes beside the high-score file: the new copy that takes the file's
// name, the copies such saves left behind when they were killed, and the copy of a damaged
// table kept aside. Also the small file helpers they and the save share.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "console/write_all.h"
#include "state/game.h"

namespace dalvo {

// Everything up to and including the last slash ("" for a name in the current directory).
std::string DirectoryPrefix(const std::string& path);
// The part after the last slash.
std::string BaseName(const std::string& path);

// Whether a file of `size` bytes is within this process's file size limit (ulimit -f): a
// write beyond it would fail part-way.
bool WithinFileSizeLimit(std::size_t size);
// What a newly created file gets: read and write for all, less the umask.
unsigned NewFileMode();
// Flushes the directory open at `directory` to the disk, so a new name in it survives a
// crash. Where it cannot be opened for that (no read permission) it is left to the system.
void SyncDirectory(int directory);

// How many "damaged" names a file's copies aside may take: `file`.damaged, then
// `file`.damaged-2 and on.
inline constexpr int kDamagedNameTries = 99;
// The `attempt`th of them (from 1).
std::string DamagedName(const std::string& file, int attempt);

// A new copy of the high-score file, made beside it, written in full and flushed to the
// disk, ready to take the file's name. A copy that does not take it is removed again.
class NewCopy {
 public:
  NewCopy() = default;
  ~NewCopy() { Discard(); }
  NewCopy(const NewCopy&) = delete;
  NewCopy& operator=(const NewCopy&) = delete;

  // Makes an empty copy of the file `name` in the open `directory`, readable and writable
  // by this user alone for now; false with errno set when the directory does not allow it.
  bool Make(int directory, const std::string& name);
  int fd() const { return fd_; }
  // The copy's name in the directory.
  const std::string& name() const { return name_; }
  // Writes `bytes`, flushes them to the disk and closes the copy; false with errno set,
  // the copy removed, on failure.
  bool Finish(std::string_view bytes);
  // Renames the finished copy over `name` in its directory and flushes the directory; false
  // with errno set where the rename failed (the copy is then removed as ever).
  bool Replace(const std::string& name);
  // The copy now has the file's name: it is no longer removed.
  void Keep() { name_.clear(); }
  // Closes and removes the copy, keeping errno.
  void Discard();

 private:
  int directory_ = -1;
  std::string name_;
  int fd_ = -1;
};

// How old a copy left by a killed save must be before it goes. A save takes milliseconds;
// the margin is for copies of the game in a directory whose lock does not hold (some
// network file systems).
inline constexpr int kStaleCopySeconds = 60;

// Removes from the open `directory` of the file `name`, while the save holds the file's lock (so no
// other copy of the game is writing one), this user's plain files named as new copies of it are and
// unchanged for kStaleCopySeconds. Failures are ignored: a copy left behind does no harm, and a
// directory that may not be listed keeps its copies.
void RemoveStaleCopies(int directory, const std::string& name);

// Copies the open file `fd`, from its start, to a new file in `directory` beside `name`
// named "<name>.damaged" (or "<name>.damaged-2", ... when that is taken), with the
// permissions `mode` allows. Returns the new file's name, or "" when no copy could be made
// (also where the file is longer than a table is ever read).
std::string KeepDamagedTable(Game& game, int fd, int directory, const std::string& name,
                             mode_t mode);

}  // namespace dalvo
