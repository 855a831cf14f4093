// Writing all of a buffer to a file descriptor, however the kernel splits the write: the one
// loop for the terminal, the score file, the show trace and the reset strings that a signal
// handler writes.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace dalvo {

// Writes all of `bytes` to `fd` from its current position, again after a short write. Where
// `fd` would block or a signal interrupts a write, `wait_writable()` (errno tells which)
// waits until it takes more and returns whether to go on. False on failure or when the wait
// gave up, with errno set (EIO where a write took nothing and said no more). Calls nothing
// but write() and `wait_writable`: a signal handler may use it with a wait that may be.
template <typename WaitWritable>
bool WriteAll(int fd, std::string_view bytes, WaitWritable&& wait_writable) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) &&
        wait_writable()) {
      continue;
    }
    // A write of nothing would only come again: that ends it too.
    if (written == 0) errno = EIO;
    return false;
  }
  return true;
}

// The same where nothing is waited for: an interrupted write is tried again, and a
// descriptor that would block is a failure.
inline bool WriteAll(int fd, std::string_view bytes) {
  return WriteAll(fd, bytes, [] { return errno == EINTR; });
}

}  // namespace dalvo
