// A new copy of the high-score file, made beside it, written in full and flushed to the
// disk, ready to take the file's name. A copy that does not take it is removed again.
#pragma once

#include <string>
#include <string_view>

#include "console/write_all.h"

namespace dalvo {

class NewCopy {
 public:
  NewCopy() = default;
  ~NewCopy() { Discard(); }
  NewCopy(const NewCopy&) = delete;
  NewCopy& operator=(const NewCopy&) = delete;

  // Makes an empty copy in the directory of `target`, readable and writable by this user
  // alone for now; false with errno set when the directory does not allow it.
  bool Make(const std::string& target);
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // Writes `bytes`, flushes them to the disk and closes the copy; false with errno set,
  // the copy removed, on failure.
  bool Finish(std::string_view bytes);
  // The copy now has the file's name: it is no longer removed.
  void Keep() { path_.clear(); }
  // Closes and removes the copy, keeping errno.
  void Discard();

 private:
  std::string path_;
  int fd_ = -1;
};

// Whether a file of `size` bytes is within this process's file size limit (ulimit -f): a
// write beyond it would fail part-way, after a signal that ends the program.
bool WithinFileSizeLimit(std::size_t size);

// What a newly created file gets: read and write for all, less the umask.
unsigned NewFileMode();

// Flushes the directory of `target` to the disk, so a new name in it survives a crash.
// Where the directory cannot be opened (no read permission) it is left to the system.
void SyncDirectoryOf(const std::string& target);

}  // namespace dalvo
