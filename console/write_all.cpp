#include "console/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace dalvo {

bool WriteAll(int fd, std::string_view bytes, const std::function<void()>& wait_writable) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_writable) {
      wait_writable();
    } else {
      // A write of nothing would only come again: that ends it too.
      if (written == 0) errno = EIO;
      return false;
    }
  }
  return true;
}

}  // namespace dalvo
