// A small tmpfs mounted over a test's directory while it lives, to run a disk full of data or
// of files. Mounting needs root and a container that allows it; where it is refused,
// `error()` says why and the test skips.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace dalvo::testing {

class SmallFileSystem {
 public:
  // `options` as mount(8) takes them for tmpfs, e.g. "size=64k,nr_inodes=16".
  explicit SmallFileSystem(std::string directory, std::string options = "size=64k")
      : directory_(std::move(directory)), options_(std::move(options)) {
    if (mount("tmpfs", directory_.c_str(), "tmpfs", 0, (options_ + ",mode=0755").c_str()) != 0) {
      error_ = std::string("cannot mount a small file system: ") + std::strerror(errno);
    }
  }
  ~SmallFileSystem() {
    if (error_.empty()) umount2(directory_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  const std::string& error() const { return error_; }

  // Writes a file until no space is left; false when something else fails first.
  bool Fill() {
    const std::string filler = directory_ + "/filler";
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    const bool full = errno == ENOSPC;
    close(fd);
    return full;
  }
  void Empty() { unlink((directory_ + "/filler").c_str()); }
  // Makes empty files "inode1", "inode2", ... until no inode is left; false when something
  // else fails first.
  bool UseAllInodes() {
    for (int n = 1; n < 100000; ++n) {
      const std::string name = directory_ + "/inode" + std::to_string(n);
      const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) return errno == ENOSPC;
      close(fd);
    }
    return false;
  }
  bool MakeReadOnly() {
    return mount("tmpfs", directory_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, options_.c_str()) ==
           0;
  }

 private:
  std::string directory_;
  std::string options_;
  std::string error_;
};

}  // namespace dalvo::testing
