// Writing all of a buffer to a file descriptor, however the kernel splits the write.
#pragma once

#include <functional>
#include <string_view>

namespace dalvo {

// Writes all of `bytes` to `fd` from its current position, again after a short or an
// interrupted write. Where `fd` would block, `wait_writable` waits until it takes more;
// without one that is a failure. False on failure, with errno set (EIO where a write
// took nothing and said no more).
bool WriteAll(int fd, std::string_view bytes, const std::function<void()>& wait_writable = {});

}  // namespace dalvo
